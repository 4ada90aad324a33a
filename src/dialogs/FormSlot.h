// The form behind a dialog's one well-known instance: made anew whenever it is reached while unloaded.
#pragma once

#include <memory>
#include <utility>

namespace dialogs {

template <typename F> class FormSlot {
public:
    // The loaded form. An unloaded window comes back in its design state, as a new form; the pointer handed
    // out keeps the form alive for its holder even if the window is unloaded meanwhile.
    template <typename... Args> std::shared_ptr<F> Loaded(Args&&... args)
    {
        if (!m_form || !m_form->IsLoaded())
            m_form = std::make_shared<F>(std::forward<Args>(args)...);
        m_form->Load();
        return m_form;
    }

    void Unload()
    {
        if (!m_form)
            return;
        m_form->Unload();
        m_form.reset();
    }

    [[nodiscard]] bool IsLoaded() const { return m_form && m_form->IsLoaded(); }

    // The form as it is, without loading it; nullptr when there is none.
    [[nodiscard]] F* Current() const { return m_form.get(); }

private:
    std::shared_ptr<F> m_form;
};

} // namespace dialogs

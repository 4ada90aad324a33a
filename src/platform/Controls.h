// Child controls of the system's own classes: command button, horizontal scroll bar, progress bar.
#pragma once

#include "platform/Container.h"
#include "platform/Font.h"
#include "platform/PictureBox.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// A control of a system class, owned and placed in twips on its container, which hands back its notifications.
class NativeControl : public Window, public ReflectTarget {
public:
    ~NativeControl() override;

protected:
    void CreateNative(Container& parent, const char* className, DWORD style, Place place, const std::wstring& text = {},
                      DWORD exStyle = 0);
};

class Button : public NativeControl {
public:
    // A tab stop unless `tabStop` is false.
    void Create(Container& parent, const std::wstring& caption, Place place, bool tabStop = true, bool visible = true);
    void SetCaption(const std::wstring& caption);

    std::function<void()> Click;

protected:
    bool OnReflectedCommand(WORD code) override;
};

class HScrollBar : public NativeControl {
public:
    void Create(Container& parent, Place place, bool visible = true);

    [[nodiscard]] int16_t Min() const noexcept { return m_min; }
    [[nodiscard]] int16_t Max() const noexcept { return m_max; }
    [[nodiscard]] int16_t Value() const noexcept { return m_value; }
    void SetMin(int16_t v);
    void SetMax(int16_t v);
    // Sets the value (error 5 outside Min..Max); raises Change when it differs.
    void SetValue(int16_t v);
    void SetSmallChange(int16_t v) noexcept { m_small = v; }
    void SetLargeChange(int16_t v) noexcept { m_large = v; }

    std::function<void()> Change; // the value changed (arrows, page, thumb released, SetValue)
    std::function<void()> Scroll; // the thumb is being dragged

protected:
    bool OnReflectedScroll(WORD code) override;

private:
    void Apply();
    void Update(int value, bool scrolling);

    int16_t m_min = 0, m_max = 32767, m_value = 0, m_small = 1, m_large = 1;
};

class ProgressBar : public NativeControl {
public:
    void Create(Container& parent, Place place, bool visible = false);
    [[nodiscard]] float Max() const noexcept { return m_max; }
    // The maximum; error 5 for one not above the minimum 0, which the control cannot show.
    void SetMax(float max);
    void SetValue(float value);

private:
    float m_max = 100;
};

} // namespace platform

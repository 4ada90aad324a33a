// The borderless progress window: a message, a dark red bar and a counter of steps done and total.
#pragma once

#include "dialogs/FormSlot.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace dialogs {

class frmProgress {
public:
    // The one well-known instance. Any call on it while it is not loaded loads it (hidden).
    static frmProgress& Instance();

    void Load();
    void Show();   // modeless
    void Unload();
    [[nodiscard]] bool IsLoaded() const;
    void Refresh();

    void SetPosition(int16_t iX, int16_t iY);
    void SetProgress(int16_t iMax);
    void AddProgress();
    void SetMessage(const std::wstring& sMessage);
    void SetNumLabelVisible(bool bVisible);

    // What a test or a caller may read back.
    [[nodiscard]] std::wstring CounterText();
    [[nodiscard]] std::wstring MessageText();
    [[nodiscard]] bool NumLabelVisible();
    [[nodiscard]] bool BarVisible();
    // The bar's place in pixels on the box's client area, and the box's client size.
    [[nodiscard]] RECT BarRect();
    [[nodiscard]] SIZE BoxSize();
    [[nodiscard]] HWND hWnd();

private:
    frmProgress();
    ~frmProgress();
    frmProgress(const frmProgress&) = delete;
    frmProgress& operator=(const frmProgress&) = delete;

    struct Impl;
    Impl& Loaded();
    FormSlot<Impl> m_form;
};

} // namespace dialogs

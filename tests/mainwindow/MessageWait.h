// What the main window's tests use to answer its message window: an action played into the wait, and a click on
// one of the message window's hot spots.
#pragma once

#include "MainFixture.h"
#include "dialogs/frmMessage.h"

#include <windows.h>

#include <functional>
#include <utility>

namespace mainfixture {

inline RECT ScreenRect(HWND hwnd)
{
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return rc;
}

// One action played into the message window's wait at the first timer tick, when the question is up; what the
// windows looked like then is kept. A wait that the action does not end is broken after a while by hiding the
// message window, which makes its focus request fail.
class DuringWait {
public:
    explicit DuringWait(std::function<void()> action) : m_action(std::move(action))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 10, &Tick);
    }
    ~DuringWait()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    DuringWait(const DuringWait&) = delete;
    DuringWait& operator=(const DuringWait&) = delete;

    bool seen = false;
    bool mainEnabled = true;
    bool messageVisible = false;
    RECT messageRect{};

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_current)
            s_current->Step();
    }
    void Step()
    {
        HWND message = dialogs::frmMessage::Instance().hWnd();
        if (!seen) {
            seen = true;
            mainEnabled = IsWindowEnabled(frmMain::Instance().hWnd()) != FALSE;
            messageVisible = IsWindowVisible(message) != FALSE;
            messageRect = ScreenRect(message);
            m_action();
        } else if (++m_idle == 200) {
            ShowWindow(message, SW_HIDE);
        }
    }

    static inline DuringWait* s_current = nullptr;
    std::function<void()> m_action;
    int m_idle = 0;
    UINT_PTR m_timer = 0;
};

inline void ClickOn(const platform::Label& label)
{
    POINT pt = Centre(label.ClientRect());
    LPARAM lp = MAKELPARAM(pt.x, pt.y);
    HWND hwnd = dialogs::frmMessage::Instance().hWnd();
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, lp);
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, lp);
}

} // namespace mainfixture

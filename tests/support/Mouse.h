// The mouse as a user moves and presses it: input that Windows routes by its own hit test, not sent to a window.
#pragma once

#include "support/Pump.h"

#include <windows.h>

namespace testsupport {

// Lets the input just given reach its windows and be handled.
inline void SettleInput()
{
    for (int i = 0; i < 10; ++i) {
        Sleep(10);
        Pump();
    }
}

// Moves the pointer to a screen point and clicks the left button there `clicks` times in a row (two make a
// double click).
inline void ClickScreen(POINT screen, int clicks = 1)
{
    SetCursorPos(screen.x, screen.y);
    SettleInput();
    for (int c = 0; c < clicks; ++c) {
        INPUT press[2] = {};
        press[0].type = press[1].type = INPUT_MOUSE;
        press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, press, sizeof(INPUT));
        Pump();
    }
    SettleInput();
}

inline POINT CentreOf(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// The centre of a window on the screen.
inline POINT WindowCentre(HWND hwnd)
{
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return CentreOf(rc);
}

} // namespace testsupport

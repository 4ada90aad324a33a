// The keyboard as a user presses it: input that Windows hands to the window with the focus.
#pragma once

#include "support/Mouse.h"

#include <windows.h>

namespace testsupport {

// Presses and releases the key (a virtual-key code: VK_DOWN, 'A', ...).
inline void PressKey(WORD key)
{
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = key;
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, press, sizeof(INPUT));
    SettleInput();
}

} // namespace testsupport

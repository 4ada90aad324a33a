// Handles the messages pending on this thread, for programs that run windows without a message loop.
#pragma once

#include <windows.h>

namespace testsupport {

// A quit posted by the main window's unloading is dropped, as no loop owns it here.
inline void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace testsupport

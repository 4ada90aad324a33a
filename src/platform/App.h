// The program's own services: its folder, instance handle, single-instance test and event-queue pass.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// The folder of the program's file, without a final "\" (except at a drive's root, "C:\").
[[nodiscard]] std::wstring ProgramFolder();
[[nodiscard]] HINSTANCE Instance();

// True when another copy of this program file is already running, however its path was spelled. The first call
// takes a named mutex for the process's lifetime; later calls answer the same.
[[nodiscard]] bool PrevInstance();

// Handles every message now pending for this thread's windows, then returns. Once the session's end is asked or
// held during the main form's running operation, it handles none: they wait for the message loop.
void DoEvents();
// Sleeps until input or a message arrives for this thread's windows, or one already waits.
void WaitForEvents();

class Form;
// The program's start-up window, which the dialogs repaint after each step; none until it registers.
[[nodiscard]] Form* MainForm();
void SetMainForm(Form* form);

inline void SleepMs(unsigned long ms) { ::Sleep(ms); }

} // namespace platform

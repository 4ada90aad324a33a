// The program's entry: loading the main window starts the program, and its unloading ends the loop.
#include "diagnostics/Common.h"
#include "mainwindow/frmMain.h"
#include "platform/Form.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        frmMain::Instance().Load();
    } catch (...) {
        diagnostics::ReportError(L"frmMain - Load", L"");
        return 1;
    }
    return platform::RunMessageLoop();
}

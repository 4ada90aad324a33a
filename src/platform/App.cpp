// Program folder, instance, single-instance mutex and one pass of the event queue.
#include "platform/App.h"

#include "platform/Form.h"
#include "platform/Handle.h"

namespace platform {

namespace {

// The program's own file; a long path is taken whole, however deep the folder it was copied into.
std::wstring ProgramFile()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

std::wstring ProgramFolder()
{
    std::wstring full = ProgramFile();
    size_t slash = full.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return full;
    std::wstring folder = full.substr(0, slash);
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';
    return folder;
}

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

bool PrevInstance()
{
    static bool answered = false;
    static bool previous = false;
    static KernelHandle mutex;
    if (!answered) {
        // Named after the program's file so that each build of the program is a program of its own.
        std::wstring name = L"Local\\yurapento.single.";
        for (wchar_t c : ProgramFile())
            name += (c == L'\\') ? L'/' : c;
        mutex.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
        previous = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
        answered = true;
    }
    return previous;
}

static Form* g_mainForm = nullptr;

Form* MainForm() { return g_mainForm; }

void SetMainForm(Form* form) { g_mainForm = form; }

void DoEvents()
{
    MSG msg;
    // Checked before every message, as one of them may announce the session's end: from then on the system's
    // further messages wait for the message loop, which the running operation reaches without another pass.
    while (!(g_mainForm && g_mainForm->IsBusy() && g_mainForm->SessionEnding()) &&
           PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit for the message loop that owns it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void WaitForEvents() { (void)MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE); }

} // namespace platform

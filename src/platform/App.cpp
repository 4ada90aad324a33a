// Program folder, instance, single-instance mutex and one pass of the event queue.
#include "platform/App.h"

#include "platform/FileSystem.h"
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

// The long form of a path that names an existing file; the path itself when the system gives none.
std::wstring LongPathOf(const std::wstring& path)
{
    const DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (size == 0)
        return path;
    std::wstring longPath(size, L'\0');
    const DWORD n = GetLongPathNameW(path.c_str(), longPath.data(), size);
    if (n == 0 || n >= size)
        return path;
    longPath.resize(n);
    return longPath;
}

std::wstring Hex(DWORD value)
{
    std::wstring digits(8, L'0');
    for (size_t i = digits.size(); i-- > 0; value >>= 4)
        digits[i] = L"0123456789ABCDEF"[value & 0xF];
    return digits;
}

// The program's file as the file system names it: every spelling of its path that reaches the same file (in
// another case, in the short form, through another drive letter or a junction) gives the same text. That is its
// volume and file number; where the file system gives none, its full long path upper-cased.
std::wstring ProgramIdentity()
{
    const std::wstring path = ProgramFile();
    const std::optional<FileIdentity> identity = IdentityOf(path);
    if (identity && (identity->indexHigh || identity->indexLow))
        return Hex(identity->volume) + L'.' + Hex(identity->indexHigh) + Hex(identity->indexLow);
    std::wstring name = UpperFileName(LongPathOf(path));
    for (wchar_t& c : name)
        if (c == L'\\')
            c = L'/'; // a "\" would name a namespace
    return name;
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
        // Named after the program's file, so that each copy of the program is a program of its own.
        const std::wstring name = L"Local\\yurapento.single." + ProgramIdentity();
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

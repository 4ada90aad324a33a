// The real program started from a test: its path in the build, its process, its main window and its dialogs.
#pragma once

#include "platform/Text.h"

#include <windows.h>

#include <filesystem>
#include <string>

namespace e2e {

// The build's path of the program, as Wine reaches the host's files (drive Z:).
inline std::string ProgramPath()
{
    std::string path = PROGRAM_PATH;
    if (!path.empty() && path[0] == '/')
        path.insert(0, "Z:");
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// A dialog of the program: the progress window holds a progress-bar control, the message window none.
inline HWND FindDialog(DWORD pid, bool progress, bool visible = true)
{
    const std::string caption = platform::ToAnsi(L"ゆらぺんと");
    for (HWND w = FindWindowExA(nullptr, nullptr, "platform.Form", nullptr); w;
         w = FindWindowExA(nullptr, w, "platform.Form", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        char text[64] = {};
        GetWindowTextA(w, text, sizeof(text));
        if (owner != pid || (visible && !IsWindowVisible(w)) || text == caption)
            continue;
        if ((FindWindowExA(w, nullptr, "msctls_progress32", nullptr) != nullptr) == progress)
            return w;
    }
    return nullptr;
}

class Program {
public:
    // Started at once, or, given false, when Start is called.
    explicit Program(bool start = true)
    {
        if (start)
            Start();
    }
    void Start() { Start(platform::FromAnsi(ProgramPath())); }
    // Started through this spelling of a program's path.
    void Start(const std::wstring& path)
    {
        std::wstring command = L"\"" + path + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        m_started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi);
        if (m_started)
            CloseHandle(m_pi.hThread);
    }
    ~Program()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_pi.hProcess, 99);
        CloseHandle(m_pi.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    [[nodiscard]] bool Started() const { return m_started; }
    [[nodiscard]] bool EndsWithin(DWORD ms) const { return WaitForSingleObject(m_pi.hProcess, ms) == WAIT_OBJECT_0; }
    [[nodiscard]] DWORD ExitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(m_pi.hProcess, &code);
        return code;
    }
    [[nodiscard]] DWORD Id() const { return m_pi.dwProcessId; }

    // The program's main window once start-up is through, waited for up to `ms`. The window shows enabled for a
    // moment before start-up disables it, so it counts only once the message window is loaded (which comes
    // after) and no progress window shows.
    [[nodiscard]] HWND WaitForWindow(DWORD ms) const
    {
        const std::string caption = platform::ToAnsi(L"ゆらぺんと");
        for (DWORD waited = 0; waited <= ms; waited += 50) {
            for (HWND w = FindWindowExA(nullptr, nullptr, "platform.Form", caption.c_str()); w;
                 w = FindWindowExA(nullptr, w, "platform.Form", caption.c_str())) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == Id() && IsWindowVisible(w) && IsWindowEnabled(w) && FindDialog(pid, false, false) &&
                    !FindDialog(pid, true))
                    return w;
            }
            Sleep(50);
        }
        return nullptr;
    }

private:
    PROCESS_INFORMATION m_pi{};
    bool m_started = false;
};

// The program's folder, where its temporary folder and its log lie.
inline std::filesystem::path ProgramFolder() { return std::filesystem::path(ProgramPath()).parent_path(); }

inline HWND WaitForDialog(const Program& program, bool progress, DWORD ms)
{
    for (DWORD waited = 0; waited <= ms; waited += 20) {
        if (HWND w = FindDialog(program.Id(), progress))
            return w;
        if (program.EndsWithin(0))
            return nullptr;
        Sleep(20);
    }
    return nullptr;
}

inline HWND FindMainWindow(const Program& program)
{
    const std::string caption = platform::ToAnsi(L"ゆらぺんと");
    for (HWND w = FindWindowExA(nullptr, nullptr, "platform.Form", caption.c_str()); w;
         w = FindWindowExA(nullptr, w, "platform.Form", caption.c_str())) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == program.Id())
            return w;
    }
    return nullptr;
}

} // namespace e2e

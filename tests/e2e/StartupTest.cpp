// The real program from outside: its window appears, a second copy ends at once, the close mark ends it.
#include "platform/Text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The build's path of the program, as Wine reaches the host's files (drive Z:).
std::string ProgramPath()
{
    std::string path = PROGRAM_PATH;
    if (!path.empty() && path[0] == '/')
        path.insert(0, "Z:");
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

class Program {
public:
    Program()
    {
        std::string command = ProgramPath();
        command.insert(0, 1, '"');
        command.push_back('"');
        STARTUPINFOA si{};
        si.cb = sizeof(si);
        m_started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi);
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

    // The program's visible main window, waited for up to `ms`.
    [[nodiscard]] HWND WaitForWindow(DWORD ms) const
    {
        const std::string caption = platform::ToAnsi(L"ゆらぺんと");
        for (DWORD waited = 0; waited <= ms; waited += 50) {
            for (HWND w = FindWindowExA(nullptr, nullptr, "platform.Form", caption.c_str()); w;
                 w = FindWindowExA(nullptr, w, "platform.Form", caption.c_str())) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == Id() && IsWindowVisible(w) && IsWindowEnabled(w))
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

int CountMainWindows()
{
    const std::string caption = platform::ToAnsi(L"ゆらぺんと");
    int n = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, "platform.Form", caption.c_str()); w;
         w = FindWindowExA(nullptr, w, "platform.Form", caption.c_str()))
        ++n;
    return n;
}

void ClickClient(HWND hwnd, int x, int y)
{
    LPARAM lp = MAKELPARAM(x, y);
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, lp);
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, lp);
}

TEST(Program, RunsAloneAndEndsAtTheCloseMark)
{
    Program first;
    ASSERT_TRUE(first.Started()) << GetLastError();
    HWND window = first.WaitForWindow(20000);
    ASSERT_NE(window, nullptr);

    {
        Program second;
        ASSERT_TRUE(second.Started());
        ASSERT_TRUE(second.EndsWithin(20000));
        EXPECT_EQ(second.ExitCode(), 0u);
    }
    EXPECT_EQ(CountMainWindows(), 1);
    EXPECT_FALSE(first.EndsWithin(0));
    EXPECT_TRUE(IsWindowVisible(window));

    // The close mark's hot spot: 6660, 320, 495 x 495 twips at 15 twips per pixel.
    ClickClient(window, (6660 + 495 / 2) / 15, (320 + 495 / 2) / 15);
    ASSERT_TRUE(first.EndsWithin(20000));
    EXPECT_EQ(first.ExitCode(), 0u);
    EXPECT_EQ(CountMainWindows(), 0);
}

TEST(Program, EndsWhenItsWindowIsClosed)
{
    Program program;
    ASSERT_TRUE(program.Started());
    HWND window = program.WaitForWindow(20000);
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.EndsWithin(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
}

} // namespace

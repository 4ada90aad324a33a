// The real program at display scales other than 100 %: the same window, region and hot spots on the skin.
#include "e2e/Desktop.h"
#include "e2e/Program.h"
#include "support/FavoritesRedirect.h"
#include "support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using e2e::Program;

// The prefix's display scale, as the system's display settings store it, for the processes started meanwhile;
// the old value is put back afterwards.
class DisplayDpi {
public:
    explicit DisplayDpi(DWORD dpi)
    {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key,
                            nullptr) != ERROR_SUCCESS)
            return;
        DWORD old = 0, type = 0, size = sizeof(old);
        if (RegQueryValueExW(m_key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(&old), &size) == ERROR_SUCCESS &&
            type == REG_DWORD)
            m_old = old;
        m_set = RegSetValueExW(m_key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi)) ==
                ERROR_SUCCESS;
    }
    ~DisplayDpi()
    {
        if (!m_key)
            return;
        if (m_old)
            RegSetValueExW(m_key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*m_old), sizeof(*m_old));
        else
            RegDeleteValueW(m_key, kValue);
        RegCloseKey(m_key);
    }
    DisplayDpi(const DisplayDpi&) = delete;
    DisplayDpi& operator=(const DisplayDpi&) = delete;

    [[nodiscard]] bool Set() const { return m_set; }

private:
    static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
    static constexpr const wchar_t* kValue = L"LogPixels";
    HKEY m_key = nullptr;
    std::optional<DWORD> m_old;
    bool m_set = false;
};

// Started again with this variable set, the test program only answers, as its exit code, the dpi of the screen
// that a new process of the prefix is given.
constexpr const wchar_t* kProbe = L"YURAPENTO_DPI_PROBE";

[[maybe_unused]] const bool g_probe = [] {
    if (GetEnvironmentVariableW(kProbe, nullptr, 0) == 0)
        return false;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ExitProcess(static_cast<UINT>(dpi));
}();

DWORD DpiOfANewProcess()
{
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    std::wstring command = L"\"" + self + L"\"";
    SetEnvironmentVariableW(kProbe, L"1");
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    const bool started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(kProbe, nullptr);
    if (!started)
        return 0;
    DWORD dpi = 0;
    if (WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &dpi);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return dpi;
}

// The same area, whatever rectangles each is held in.
bool SameArea(HRGN a, HRGN b)
{
    HRGN difference = CreateRectRgn(0, 0, 0, 0);
    const bool same = CombineRgn(difference, a, b, RGN_XOR) == NULLREGION;
    DeleteObject(difference);
    return same;
}

TEST(DisplayScale, TheWindowItsRegionAndTheCloseMarkStayOnTheSkin)
{
    testsupport::TempTree tree;
    tree.WriteUrl(L"Favorites\\Example.url", {L"URL=http://127.0.0.1/"});
    testsupport::FavoritesRedirect redirect(tree.Path(L"Favorites"));
    // The skin's region: the rounded rectangle from (5, 5) to (493, 493) with 14-pixel corners.
    const HRGN skin = CreateRoundRectRgn(5, 5, 493, 493, 14, 14);
    for (DWORD dpi : {96u, 120u, 144u}) {
        SCOPED_TRACE(dpi);
        DisplayDpi scale(dpi);
        ASSERT_TRUE(scale.Set());
        ASSERT_EQ(DpiOfANewProcess(), dpi) << "the prefix's display scale does not reach a new process";
        Program program;
        ASSERT_TRUE(program.Started());
        HWND main = program.WaitForWindow(30000);
        ASSERT_NE(main, nullptr);
        // 720 x 608 pixels at 438, 256 on the screen, as at 96 dpi.
        const RECT rc = desktop::ScreenRect(main);
        EXPECT_EQ(rc.left, 438);
        EXPECT_EQ(rc.top, 256);
        EXPECT_EQ(rc.right - rc.left, 720);
        EXPECT_EQ(rc.bottom - rc.top, 608);
        // The tree at 430, 650, 4200 x 4300 twips, over the skin's screen area.
        const RECT tree = desktop::ScreenRect(FindWindowExA(main, nullptr, "SysTreeView32", nullptr));
        EXPECT_EQ(tree.left - rc.left, 29);
        EXPECT_EQ(tree.top - rc.top, 43);
        EXPECT_EQ(tree.right - rc.left, 309);
        EXPECT_EQ(tree.bottom - rc.top, 330);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        EXPECT_NE(GetWindowRgn(main, region), ERROR);
        EXPECT_TRUE(SameArea(region, skin)) << "the window's region is not the skin's";
        DeleteObject(region);

        // A click on the skin's close mark, through the system's own hit test: its hot spot is 6660, 320,
        // 495 x 495 twips, 15 to the skin's pixel.
        POINT mark{(6660 + 495 / 2) / 15, (320 + 495 / 2) / 15};
        ClientToScreen(main, &mark);
        desktop::Click(mark);
        EXPECT_TRUE(program.EndsWithin(20000)) << "the close mark does not end the program";
        if (!program.EndsWithin(0)) {
            PostMessageA(main, WM_CLOSE, 0, 0);
            ASSERT_TRUE(program.EndsWithin(20000));
        }
        EXPECT_EQ(program.ExitCode(), 0u);
    }
    DeleteObject(skin);
}

} // namespace

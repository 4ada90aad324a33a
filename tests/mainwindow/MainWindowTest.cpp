// The main window under the display: its place, region, hot spots, covers, buttons, start-up and quit.
#include "mainwindow/frmMain.h"
#include "MainFixture.h"
#include "dialogs/frmProgress.h"
#include "platform/App.h"
#include "platform/Font.h"
#include "platform/Text.h"
#include "platform/Twips.h"
#include "support/DebugLog.h"
#include "support/Mouse.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace platform;

namespace {

using mainfixture::Centre;
using mainfixture::LoadedMain;
using mainfixture::Pump;

// Checks the real main window through Win32 calls and its own controls: geometry, window region,
// label hit testing, stacking order, start-up failure and closing. The global environment
// registered here is set up before the first test and belongs to the test framework, which deletes
// it. Apart from the start-up test, which unloads what it loaded, the tests share one window
// obtained from LoadedMain, so a test that shows something must hide it again. The order matters:
// the failed start-up comes first and the closing click last, so shuffling the tests would break
// them.
[[maybe_unused]] testing::Environment* const g_favorites =
    testing::AddGlobalTestEnvironment(new mainfixture::FavoritesEnvironment);

// Place of one label in twips, measured from the window's client corner. The member pointer lets
// the table exist before any window does; it is bound to the loaded window inside the test.
struct Spot {
    platform::Label frmMain::*label;
    float left, top, width, height;
};

const Spot kHotSpots[] = {
    {&frmMain::lblQuit, 6660, 320, 495, 495},   {&frmMain::lblSave, 2800, 6400, 870, 255},
    {&frmMain::lblChange, 3915, 6400, 870, 255}, {&frmMain::lblUndo, 5640, 6240, 615, 615},
    {&frmMain::lblVersion, 6360, 6240, 615, 615}, {&frmMain::lblUp, 1030, 5640, 495, 375},
    {&frmMain::lblDown, 1030, 6480, 495, 375},  {&frmMain::lblLeft, 720, 6000, 375, 495},
    {&frmMain::lblRight, 1560, 6000, 375, 495},
};

std::filesystem::path ProgramPath(const std::wstring& name)
{
    return std::filesystem::path(ProgramFolder()) / name;
}

// Runs first: the window is loaded twice in this program, once here with a store that cannot be made.
TEST(MainWindowStartup, AFailedStartUpIsReportedOnceAndLeavesTheWindowUsable)
{
    // A file where the temporary folder belongs makes the store's creation fail.
    const auto temp = ProgramPath(L"Temp");
    // With an error code the removal does not throw, and a folder that does not exist is no error
    // either.
    std::error_code ec;
    std::filesystem::remove(temp, ec); // only an empty folder goes; a full one makes the test meaningless
    ASSERT_FALSE(std::filesystem::is_directory(temp)) << "the program's Temp folder is not empty";
    { std::ofstream(temp) << "x"; }
    // The log may already hold this report from earlier runs, so the test compares counts before
    // and after instead of expecting exactly one.
    const std::string before = testsupport::DebugLogBytes();

    frmMain& f = LoadedMain();
    // The state is copied before Unload changes it, and checked only after the clean-up.
    const bool visible = f.Visible(), enabled = f.Enabled(), store = f.m_oFavorites != nullptr;
    const bool progress = dialogs::frmProgress::Instance().IsLoaded();
    f.Unload();
    Pump();
    // The blocking file has to go before the next test loads the window, or that load would have
    // no store either.
    std::filesystem::remove(temp, ec);

    EXPECT_TRUE(visible);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(store);
    EXPECT_FALSE(progress); // nothing stays over the window
    const std::string report = "frmMain - Form_Load";
    EXPECT_EQ(testsupport::Occurrences(testsupport::DebugLogBytes(), report),
              testsupport::Occurrences(before, report) + 1);
}

TEST(MainWindow, OpensAtItsPlaceAndSizeAsATaskbarWindowWithItsCaption)
{
    frmMain& f = LoadedMain();
    RECT rc{};
    GetWindowRect(f.hWnd(), &rc);
    EXPECT_EQ(rc.left, 438);
    EXPECT_EQ(rc.top, 256);
    EXPECT_EQ(rc.right - rc.left, 720);
    EXPECT_EQ(rc.bottom - rc.top, 608);
    char caption[64] = {};
    GetWindowTextA(f.hWnd(), caption, sizeof(caption));
    // GetWindowTextA returns bytes in the ANSI code page, so the expected text is converted the
    // same way before comparing.
    EXPECT_EQ(std::string(caption), ToAnsi(L"ゆらぺんと"));
    EXPECT_TRUE(GetWindowLongPtrA(f.hWnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(GetWindowLongPtrA(f.hWnd(), GWL_STYLE) & WS_CAPTION);
    EXPECT_NE(SendMessageA(f.hWnd(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(MainForm(), &f);
}

TEST(MainWindow, ThePickerLiesHiddenExactlyOverTheTreeAndTakesItsClicksOnceShown)
{
    frmMain& f = LoadedMain();
    const HWND tree = f.tvwFavorites->Hwnd(), picker = f.uctlIcon.hWnd();
    RECT treeRect{}, pickerRect{};
    GetWindowRect(tree, &treeRect);
    GetWindowRect(picker, &pickerRect);
    EXPECT_TRUE(EqualRect(&treeRect, &pickerRect));
    EXPECT_FALSE(f.uctlIcon.Visible());
    bool above = false;
    // GW_HWNDPREV steps towards the top of the stacking order, so meeting the picker on this walk
    // proves that it lies above the tree.
    for (HWND w = GetWindow(tree, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
        above = above || w == picker;
    EXPECT_TRUE(above);
    // Every icon of the system library, as the library counts them, on the first page, icon 0 chosen.
    const std::wstring library = f.Store().Shell32DLL();
    // Given the index UINT_MAX, ExtractIconW loads nothing and returns the number of icons in
    // place of a handle, hence the cast to an integer.
    const auto icons = static_cast<int16_t>(
        reinterpret_cast<INT_PTR>(ExtractIconW(platform::Instance(), library.c_str(), UINT_MAX)));
    EXPECT_GT(icons, 15);
    EXPECT_EQ(f.uctlIcon.imlIconList.Count(), icons);
    EXPECT_EQ(f.uctlIcon.lblPage.Caption(), L"1/" + std::to_wstring(picker::uctlIcon::PageCount(icons)));
    EXPECT_EQ(f.uctlIcon.picSelect.GetPicture(), f.uctlIcon.picIcon[0].GetPicture());

    const POINT box = testsupport::WindowCentre(f.uctlIcon.picIcon[6].hWnd());
    // WindowFromPoint passes over hidden windows: the same screen point gives the tree now and
    // icon box 6 once the picker is shown.
    EXPECT_EQ(WindowFromPoint(box), tree);
    f.uctlIcon.SetVisible(true);
    Pump();
    EXPECT_EQ(WindowFromPoint(box), f.uctlIcon.picIcon[6].hWnd());
    testsupport::ClickScreen(box);
    EXPECT_EQ(f.uctlIcon.SelectIcon(), 6);
    // Left visible, the picker would cover the tree for the tests that follow.
    f.uctlIcon.SetVisible(false);
    Pump();
}

TEST(MainWindow, IsShownEnabledWithTheStoreAndTheFocusOnTheTree)
{
    frmMain& f = LoadedMain();
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(f.Enabled());
    EXPECT_NE(f.m_oFavorites, nullptr);
    ASSERT_NE(f.tvwFavorites, nullptr);
    EXPECT_EQ(GetFocus(), f.tvwFavorites->Hwnd());
    RECT tree{};
    GetWindowRect(f.tvwFavorites->Hwnd(), &tree);
    MapWindowPoints(HWND_DESKTOP, f.hWnd(), reinterpret_cast<POINT*>(&tree), 2);
    RECT want = TwipsToPixelRect(430, 650, 4200, 4300);
    EXPECT_TRUE(EqualRect(&tree, &want));
    // Handles are compared, not looks, so this holds only while GetFont returns the same handle
    // for equal specifications.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(f.tvwFavorites->Hwnd(), WM_GETFONT, 0, 0)), GetFont(FontSpec{}));
    EXPECT_FALSE(f.picIcon.Visible());
    EXPECT_FALSE(f.picIconAfter.Visible());
    EXPECT_FALSE(f.picTemp.Visible());
    EXPECT_EQ(f.picTemp.BackColor(), Color::Rgb(255, 255, 255));
    EXPECT_EQ(f.picTemp.ClientSize().cx, 32);
    EXPECT_EQ(f.picTemp.ClientSize().cy, 32);
}

class Region : public testing::Test {
protected:
    void SetUp() override
    {
        // GetWindowRgn copies into a region that must already exist, so an empty one is made
        // first. It returns ERROR for a window without a region, and the assertion then keeps the
        // test body from running.
        m_rgn.reset(CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(GetWindowRgn(LoadedMain().hWnd(), m_rgn.get()), ERROR);
    }
    // The point counts from the window's upper left corner, not from the screen's.
    [[nodiscard]] bool In(int x, int y) const { return PtInRegion(m_rgn.get(), x, y); }
    RegionHandle m_rgn;
};

TEST_F(Region, IsTheRoundedSquareFromFiveToFourNinetyThree)
{
    // Edges: inside from pixel 5 on, nothing from 493 on (the system leaves out the last row as well).
    EXPECT_TRUE(In(5, 250));
    EXPECT_FALSE(In(4, 250));
    // On the straight edges pixel 492 is left open: 491 must be inside and 493 outside.
    EXPECT_TRUE(In(491, 250));
    EXPECT_FALSE(In(493, 250));
    EXPECT_TRUE(In(250, 5));
    EXPECT_FALSE(In(250, 4));
    EXPECT_TRUE(In(250, 491));
    EXPECT_FALSE(In(250, 493));
    // Corners are cut by the 14-pixel ellipses.
    for (POINT p : {POINT{5, 5}, POINT{6, 6}, POINT{492, 5}, POINT{5, 492}, POINT{492, 492}, POINT{491, 491}})
        EXPECT_FALSE(In(p.x, p.y)) << p.x << "," << p.y;
    // An ellipse 14 pixels wide has radius 7, which puts the first corner's centre near (12,12).
    // Point (9,9) is about 4.2 away and inside, while (6,6) is about 8.5 away and cut off.
    for (POINT p : {POINT{9, 9}, POINT{489, 9}, POINT{9, 489}, POINT{489, 489}})
        EXPECT_TRUE(In(p.x, p.y)) << p.x << "," << p.y;
    // Nothing right of the skin remains.
    EXPECT_FALSE(In(600, 300));
}

TEST_F(Region, LeavesTheCommandButtonsOutsideButVisible)
{
    frmMain& f = LoadedMain();
    for (Button* b : {&f.cmdSaveIcon, &f.cmdSaveAll, &f.cmdChange, &f.cmdQuit}) {
        RECT rc{};
        GetWindowRect(b->hWnd(), &rc);
        // A RECT is converted as two points. The result is in client coordinates, which match the
        // region's only because no caption or border shifts the client area.
        MapWindowPoints(HWND_DESKTOP, f.hWnd(), reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_EQ(rc.left, 512);
        // The buttons start at 512, beyond the region's right edge, so they are clipped from view
        // although their visible flag stays set.
        EXPECT_FALSE(In(rc.left, rc.top) || In(Centre(rc).x, Centre(rc).y));
        EXPECT_TRUE(b->Visible());
        // Without this style, dialog-style Tab navigation does not stop on a button nobody can
        // see.
        EXPECT_FALSE(GetWindowLongPtrA(b->hWnd(), GWL_STYLE) & WS_TABSTOP);
    }
    char text[32] = {};
    GetWindowTextA(f.cmdSaveAll.hWnd(), text, sizeof(text));
    EXPECT_EQ(std::string(text), ToAnsi(L"全て保存"));
}

TEST(MainWindow, EveryHotSpotIsHitAtItsPlaceAndNotOutside)
{
    frmMain& f = LoadedMain();
    RECT window{};
    GetWindowRect(f.hWnd(), &window);
    for (const Spot& s : kHotSpots) {
        Label& label = f.*s.label;
        SCOPED_TRACE(std::string(ToAnsi(label.Name())));
        // At 96 dpi a pixel is 15 twips: lblQuit at 6660 with width 495 starts at pixel 444 and is
        // 33 wide.
        RECT want = TwipsToPixelRect(s.left, s.top, s.width, s.height);
        OffsetRect(&want, window.left, window.top);
        RECT got = label.ScreenRect();
        EXPECT_TRUE(EqualRect(&got, &want));
        EXPECT_EQ(label.GetBackStyle(), BackStyle::Transparent);
        EXPECT_TRUE(label.Caption().empty());
        EXPECT_NE(label.MouseIcon(), nullptr);
        RECT client = label.ClientRect();
        POINT c = Centre(client);
        EXPECT_EQ(f.LabelAt(c), &label);
        // This also fixes a stacking rule. The first pixel of lblDown, at row 432, lies inside
        // lblLeft too, which spans columns 48 to 72 and rows 400 to 432, so lblDown must be found
        // before lblLeft.
        EXPECT_EQ(f.LabelAt(POINT{client.left, client.top}), &label);
        // Right and bottom of a RECT are exclusive, so those two points are already outside, while
        // left and top need one pixel less.
        for (POINT out : {POINT{client.left - 1, c.y}, POINT{client.right, c.y}, POINT{c.x, client.top - 1},
                          POINT{c.x, client.bottom}})
            EXPECT_NE(f.LabelAt(out), &label) << out.x << "," << out.y;
    }
}

TEST(MainWindow, CoversAreHiddenInTheSkinColoursAndStackAsTheyMust)
{
    frmMain& f = LoadedMain();
    EXPECT_FALSE(f.lblEndHide.Visible());
    EXPECT_FALSE(f.lblButtonHide.Visible());
    EXPECT_EQ(f.lblEndHide.BackColor(), Color::Rgb(153, 0, 0));
    EXPECT_EQ(f.lblButtonHide.BackColor(), Color::Rgb(245, 222, 186));
    EXPECT_EQ(f.lblEndHide.GetBackStyle(), BackStyle::Opaque);
    EXPECT_EQ(f.lblButtonHide.GetBackStyle(), BackStyle::Opaque);

    // Shown, the covers take the clicks of the hot spots under them; the version stays on top.
    f.lblEndHide.SetVisible(true);
    f.lblButtonHide.SetVisible(true);
    EXPECT_EQ(f.LabelAt(Centre(f.lblQuit.ClientRect())), &f.lblEndHide);
    for (Label* under : {&f.lblSave, &f.lblChange, &f.lblUndo, &f.lblUp, &f.lblDown, &f.lblLeft, &f.lblRight})
        EXPECT_EQ(f.LabelAt(Centre(under->ClientRect())), &f.lblButtonHide) << ToAnsi(under->Name());
    EXPECT_EQ(f.LabelAt(Centre(f.lblVersion.ClientRect())), &f.lblVersion);
    // The covers must be hidden again, because the closing test clicks the centre of lblQuit,
    // where a visible lblEndHide would take the click.
    f.lblEndHide.SetVisible(false);
    f.lblButtonHide.SetVisible(false);
}

// Last: the click ends the window.
TEST(MainWindowQuit, AClickOnTheCloseMarkUnloadsTheWindowAndReleasesTheStore)
{
    frmMain& f = LoadedMain();
    // Handle and click point are taken while the window is loaded, since the checks after the
    // click still need the old handle.
    HWND hwnd = f.hWnd();
    POINT c = Centre(f.lblQuit.ClientRect());
    LPARAM lp = MAKELPARAM(c.x, c.y);
    // SendMessageA returns only after the message is handled, so the window is expected to be gone
    // right after the button-up, without running a message loop.
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, lp);
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, lp);
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(f.m_oFavorites, nullptr);
    MSG msg;
    // PM_REMOVE also takes the quit message out of the queue, so it cannot end a later message
    // loop on this thread.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)); // the program's loop would end
}

} // namespace

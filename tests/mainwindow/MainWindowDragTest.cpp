// Dragging the main window by its background and the lower cover, with real mouse input, and the version message.
#include "MainFixture.h"
#include "MessageWait.h"

#include "dialogs/frmMessage.h"
#include "platform/Font.h"
#include "platform/Label.h"
#include "platform/Text.h"
#include "platform/Twips.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dialogs::frmMessage;
using mainfixture::Centre;
using mainfixture::ClickOn;
using mainfixture::DuringWait;
using mainfixture::LoadedMain;
using mainfixture::Pump;
using mainfixture::ScreenRect;

namespace {

[[maybe_unused]] testing::Environment* const g_favorites =
    testing::AddGlobalTestEnvironment(new mainfixture::FavoritesEnvironment);

// A point of the bare skin: above the tree, left of the close mark.
constexpr POINT kBackground{100, 20};

// Real mouse input, as the system delivers it: the pointer goes to a screen pixel, then a button changes. The
// events are handled before the call returns.
void Mouse(POINT screen, DWORD buttons = 0)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    // The smallest normalised value that lands on the pixel.
    in.mi.dx = static_cast<LONG>((static_cast<long long>(screen.x) * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1)
                                 / GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = static_cast<LONG>((static_cast<long long>(screen.y) * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1)
                                 / GetSystemMetrics(SM_CYSCREEN));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendInput(1, &in, sizeof(in));
    Pump();
    Sleep(10);
    Pump();
}

POINT Offset(POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; }

class Drag : public testing::Test {
protected:
    void SetUp() override
    {
        frmMain& f = LoadedMain();
        m_left = f.Left();
        m_top = f.Top();
        SetForegroundWindow(f.hWnd());
        Pump();
    }
    void TearDown() override
    {
        frmMain& f = frmMain::Instance();
        f.lblButtonHide.SetVisible(false);
        f.lblEndHide.SetVisible(false);
        f.Move(m_left, m_top);
        Pump();
    }
    // The window's top-left corner on the screen, and a client pixel of it on the screen.
    static POINT Corner()
    {
        const RECT rc = ScreenRect(frmMain::Instance().hWnd());
        return POINT{rc.left, rc.top};
    }
    static POINT OnScreen(POINT client) { return Offset(Corner(), client.x, client.y); }

    float m_left = 0, m_top = 0;
};

TEST_F(Drag, ALeftDragMovesTheWindowAndTheNextMessageLiesOverTheTreeAtItsNewPlace)
{
    frmMain& f = frmMain::Instance();
    const POINT start = Corner();
    const POINT p = OnScreen(kBackground);
    Mouse(p, MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(f.m_bDragging);
    Mouse(Offset(p, 20, 7));
    Mouse(Offset(p, 37, -23));
    Mouse(Offset(p, 37, -23), MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(f.m_bDragging);
    EXPECT_EQ(Corner().x, start.x + 37);
    EXPECT_EQ(Corner().y, start.y - 23);

    const RECT tree = ScreenRect(f.tvwFavorites->Hwnd());
    DuringWait wait([] { ClickOn(frmMessage::Instance().OKLabel()); });
    (void)frmMainTestAccess::SetMessage(f, L"お知らせ", 0);
    ASSERT_TRUE(wait.seen);
    EXPECT_EQ(wait.messageRect.left, tree.left);
    EXPECT_EQ(wait.messageRect.top, tree.top);
}

TEST_F(Drag, TheRightButtonNeitherStartsNorEndsADragAndPlainMovesMoveNothing)
{
    frmMain& f = frmMain::Instance();
    const POINT start = Corner();
    const POINT p = OnScreen(kBackground);

    Mouse(p);
    Mouse(Offset(p, 15, 10));
    EXPECT_EQ(Corner().x, start.x);
    EXPECT_EQ(Corner().y, start.y);

    Mouse(p, MOUSEEVENTF_RIGHTDOWN);
    Mouse(Offset(p, 30, 12));
    Mouse(Offset(p, 30, 12), MOUSEEVENTF_RIGHTUP);
    EXPECT_FALSE(f.m_bDragging);
    EXPECT_EQ(Corner().x, start.x);
    EXPECT_EQ(Corner().y, start.y);

    // A right press and release in the middle of a left drag.
    const POINT q = OnScreen(kBackground);
    Mouse(q, MOUSEEVENTF_LEFTDOWN);
    Mouse(Offset(q, 10, 0));
    Mouse(Offset(q, 10, 0), MOUSEEVENTF_RIGHTDOWN);
    Mouse(Offset(q, 20, 5), MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(f.m_bDragging);
    Mouse(Offset(q, 31, 9));
    Mouse(Offset(q, 31, 9), MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(f.m_bDragging);
    EXPECT_EQ(Corner().x, start.x + 31);
    EXPECT_EQ(Corner().y, start.y + 9);
}

TEST_F(Drag, ADragFromTheCoverCrossesOntoTheBackgroundWithoutAJump)
{
    frmMain& f = frmMain::Instance();
    f.lblButtonHide.SetVisible(true); // as while the picker is open
    const POINT start = Corner();
    // Just inside the cover's top edge; one step up brings the pointer over the bare skin above it first.
    const RECT cover = f.lblButtonHide.ClientRect();
    const POINT p = OnScreen(POINT{cover.left + 80, cover.top + 2});
    Mouse(p, MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(f.m_bDragging);
    Mouse(Offset(p, 0, -30));
    EXPECT_EQ(Corner().x, start.x);
    EXPECT_EQ(Corner().y, start.y - 30);
    Mouse(Offset(p, 12, -41));
    Mouse(Offset(p, 12, -41), MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(f.m_bDragging);
    EXPECT_EQ(Corner().x, start.x + 12);
    EXPECT_EQ(Corner().y, start.y - 41);
}

TEST_F(Drag, AReleaseOutsideTheWindowEndsTheDrag)
{
    frmMain& f = frmMain::Instance();
    const POINT start = Corner();
    const POINT p = OnScreen(kBackground);
    Mouse(p, MOUSEEVENTF_LEFTDOWN);
    // One event: the pointer leaves the window far to the right and the button comes up there, before the window
    // has followed.
    Mouse(Offset(p, 700, 0), MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(f.m_bDragging);
    const POINT after = Corner();
    EXPECT_EQ(after.y, start.y);

    // The drag is over: moving over the window again moves nothing.
    const POINT q = OnScreen(kBackground);
    Mouse(q);
    Mouse(Offset(q, -40, 25));
    EXPECT_EQ(Corner().x, after.x);
    EXPECT_EQ(Corner().y, after.y);
}

TEST_F(Drag, ALostCaptureEndsTheDrag)
{
    frmMain& f = frmMain::Instance();
    const POINT p = OnScreen(kBackground);
    Mouse(p, MOUSEEVENTF_LEFTDOWN);
    Mouse(Offset(p, 10, 0));
    ASSERT_EQ(GetCapture(), f.hWnd());
    // Another window takes the mouse while the button is still down, and lets it go again.
    SetCapture(frmMessage::Instance().hWnd());
    ReleaseCapture();
    Pump();
    EXPECT_FALSE(f.m_bDragging);
    const POINT held = Corner();
    const POINT q = OnScreen(kBackground);
    Mouse(Offset(q, 25, 15));
    EXPECT_EQ(Corner().x, held.x);
    EXPECT_EQ(Corner().y, held.y);
    Mouse(Offset(q, 25, 15), MOUSEEVENTF_LEFTUP);
}

TEST_F(Drag, PressesOnTheHotSpotsTheTreeAndTheQuitCoverStartNone)
{
    frmMain& f = frmMain::Instance();
    f.lblEndHide.SetVisible(true);
    f.lblButtonHide.SetVisible(true); // the version hot spot lies above it and still takes its press
    const RECT tree = ScreenRect(f.tvwFavorites->Hwnd());
    struct Case {
        const char* what;
        POINT client;
    };
    const Case cases[] = {
        {"a hot spot", Centre(f.lblRight.ClientRect())},
        {"the tree", POINT{tree.left - Corner().x + 100, tree.bottom - Corner().y - 20}},
        {"the quit cover", Centre(f.lblEndHide.ClientRect())},
        {"the version hot spot", Centre(f.lblVersion.ClientRect())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.lblButtonHide.SetVisible(std::string(c.what) == "the version hot spot");
        const POINT start = Corner();
        const POINT p = OnScreen(c.client);
        Mouse(p, MOUSEEVENTF_LEFTDOWN);
        EXPECT_FALSE(f.m_bDragging);
        // Far enough that the release lands off a hot spot, so that it is no click.
        Mouse(Offset(p, 0, 40));
        Mouse(Offset(p, 0, 40), MOUSEEVENTF_LEFTUP);
        EXPECT_EQ(Corner().x, start.x);
        EXPECT_EQ(Corner().y, start.y);
    }
}

// Sent as the system would send them, since the window then lies far off the screen, beyond the pointer's reach.
void SendMouse(UINT msg, WPARAM keys, POINT client)
{
    SendMessageA(frmMain::Instance().hWnd(), msg, keys, MAKELPARAM(client.x, client.y));
}

TEST_F(Drag, NearTheSixteenBitEdgeTheMessageWindowAndTheOffsetsAreHeldAtTheRangeEnd)
{
    frmMain& f = frmMain::Instance();
    // The message window's place is the window's plus the tree's (29 x 43 pixels): 32685 x 32745 twips here.
    f.Move(2150 * 15, 2140 * 15);
    SendMouse(WM_LBUTTONDOWN, MK_LBUTTON, kBackground);
    // Ten pixels on, the message window would lie past 32767 twips on both axes.
    SendMouse(WM_MOUSEMOVE, MK_LBUTTON, Offset(kBackground, 10, 10));
    EXPECT_EQ(Corner().x, 2160);
    EXPECT_EQ(Corner().y, 2150);
    RECT message = ScreenRect(frmMessage::Instance().hWnd());
    EXPECT_EQ(message.left, platform::TwipsToPixelsX(32767));
    EXPECT_EQ(message.top, platform::TwipsToPixelsY(32767));

    // An offset beyond 16 bits on each side moves the window by the range's end.
    // (The window lies on whole pixels, so each step starts from the pixel that the last one reached.)
    SendMouse(WM_MOUSEMOVE, MK_LBUTTON, Offset(kBackground, 2300, 0));
    const int farLeft = Corner().x;
    EXPECT_EQ(farLeft, platform::TwipsToPixelsX(2160 * 15 + 32767));
    SendMouse(WM_MOUSEMOVE, MK_LBUTTON, Offset(kBackground, -2300, -2300));
    EXPECT_EQ(Corner().x, platform::TwipsToPixelsX(farLeft * 15 - 32768));
    EXPECT_EQ(Corner().y, platform::TwipsToPixelsY(2150 * 15 - 32768));
    message = ScreenRect(frmMessage::Instance().hWnd());
    EXPECT_EQ(message.left, platform::TwipsToPixelsX(32767));
    EXPECT_EQ(message.top, Corner().y + 43);

    // The window is still dragged, and still let go.
    EXPECT_TRUE(f.m_bDragging);
    SendMouse(WM_MOUSEMOVE, MK_LBUTTON, Offset(kBackground, 5, 5));
    EXPECT_EQ(Corner().y, platform::TwipsToPixelsY(2150 * 15 - 32768) + 5);
    SendMouse(WM_LBUTTONUP, 0, Offset(kBackground, 5, 5));
    EXPECT_FALSE(f.m_bDragging);
}

std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t from = 0;
    for (size_t at; (at = text.find(L"\r\n", from)) != std::wstring::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

TEST_F(Drag, TheVersionHotSpotShowsItsEightLinesAsANoticeWhileThePickerIsOpen)
{
    frmMain& f = frmMain::Instance();
    f.lblButtonHide.SetVisible(true);
    std::wstring text;
    bool ok = false, yes = true;
    DuringWait wait([&] {
        frmMessage& m = frmMessage::Instance();
        text = m.MessageLabel().Caption();
        ok = m.OKLabel().Visible();
        yes = m.YesLabel().Visible();
        ClickOn(m.OKLabel());
    });
    const POINT c = Centre(f.lblVersion.ClientRect());
    SendMouse(WM_LBUTTONDOWN, MK_LBUTTON, c);
    SendMouse(WM_LBUTTONUP, 0, c);
    ASSERT_TRUE(wait.seen);
    EXPECT_FALSE(wait.mainEnabled);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(yes);
    EXPECT_TRUE(f.Enabled());

    const std::vector<std::wstring> lines = Lines(text);
    ASSERT_EQ(lines.size(), 8u) << testing::PrintToString(text);
    EXPECT_EQ(lines[0], L"ゆらぺんと Ver.1.03");
    EXPECT_EQ(lines[1], L"");
    EXPECT_EQ(lines[2], std::wstring(25, L'='));
    EXPECT_EQ(lines[6], std::wstring(25, L'='));
    for (int i : {3, 4, 5, 7})
        EXPECT_FALSE(lines[i].empty()) << i;

    // All eight fit the message window's text without a break of their own.
    const platform::Label& label = frmMessage::Instance().MessageLabel();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, platform::GetFont(label.Font()));
    auto measure = [dc](std::wstring_view s) {
        const std::string a = platform::ToAnsi(std::wstring(s));
        SIZE size{};
        GetTextExtentPoint32A(dc, a.c_str(), static_cast<int>(a.size()), &size);
        return static_cast<int>(size.cx);
    };
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const RECT rc = label.ClientRect();
    const auto wrapped = platform::WrapLines(text, rc.right - rc.left, measure);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(wrapped, lines);
    EXPECT_LE(8 * tm.tmHeight, rc.bottom - rc.top);
}

} // namespace

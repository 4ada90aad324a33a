// The message window under the display: hot spots by kind, answers by real clicks during the wait, clicks that
// answer nothing, stale answers, placement while hidden and a failure inside the wait.
#include "dialogs/frmMessage.h"

#include "platform/Resources.h"
#include "platform/Twips.h"
#include "resources/resource.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using dialogs::frmMessage;
using platform::Label;

namespace {

POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// What the window showed just before a step of a script.
struct Snapshot {
    bool waiting; // the window is shown, so the wait is still open
    RECT window;
    bool yes, ok, no;
};

// Clicks played into the wait one per timer tick: a timer comes only when the queue is otherwise empty, so each
// click is handled in a pass of its own, and the snapshot before it shows whether the wait survived the last.
// A wait that no click ends is broken by disabling the window, which makes the focus request fail.
class ClickScript {
public:
    explicit ClickScript(std::vector<std::optional<POINT>> steps) : m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 10, &Tick);
    }
    ~ClickScript()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
        EnableWindow(frmMessage::Instance().hWnd(), TRUE);
    }
    ClickScript(const ClickScript&) = delete;
    ClickScript& operator=(const ClickScript&) = delete;

    std::vector<Snapshot> snapshots;
    // Runs before each step, while the window waits as the user sees it.
    std::function<void()> look;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_current)
            s_current->Step();
    }
    void Step()
    {
        frmMessage& msg = frmMessage::Instance();
        HWND hwnd = msg.hWnd();
        if (m_next >= m_steps.size()) {
            if (++m_idle == 100)
                EnableWindow(hwnd, FALSE);
            return;
        }
        if (look)
            look();
        RECT rc{};
        GetWindowRect(hwnd, &rc);
        snapshots.push_back(Snapshot{IsWindowVisible(hwnd) != FALSE, rc, msg.YesLabel().Visible(),
                                     msg.OKLabel().Visible(), msg.NoLabel().Visible()});
        if (const auto& pt = m_steps[m_next++]) {
            LPARAM lp = MAKELPARAM(pt->x, pt->y);
            PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
            PostMessageA(hwnd, WM_LBUTTONUP, 0, lp);
        }
    }

    static inline ClickScript* s_current = nullptr;
    std::vector<std::optional<POINT>> m_steps;
    size_t m_next = 0;
    int m_idle = 0;
    UINT_PTR m_timer = 0;
};

class MessageTest : public testing::Test {
protected:
    void SetUp() override
    {
        msg.Load();
        msg.SetPosition(1500, 1500);
    }
    void TearDown() override
    {
        EnableWindow(msg.hWnd(), TRUE);
        msg.Hide();
    }
    POINT At(const Label& label) { return Centre(label.ClientRect()); }
    int16_t Ask(const wchar_t* text, int16_t kind, const Label& answer)
    {
        ClickScript script({At(answer)});
        return msg.ShowMessage(text, kind);
    }

    frmMessage& msg = frmMessage::Instance();
};

} // namespace

TEST_F(MessageTest, AtLoadTheHotSpotsAreHiddenAndShowTheHandCursor)
{
    msg.Unload();
    msg.Load();
    HCURSOR hand = platform::LoadCursorResource(IDC_HOTSPOT);
    for (const Label* label : {&msg.YesLabel(), &msg.OKLabel(), &msg.NoLabel()}) {
        EXPECT_FALSE(label->Visible()) << label->Caption();
        EXPECT_EQ(label->MouseIcon(), hand) << label->Caption();
    }
    EXPECT_FALSE(IsWindowVisible(msg.hWnd()));
}

// A point of the window's own background, beside every label.
constexpr POINT kBackground{3, 3};

// "はい" and "いいえ" can be seen on the background the window has under the prefix's own colours.
TEST_F(MessageTest, TheAnswerWordsShowOnTheBackground)
{
    int yes = 0, no = 0;
    ClickScript script({At(msg.YesLabel())});
    script.look = [&] {
        const HWND hwnd = msg.hWnd();
        const COLORREF back = testsupport::PixelAt(hwnd, kBackground);
        yes = testsupport::PixelsUnlike(hwnd, msg.YesLabel().ClientRect(), back);
        no = testsupport::PixelsUnlike(hwnd, msg.NoLabel().ClientRect(), back);
    };
    EXPECT_EQ(msg.ShowMessage(L"保存しますか？", 4), 6);
    EXPECT_GT(yes, 0);
    EXPECT_GT(no, 0);
}

// The caption-text colour stays the background where the window-text words show on it; where the two are alike,
// the window colour takes its place.
TEST_F(MessageTest, TheBackgroundIsTheCaptionTextColourUnlessTheWordsWouldNotShowOnIt)
{
    for (const testsupport::CaptionScheme& c : testsupport::kCaptionSchemes) {
        SCOPED_TRACE(testing::Message() << "caption-text colour " << std::hex << c.caption);
        std::optional<COLORREF> back;
        {
            const testsupport::SystemColors scheme = c.Apply();
            msg.Unload();
            msg.SetPosition(1500, 1500);
            ClickScript script({At(msg.OKLabel())});
            script.look = [&] { back = testsupport::PixelAt(msg.hWnd(), kBackground); };
            EXPECT_EQ(msg.ShowMessage(L"お知らせ", 0), 1);
        }
        msg.Unload(); // the next window takes the colours as they are again
        msg.SetPosition(1500, 1500);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.background);
    }
}

TEST_F(MessageTest, EachKindShowsItsHotSpotsAndAnswersWithItsCode)
{
    // In this order: a question after a notice, a question after a question, a notice after a question.
    struct Case {
        int16_t kind;
        const Label& click;
        int16_t answer;
        bool yes, ok, no;
    };
    const Case cases[] = {
        {0, msg.OKLabel(), 1, false, true, false},
        {4, msg.YesLabel(), 6, true, false, true},
        {4, msg.NoLabel(), 7, true, false, true},
        {0, msg.OKLabel(), 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", clicking " << c.click.Caption());
        ClickScript script({At(c.click)});
        EXPECT_EQ(msg.ShowMessage(L"保存しますか？\r\n二行目", c.kind), c.answer);
        ASSERT_EQ(script.snapshots.size(), 1u);
        const Snapshot& s = script.snapshots[0];
        EXPECT_TRUE(s.waiting);
        EXPECT_EQ(s.yes, c.yes);
        EXPECT_EQ(s.ok, c.ok);
        EXPECT_EQ(s.no, c.no);
        EXPECT_FALSE(IsWindowVisible(msg.hWnd())) << "hidden again after the answer";
        EXPECT_EQ(msg.MessageLabel().Caption(), L"保存しますか？\r\n二行目");
    }
}

TEST_F(MessageTest, ClicksBesideTheVisibleHotSpotsDoNotEndTheWait)
{
    ASSERT_EQ(Ask(L"前の質問", 4, msg.NoLabel()), 7); // a stale answer that a wrongly ended wait would return

    RECT yes = msg.YesLabel().ClientRect(), ok = msg.OKLabel().ClientRect(), no = msg.NoLabel().ClientRect();
    POINT onHiddenYes{(yes.left + ok.left) / 2, (yes.top + yes.bottom) / 2};
    POINT onHiddenOK{(yes.right + no.left) / 2, (ok.top + ok.bottom) / 2};
    {
        ClickScript script({onHiddenYes, POINT{3, 3}, At(msg.MessageLabel()), At(msg.OKLabel())});
        EXPECT_EQ(msg.ShowMessage(L"お知らせ", 0), 1);
        ASSERT_EQ(script.snapshots.size(), 4u);
        for (const Snapshot& s : script.snapshots)
            EXPECT_TRUE(s.waiting);
    }
    {
        ClickScript script({onHiddenOK, POINT{3, 3}, At(msg.YesLabel())});
        EXPECT_EQ(msg.ShowMessage(L"質問", 4), 6);
        ASSERT_EQ(script.snapshots.size(), 3u);
        for (const Snapshot& s : script.snapshots)
            EXPECT_TRUE(s.waiting);
    }
}

TEST_F(MessageTest, AnEarlierAnswerNeverEndsALaterWait)
{
    ASSERT_EQ(Ask(L"一回目", 0, msg.OKLabel()), 1);
    ClickScript script({std::nullopt, std::nullopt, At(msg.OKLabel())});
    EXPECT_EQ(msg.ShowMessage(L"二回目", 0), 1);
    ASSERT_EQ(script.snapshots.size(), 3u);
    for (const Snapshot& s : script.snapshots)
        EXPECT_TRUE(s.waiting);
}

TEST_F(MessageTest, APlacementMadeWhileHiddenHolds)
{
    ASSERT_FALSE(IsWindowVisible(msg.hWnd()));
    msg.SetPosition(2250, 1200);
    ClickScript script({At(msg.OKLabel())});
    EXPECT_EQ(msg.ShowMessage(L"場所", 0), 1);
    ASSERT_EQ(script.snapshots.size(), 1u);
    const RECT& rc = script.snapshots[0].window;
    EXPECT_EQ(rc.left, platform::TwipsToPixelsX(2250));
    EXPECT_EQ(rc.top, platform::TwipsToPixelsY(1200));
    EXPECT_EQ(rc.right - rc.left, platform::TwipsToPixelsX(4200));
    EXPECT_EQ(rc.bottom - rc.top, platform::TwipsToPixelsY(4305));
}

TEST_F(MessageTest, ARefusedFocusEndsTheWaitWithMinusOneAndLeavesTheWindowShown)
{
    EnableWindow(msg.hWnd(), FALSE);
    EXPECT_EQ(msg.ShowMessage(L"失敗", 0), -1);
    EXPECT_TRUE(IsWindowVisible(msg.hWnd()));
}

namespace {
// The processor time that the calling thread has used so far, in milliseconds.
double ThreadCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
               10000.0;
    };
    return ms(kernel) + ms(user);
}
} // namespace

TEST_F(MessageTest, AWaitingQuestionSleepsTillItsAnswer)
{
    const POINT ok = At(msg.OKLabel());
    HWND hwnd = msg.hWnd();
    // The answer comes a second later from another thread, so nothing but the wait runs on this one meanwhile.
    std::thread answer([hwnd, ok] {
        Sleep(1000);
        PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ok.x, ok.y));
        PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(ok.x, ok.y));
    });
    const double cpu = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    const int16_t code = msg.ShowMessage(L"待機", 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    const double used = ThreadCpuMs() - cpu;
    answer.join();
    EXPECT_EQ(code, 1);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 900);
    EXPECT_LT(used, 200.0) << "the wait kept the processor busy";
}

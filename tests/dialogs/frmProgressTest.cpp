// The progress window under the display: counting by scale, steps past the total and past 16 bits, refused
// totals, a count never set up, and the repaints after each step.
#include "dialogs/frmProgress.h"

#include "platform/App.h"
#include "platform/Form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using dialogs::frmProgress;

namespace {

void DoEventsOnce()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
}

class ProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        prg.Unload();
        prg.Load();
        prg.SetPosition(1500, 1500);
        prg.Show();
        DoEventsOnce();
    }
    void TearDown() override { prg.Unload(); }

    [[nodiscard]] LONG BarWidth() { return prg.BarRect().right - prg.BarRect().left; }

    frmProgress& prg = frmProgress::Instance();
};

// A main window that counts its paints.
class CountingForm : public platform::Form {
public:
    CountingForm() : Form(platform::FormOptions{L"main", 1500, 1500, 7500, 1500}) {}
    ~CountingForm() override { Unload(); }
    int paints = 0;

protected:
    void OnPaint(HDC dc, const RECT& dirty) override
    {
        ++paints;
        Form::OnPaint(dc, dirty);
    }
};

// The colour on the screen, as the display shows it now.
COLORREF ScreenPixel(POINT at)
{
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return c;
}

} // namespace

TEST_F(ProgressTest, TheBarFillsTheBoxByScaleAtTheTotalAndGrowsPastIt)
{
    prg.SetProgress(5);
    EXPECT_EQ(prg.CounterText(), L"0/4");
    EXPECT_TRUE(prg.BarVisible());
    EXPECT_EQ(BarWidth(), 0);

    const LONG box = prg.BoxSize().cx;
    ASSERT_GT(box, 0);
    for (int i = 1; i <= 5; ++i) {
        prg.AddProgress();
        EXPECT_EQ(prg.CounterText(), std::to_wstring(i) + L"/4");
        EXPECT_EQ(prg.BarRect().left, 0);
        EXPECT_EQ(BarWidth(), std::lround(i * box / 4.0)) << "after step " << i;
    }
    EXPECT_GT(BarWidth(), box) << "the fifth step runs past the box, which clips it";
}

TEST_F(ProgressTest, StepsWithoutACountLoadTheWindowHiddenAndCountOverNothing)
{
    prg.Unload();
    prg.AddProgress();
    EXPECT_TRUE(prg.IsLoaded());
    EXPECT_FALSE(IsWindowVisible(prg.hWnd()));
    EXPECT_EQ(prg.CounterText(), L"1/0");
    EXPECT_FALSE(prg.BarVisible());
    prg.AddProgress();
    EXPECT_EQ(prg.CounterText(), L"2/0");
}

TEST_F(ProgressTest, AStepPastTheSixteenBitCountDoesNothing)
{
    ShowWindow(prg.hWnd(), SW_HIDE); // nothing to paint keeps the many steps quick
    prg.SetProgress(5);
    for (int i = 0; i < 32767; ++i)
        prg.AddProgress();
    ASSERT_EQ(prg.CounterText(), L"32767/4");
    const RECT bar = prg.BarRect();
    prg.AddProgress();
    EXPECT_EQ(prg.CounterText(), L"32767/4");
    EXPECT_EQ(prg.BarRect().right, bar.right);
}

TEST_F(ProgressTest, RefusedTotalsStopSilentlyAndTheWindowStaysUsable)
{
    // A total of 0 or less is refused by the bar control, the first setting; -32768 has no total at all.
    for (int16_t iMax : {int16_t{1}, int16_t{0}, int16_t{-32768}}) {
        SCOPED_TRACE(iMax);
        prg.Unload();
        prg.Load();
        prg.SetProgress(iMax);
        EXPECT_EQ(prg.CounterText(), L"0/0");
        EXPECT_FALSE(prg.BarVisible());
        prg.SetMessage(L"Now Finishing...");
        prg.SetNumLabelVisible(true);
        prg.Show();
        prg.Refresh();
        EXPECT_EQ(prg.MessageText(), L"Now Finishing...");
    }
}

TEST_F(ProgressTest, ARefusedTotalKeepsTheCountUnderWay)
{
    prg.SetProgress(5);
    prg.AddProgress();
    prg.AddProgress();
    const LONG width = BarWidth();
    prg.SetProgress(-32768);
    EXPECT_EQ(prg.CounterText(), L"2/4");
    EXPECT_EQ(BarWidth(), width);
    prg.AddProgress();
    EXPECT_EQ(prg.CounterText(), L"3/4") << "the steps done were not set back";
}

TEST_F(ProgressTest, AHiddenCounterStillCounts)
{
    prg.SetProgress(3);
    prg.SetNumLabelVisible(false);
    prg.AddProgress();
    EXPECT_FALSE(prg.NumLabelVisible());
    EXPECT_EQ(prg.CounterText(), L"1/2");
}

TEST_F(ProgressTest, EachStepPaintsTheCounterAndTheMainWindowAtOnce)
{
    CountingForm main;
    main.Show();
    platform::SetMainForm(&main);
    prg.SetProgress(5);
    DoEventsOnce();
    const int before = main.paints;

    prg.AddProgress();
    // No event pass in between: both paints happened inside the step.
    EXPECT_EQ(main.paints, before + 1);
    EXPECT_FALSE(GetUpdateRect(prg.hWnd(), nullptr, FALSE)) << "the counter is still waiting to be painted";
    platform::SetMainForm(nullptr);
}

TEST_F(ProgressTest, TheBarOnTheScreenGrowsWithEveryStepWithoutAnEventPass)
{
    HWND box = FindWindowExA(prg.hWnd(), nullptr, "platform.PictureBox", nullptr);
    ASSERT_TRUE(box);
    SetWindowPos(prg.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    prg.SetProgress(5);
    DoEventsOnce();

    const SIZE size = prg.BoxSize();
    const COLORREF bar = RGB(153, 0, 0);
    // The middle row of the box, at the middle of each quarter, read back from the screen after each step.
    auto onScreen = [&](int quarter) {
        POINT at{static_cast<LONG>((quarter * 2 + 1) * size.cx / 8), size.cy / 2};
        ClientToScreen(box, &at);
        return ScreenPixel(at);
    };
    const COLORREF empty = onScreen(0);
    ASSERT_NE(empty, bar);
    for (int step = 1; step <= 4; ++step) {
        prg.AddProgress();
        for (int quarter = 0; quarter < 4; ++quarter)
            EXPECT_EQ(onScreen(quarter), quarter < step ? bar : empty) << "step " << step << ", quarter " << quarter;
    }
}

// Stacking-order hit tests and line layout of windowless labels, without a window.
#include "platform/Label.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(HitTopmost, TakesTheTopMostVisibleBoxUnderThePoint)
{
    const HitBox boxes[] = {
        {{0, 0, 100, 100}, true},   // 0: bottom, large
        {{10, 10, 50, 50}, true},   // 1
        {{30, 30, 70, 70}, false},  // 2: hidden, on top of 1
        {{40, 40, 60, 60}, true},   // 3: top
    };
    struct Case { POINT pt; int expected; } cases[] = {
        {{45, 45}, 3},   // all overlap: the top one
        {{35, 35}, 1},   // under the hidden one: the next visible below it
        {{65, 65}, 0},   // only the hidden one and the bottom
        {{100, 5}, -1},  // right edges are exclusive
        {{-1, 5}, -1},
        {{10, 10}, 1},   // left/top edges are inclusive
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTopmost(boxes, c.pt), c.expected) << c.pt.x << "," << c.pt.y;
}

TEST(LabelHost, TransparentLabelWithoutCaptionTakesTheHitAndHiddenOnesDoNot)
{
    LabelHost host; // no window: places are twips at the screen's scale
    Label bottom, hotSpot, cover;
    bottom.Move(0, 0, 3000, 3000);
    hotSpot.Move(600, 600, 600, 600);
    hotSpot.SetBackStyle(BackStyle::Transparent);
    cover.Move(0, 0, 3000, 3000);
    cover.SetVisible(false);
    host.AddLabel(bottom);
    host.AddLabel(hotSpot);
    host.AddLabel(cover);

    RECT hs = hotSpot.ClientRect();
    POINT inside{(hs.left + hs.right) / 2, (hs.top + hs.bottom) / 2};
    EXPECT_EQ(host.LabelAt(inside), &hotSpot);
    cover.SetVisible(true);
    EXPECT_EQ(host.LabelAt(inside), &cover);
    cover.SetVisible(false);
    hotSpot.SetVisible(false);
    EXPECT_EQ(host.LabelAt(inside), &bottom);
}

TEST(LabelHost, ALabelThatGoesAwayLeavesTheStack)
{
    LabelHost host;
    Label keep;
    keep.Move(0, 0, 1500, 1500);
    host.AddLabel(keep);
    {
        Label gone;
        gone.Move(0, 0, 1500, 1500);
        host.AddLabel(gone);
    }
    EXPECT_EQ(host.LabelAt(POINT{5, 5}), &keep);
}

TEST(WrapLines, BreaksAtCrLfAtBlanksAndInsideLongWords)
{
    auto oneEach = [](std::wstring_view s) { return static_cast<int>(s.size()); };
    struct Case { const wchar_t* text; int width; std::vector<std::wstring> lines; } cases[] = {
        {L"abc", 10, {L"abc"}},
        {L"ab\r\ncd", 10, {L"ab", L"cd"}},
        {L"ab\r\n\r\ncd", 10, {L"ab", L"", L"cd"}},
        {L"aaa bbb ccc", 7, {L"aaa bbb", L"ccc"}},
        {L"未保存のアイコンをすべて", 5, {L"未保存のア", L"イコンをす", L"べて"}},
        {L"abc", 0, {L"a", L"b", L"c"}}, // narrower than a character: one per line, no endless loop
        {L"", 10, {L""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapLines(c.text, c.width, oneEach), c.lines) << testing::PrintToString(std::wstring(c.text));
}

// What a caption leaves on a white 120 x 20 pixel surface, as bytes.
static std::string PaintedCaption(const std::wstring& caption)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 20);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 120, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Label label;
    label.Move(0, 0, 1800, 300);
    label.SetBackStyle(BackStyle::Transparent);
    label.SetCaption(caption);
    label.Paint(dc);
    SelectObject(dc, old);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 120, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::string bits(120 * 20 * 4, '\0');
    GetDIBits(dc, bitmap, 0, 20, bits.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return bits;
}

TEST(Label, ACaptionOutsideTheCodePageIsPaintedAsItIsNotAsQuestionMarks)
{
    // Hangul has no place in code page 932: through the code page it would come out as "??".
    const std::string hangul = PaintedCaption(L"카페"), marks = PaintedCaption(L"??"), blank = PaintedCaption(L"");
    EXPECT_NE(hangul, blank);
    EXPECT_NE(hangul, marks);
}

// Real forms under the display: label clicks by stacking order, background mouse events, twips placement,
// the persistent image of a picture box and unloading.
#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Form.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {

// Shows a real form before each test, sends it window messages or calls its methods, and compares
// the outcome with what the form recorded. The handlers append their names to events, while
// formDowns keeps the mouse data the form itself received and unloads counts the runs of
// Form_Unload. Because messages are sent and not posted, the records are complete as soon as the
// call returns.
class TestForm : public Form {
public:
    TestForm() : Form(FormOptions{L"テスト", 4200, 4305, 1500, 1500, false, 0, kCaptionText}) {}
    // Unloads here and leaves nothing to the base destructor, where a virtual call would no longer
    // reach this class's Form_Unload and the labels would already be destroyed.
    ~TestForm() override { Unload(); }

    Label lblUnder{L"lblUnder"};
    Label lblTop{L"lblTop"};
    PictureBox picBox;
    std::vector<std::wstring> events;
    std::vector<MouseEvent> formDowns;
    int unloads = 0;

protected:
    void CreateControls() override
    {
        // In twips this label covers 600 to 2100 both ways and lblTop 1200 to 2700, so they share
        // the square from 1200 to 2100.
        lblUnder.Move(600, 600, 1500, 1500);
        lblUnder.SetCaption(L"下");
        lblTop.Move(1200, 1200, 1500, 1500);
        lblTop.SetBackStyle(BackStyle::Transparent); // no caption: a hot spot
        lblUnder.Click = [this] { events.push_back(L"lblUnder_Click"); };
        lblTop.Click = [this] { events.push_back(L"lblTop_Click"); };
        lblTop.MouseDown = [this](const MouseEvent&) { events.push_back(L"lblTop_MouseDown"); };
        // The order matters: the label added later lies on top.
        AddLabel(lblUnder);
        AddLabel(lblTop);
        picBox.Create(*this, Place{300, 3000, 615, 615}, BoxBorder::None);
    }
    void Form_MouseDown(const MouseEvent& e) override { formDowns.push_back(e); }
    void Form_Click() override { events.push_back(L"Form_Click"); }
    void Form_Unload() override { ++unloads; }
};

// Takes client pixels. The button flag is set for the press and absent from the release, as in a
// real click, where the button is already up by then.
void ClickAt(HWND hwnd, POINT client)
{
    LPARAM lp = MAKELPARAM(client.x, client.y);
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, lp);
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, lp);
}

class FormTest : public testing::Test {
protected:
    void SetUp() override
    {
        form.Show();
        // Handles what showing the form has queued, so that it cannot mix with the test's own
        // messages.
        DoEventsOnce();
    }
    static void DoEventsOnce()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    TestForm form;
};

} // namespace

TEST_F(FormTest, ClickInTheOverlapReachesOnlyTheTopLabel)
{
    RECT top = form.lblTop.ScreenRect(), under = form.lblUnder.ScreenRect();
    // A point inside both labels, found from their places on the screen.
    POINT pt{(std::max(top.left, under.left) + std::min(top.right, under.right)) / 2,
             (std::max(top.top, under.top) + std::min(top.bottom, under.bottom)) / 2};
    // ScreenRect gives screen coordinates, but mouse messages carry client ones.
    ScreenToClient(form.hWnd(), &pt);
    ClickAt(form.hWnd(), pt);
    // The press is recorded before the click, and a transparent label without a caption still
    // catches both.
    EXPECT_EQ(form.events, (std::vector<std::wstring>{L"lblTop_MouseDown", L"lblTop_Click"}));
    EXPECT_TRUE(form.formDowns.empty());

    form.events.clear();
    // A hidden label must let the click through to the one below, which has no MouseDown handler
    // and so records the click alone.
    form.lblTop.SetVisible(false);
    ClickAt(form.hWnd(), pt);
    EXPECT_EQ(form.events, (std::vector<std::wstring>{L"lblUnder_Click"}));
}

TEST_F(FormTest, ClickOutsideAllLabelsReachesTheFormInTwips)
{
    POINT pt{5, 7}; // pixels, above and left of every label
    ClickAt(form.hWnd(), pt);
    EXPECT_EQ(form.events, (std::vector<std::wstring>{L"Form_Click"}));
    ASSERT_EQ(form.formDowns.size(), 1u);
    EXPECT_EQ(form.formDowns[0].button, vbLeftButton);
    // At 96 DPI a pixel is 15 twips, so the point (5, 7) arrives as (75, 105).
    EXPECT_FLOAT_EQ(form.formDowns[0].x, 5 * TwipsPerPixelX());
    EXPECT_FLOAT_EQ(form.formDowns[0].y, 7 * TwipsPerPixelY());
}

TEST_F(FormTest, ChildAndFormArePlacedInTwips)
{
    RECT rc{};
    GetWindowRect(form.picBox.hWnd(), &rc);
    // Two points are converted at once: the rectangle's upper left and lower right corners.
    MapWindowPoints(HWND_DESKTOP, form.hWnd(), reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, TwipsToPixelsX(300));
    EXPECT_EQ(rc.top, TwipsToPixelsY(3000));
    // Both edges are converted and then subtracted, so the width follows the rounding of the edges
    // and may differ by a pixel from 615 twips converted alone.
    EXPECT_EQ(rc.right - rc.left, TwipsToPixelsX(300 + 615) - TwipsToPixelsX(300));
    // The position is read back from whole pixels, not from the twips that were asked for.
    EXPECT_FLOAT_EQ(form.picBox.Left(), PixelsToTwipsX(rc.left));

    form.Move(3000, 2250);
    GetWindowRect(form.hWnd(), &rc);
    EXPECT_EQ(rc.left, TwipsToPixelsX(3000));
    EXPECT_EQ(rc.top, TwipsToPixelsY(2250));
    EXPECT_FLOAT_EQ(form.Left(), PixelsToTwipsX(rc.left));
}

TEST_F(FormTest, ImageCopyDoesNotChangeWithLaterDrawing)
{
    PictureBox& pic = form.picBox;
    pic.SetBackColor(Color::Rgb(255, 255, 255));
    pic.SetAutoRedraw(true);
    RECT square{0, 0, 8, 8};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(pic.hDC(), &square, red);
    // Taken between the two fills, so it must stay red when the same square turns blue.
    PicturePtr first = pic.Image();
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(pic.hDC(), &square, blue);
    PicturePtr second = pic.Image();
    DeleteObject(red);
    DeleteObject(blue);

    auto pixel = [](const PicturePtr& p, int x, int y) {
        const BitmapHandle bitmap = p->MakeBitmap();
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, bitmap.get());
        COLORREF c = GetPixel(mem, x, y);
        // The bitmap has to be deselected before it can be deleted, and before its device context
        // goes.
        SelectObject(mem, old);
        DeleteDC(mem);
        return c;
    };
    EXPECT_EQ(pixel(first, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(pixel(second, 2, 2), RGB(0, 0, 255));
    // Outside the 8 by 8 square the copy shows the background colour.
    EXPECT_EQ(pixel(first, 20, 20), RGB(255, 255, 255));
    EXPECT_EQ(first->Width(), pic.ClientSize().cx);

    pic.SetPicture(nullptr); // clears the box to its background colour
    EXPECT_EQ(pixel(pic.Image(), 2, 2), RGB(255, 255, 255));
}

TEST_F(FormTest, LabelInsideAPictureBoxFollowsItsScale)
{
    PictureBox& pic = form.picBox;
    Label bar;
    pic.AddLabel(bar);
    pic.SetScaleWidth(4);
    bar.Move(0, 0, 2, 615);
    // The box is 4 units wide, whatever its pixels, so a label of 2 units covers half of it.
    EXPECT_EQ(bar.ClientRect().right, std::lround(pic.ClientSize().cx / 2.0));
    bar.SetWidth(5); // beyond the box: wider than it, clipped when painted
    EXPECT_GT(bar.ClientRect().right, pic.ClientSize().cx);
    try {
        // Label positions are fractions of the scale width, so 0 has no meaning and must be
        // refused without replacing the 4.
        pic.SetScaleWidth(0);
        FAIL() << "a scale width of 0 was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), errInvalidArgument);
    }
    pic.Refresh(); // the earlier scale still holds and paints
    EXPECT_EQ(pic.ScaleWidth(), 4);
}

TEST_F(FormTest, UnloadRunsFormUnloadOnceAndCloseUnloads)
{
    // Kept from before the unload, to ask the system itself whether that window is gone.
    HWND hwnd = form.hWnd();
    form.Unload();
    // A second call on an unloaded form does nothing, so the count stays at 1.
    form.Unload();
    EXPECT_EQ(form.unloads, 1);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(form.IsLoaded());

    // An unloaded form can be shown again; it gets a window anew, and closing that one brings the
    // count to 2.
    form.Show();
    SendMessageA(form.hWnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form.unloads, 2);
    EXPECT_FALSE(form.IsLoaded());
}

TEST_F(FormTest, SetFocusOnAHiddenFormIsRefused)
{
    form.Hide();
    // The refusal must come as an Error; a silent return would reach FAIL.
    try {
        form.SetFocus();
        FAIL() << "focus given to a hidden form";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), errInvalidArgument);
    }
}

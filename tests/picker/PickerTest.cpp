// The icon picker on a host window of the tests, which stands in for the main window: its pages over small
// icon libraries, choosing by the mouse, the three commands and the state kept between uses.
#include "picker/uctlIcon.h"
#include "platform/App.h"
#include "platform/Form.h"
#include "platform/Handle.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/Mouse.h"
#include "support/Pixels.h"
#include "support/Pump.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using testsupport::CentreOf;
using testsupport::ClickScreen;
using testsupport::Pump;
using testsupport::WindowCentre;

namespace {

// The icon that a picture shows, by the colour the tests' libraries give icon k (red 10 + 10 k, green
// 250 - 10 k); -1 for no picture or another colour.
int IconShown(const PicturePtr& picture)
{
    if (!picture || picture->GetKind() != Picture::Kind::Bitmap)
        return -1;
    const BitmapHandle bitmap = picture->MakeBitmap();
    MemoryDc dc(CreateCompatibleDC(nullptr));
    ScopedSelect select(dc.get(), bitmap.get());
    const COLORREF c = GetPixel(dc.get(), 16, 16);
    const int k = (GetRValue(c) - 10) / 10;
    const bool ours = GetRValue(c) == 10 + 10 * k && GetGValue(c) == 250 - 10 * k && GetBValue(c) == 77;
    return ours && k >= 0 ? k : -1;
}

// A library of the tests by its name: the count of its icons, and "gap" and a number it counts but gives no
// icon for.
std::wstring Library(const std::wstring& name) { return ProgramFolder() + L"\\icons" + name + L".dll"; }

// Replaces the path of the icon library, so that a test decides how many icons the picker finds.
class TestPicker : public picker::uctlIcon {
public:
    // Must be set before the picker is created. Host does so in its constructor, which runs ahead
    // of CreateControls.
    std::wstring library;

protected:
    std::wstring IconLibraryPath() const override { return library; }
};

// The main window's side: it records every call of SetIcon and every IconSet with the close mode it read.
class Host : public Form {
public:
    explicit Host(const std::wstring& library)
        : Form(FormOptions{L"picker", 6000, 6000, 1500, 1500, false, 0, kButtonFace})
    {
        picker.library = Library(library);
    }
    ~Host() override { Unload(); }

    // Holds its own copies, because HostSetIcon receives its arguments by reference and the tests
    // read them after the call has returned.
    struct SetIconCall {
        int16_t index;
        int16_t icon;
        PicturePtr picture;
    };
    TestPicker picker;
    std::vector<SetIconCall> setIcons;
    // One list for both callbacks, so that their order can be compared as well as their number.
    std::vector<std::wstring> events;

protected:
    void CreateControls() override
    {
        // Both handlers are in place before Create, so a call made during the set-up would be
        // recorded too.
        picker.HostSetIcon = [this](const int16_t& iIndex, const int16_t& iIcon, const PicturePtr& pIcon) {
            setIcons.push_back({iIndex, iIcon, pIcon});
            events.push_back(L"SetIcon");
            return true;
        };
        // The mode is read inside the handler, so the text shows what a host sees at that moment:
        // "IconSet 0" after Set, "IconSet 2" after Cancel.
        picker.IconSet = [this] { events.push_back(L"IconSet " + std::to_wstring(picker.UnloadMode())); };
        picker.Create(*this, Place{300, 300, 4200, 4305}, false);
    }
};

class Picker : public testing::Test {
protected:
    Host& Open(int icons) { return Open(std::to_wstring(icons)); }
    Host& Open(const std::wstring& library)
    {
        host = std::make_unique<Host>(library);
        host->Show();
        host->picker.SetVisible(true);
        Pump();
        return *host;
    }
    void ClickBox(int box, int clicks = 1) { ClickScreen(WindowCentre(host->picker.picIcon[box].hWnd()), clicks); }
    void ClickLabel(const Label& label) { ClickScreen(CentreOf(label.ScreenRect())); }
    void ScrollTo(int16_t page)
    {
        host->picker.hscScroll.SetValue(page);
        Pump();
    }
    void TearDown() override
    {
        host.reset();
        Pump();
    }
    std::unique_ptr<Host> host;
};

TEST(PickerPages, CountIsTheNearestWholeNumberToTheIconsOver15PlusOne)
{
    // The cases sit on both sides of each rounding step: 22 / 15 = 1.47 rounds to 1 and gives 2
    // pages, 23 / 15 = 1.53 rounds to 2 and gives 3. The last page can therefore be wholly empty,
    // as with 15 icons.
    const struct {
        int16_t icons, pages;
    } cases[] = {{0, 1}, {7, 1}, {8, 2}, {15, 2}, {22, 2}, {23, 3}, {30, 3}, {37, 3}, {38, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(picker::uctlIcon::PageCount(c.icons), c.pages) << c.icons << " icons";
}

// Every page of each small library: the counter, the icons in the first boxes, the rest empty and disabled. A
// number that the library counts but gives no icon for leaves its own box empty, and the later icons follow.
TEST_F(Picker, PagesShowTheirIconsAndEmptyDisabledBoxesAfterTheLast)
{
    const struct {
        const wchar_t* library;
        int icons;
        int16_t pages;
        int gap; // -1: none
    } libraries[] = {{L"15", 15, 2, -1}, {L"22", 22, 2, -1}, {L"23", 23, 3, -1}, {L"20gap4", 20, 2, 4}};
    for (const auto& lib : libraries) {
        SCOPED_TRACE(ToAnsi(lib.library));
        ASSERT_EQ(reinterpret_cast<INT_PTR>(ExtractIconW(Instance(), Library(lib.library).c_str(), UINT_MAX)),
                  lib.icons);
        picker::uctlIcon& p = Open(lib.library).picker;
        EXPECT_EQ(p.imlIconList.Count(), lib.icons);
        EXPECT_EQ(p.lblPage.Caption(), L"1/" + std::to_wstring(lib.pages));
        EXPECT_EQ(p.hscScroll.Min(), 0);
        EXPECT_EQ(p.hscScroll.Max(), lib.pages - 1);
        for (int16_t page = 0; page < lib.pages; ++page) {
            ScrollTo(page);
            EXPECT_EQ(p.lblPage.Caption(), std::to_wstring(page + 1) + L"/" + std::to_wstring(lib.pages));
            for (int i = 0; i < picker::uctlIcon::kBoxes; ++i) {
                const int icon = page * 15 + i;
                const bool counted = icon < lib.icons;
                const bool shown = counted && icon != lib.gap;
                EXPECT_EQ(IconShown(p.picIcon[i].GetPicture()), shown ? icon : -1) << "page " << page << " box " << i;
                EXPECT_EQ(p.picIcon[i].Enabled(), counted) << "page " << page << " box " << i;
            }
        }
    }
}

// A point of the picker's own background, beside every label and box.
constexpr POINT kBackground{3, 3};

// The favorite's name, the counter and "設定" can be seen on the background the picker has under the prefix's own
// colours.
TEST_F(Picker, ItsWordsShowOnItsBackground)
{
    picker::uctlIcon& p = Open(15).picker;
    p.SetFavoritName(L"お気に入りの名前");
    Pump();
    const COLORREF back = testsupport::PixelAt(p.hWnd(), kBackground);
    for (const Label* label : {&p.lblFavoriteName, &p.lblPage, &p.lblSet}) {
        SCOPED_TRACE(ToAnsi(label->Caption()));
        EXPECT_GT(testsupport::PixelsUnlike(p.hWnd(), label->ClientRect(), back), 0);
    }
}

// The caption-text colour stays the background where the window-text words show on it; where the two are alike,
// the window colour takes its place.
TEST_F(Picker, TheBackgroundIsTheCaptionTextColourUnlessTheWordsWouldNotShowOnIt)
{
    for (const testsupport::CaptionScheme& c : testsupport::kCaptionSchemes) {
        SCOPED_TRACE(testing::Message() << "caption-text colour " << std::hex << c.caption);
        const testsupport::SystemColors scheme = c.Apply();
        picker::uctlIcon& p = Open(15).picker;
        EXPECT_EQ(testsupport::PixelAt(p.hWnd(), kBackground), c.background);
        host.reset();
    }
}

TEST_F(Picker, ALibraryWithoutIconsGivesOneEmptyPageAndSetHandsIconZeroWithoutAPicture)
{
    Host& h = Open(0);
    picker::uctlIcon& p = h.picker;
    EXPECT_EQ(p.lblPage.Caption(), L"1/1");
    for (const PictureBox& box : p.picIcon) {
        EXPECT_EQ(box.GetPicture(), nullptr);
        EXPECT_FALSE(box.Enabled());
    }
    EXPECT_EQ(p.picSelect.GetPicture(), nullptr);
    // Set still completes with nothing to choose: the number falls back to 0 and the picture is
    // null, so a host must accept a null picture.
    ClickLabel(p.lblSet);
    ASSERT_EQ(h.setIcons.size(), 1u);
    EXPECT_EQ(h.setIcons[0].icon, 0);
    EXPECT_EQ(h.setIcons[0].picture, nullptr);
    EXPECT_EQ(h.events, (std::vector<std::wstring>{L"SetIcon", L"IconSet 0"}));
}

TEST_F(Picker, AChoiceStaysWhileScrollingAndTheNumberCountsTheBoxOnItsPage)
{
    Host& h = Open(22);
    picker::uctlIcon& p = h.picker;
    ClickBox(3);
    ScrollTo(1);
    EXPECT_EQ(IconShown(p.picSelect.GetPicture()), 3);
    EXPECT_EQ(p.SelectIcon(), 3);
    // Leaving the page and coming back makes the page be filled again with the choice already
    // made. Set must still hand icon 3, not the icon in box 3 of the page in view, which would be
    // 18.
    ScrollTo(0);
    ScrollTo(1);
    ClickLabel(p.lblSet);
    ASSERT_EQ(h.setIcons.size(), 1u);
    EXPECT_EQ(h.setIcons[0].icon, 3);
    EXPECT_EQ(IconShown(h.setIcons[0].picture), 3);

    ClickBox(2); // on the second page
    // Page 1 times 15 boxes plus box 2 gives 17.
    EXPECT_EQ(p.SelectIcon(), 17);
    EXPECT_EQ(IconShown(p.picSelect.GetPicture()), 17);
}

TEST_F(Picker, TheThirdRowChoosesTenElevenThirteenTwelveFourteenFromLeftToRight)
{
    Host& h = Open(23);
    picker::uctlIcon& p = h.picker;
    // The boxes' places on the screen, left to right along the third row (and their order as drawn).
    std::vector<HWND> row;
    for (int i = 10; i < 15; ++i)
        row.push_back(p.picIcon[i].hWnd());
    // Sorted by place on the screen because the order of the array is not the order from left to
    // right: box 13 stands before box 12.
    std::sort(row.begin(), row.end(), [](HWND a, HWND b) { return WindowCentre(a).x < WindowCentre(b).x; });
    // On the first page a box and its icon have the same number, so this is also the order of the
    // boxes.
    const int expected[] = {10, 11, 13, 12, 14};
    for (size_t place = 0; place < row.size(); ++place) {
        ClickScreen(WindowCentre(row[place]));
        EXPECT_EQ(p.SelectIcon(), expected[place]) << "place " << place;
        EXPECT_EQ(IconShown(p.picSelect.GetPicture()), expected[place]) << "place " << place;
    }
}

TEST_F(Picker, AClickOnADisabledBoxKeepsTheChoice)
{
    Host& h = Open(22);
    picker::uctlIcon& p = h.picker;
    ClickBox(4);
    ScrollTo(1);
    // Icon 25 would belong here, past the last of 22. Were the box enabled, the click below would
    // test something else, so the test stops.
    ASSERT_FALSE(p.picIcon[10].Enabled());
    ClickBox(10);
    EXPECT_EQ(p.SelectIcon(), 4);
    EXPECT_EQ(IconShown(p.picSelect.GetPicture()), 4);
    EXPECT_TRUE(h.events.empty());
}

TEST_F(Picker, ADoubleClickHandsTheDoubleClickedIconThenRaisesIconSetOnce)
{
    Host& h = Open(23);
    // The picker gives this index back in SetIcon, which tells the host which favorite the icon is
    // for.
    h.picker.ChangeIndex(5);
    // Box 7 differs from the icon 0 chosen at the start, so the result shows that the double click
    // also moved the choice.
    ClickBox(7, 2);
    ASSERT_EQ(h.setIcons.size(), 1u);
    EXPECT_EQ(h.setIcons[0].index, 5);
    EXPECT_EQ(h.setIcons[0].icon, 7);
    EXPECT_EQ(IconShown(h.setIcons[0].picture), 7);
    // The handler ran inside the command and read the mode it had just stored.
    EXPECT_EQ(h.events, (std::vector<std::wstring>{L"SetIcon", L"IconSet 0"}));
}

TEST_F(Picker, SetBeforeAnyClickHandsIconZero)
{
    Host& h = Open(23);
    EXPECT_EQ(IconShown(h.picker.picSelect.GetPicture()), 0);
    ClickLabel(h.picker.lblSet);
    ASSERT_EQ(h.setIcons.size(), 1u);
    EXPECT_EQ(h.setIcons[0].icon, 0);
    EXPECT_EQ(IconShown(h.setIcons[0].picture), 0);
    EXPECT_EQ(h.picker.UnloadMode(), picker::kModeSet);
}

TEST_F(Picker, OtherAndCancelHandNoIconAndLeaveTheirCloseModes)
{
    const struct {
        // A pointer to member rather than a reference, because every round opens a new picker and
        // the label must be looked up in that one.
        Label picker::uctlIcon::*hotSpot;
        int16_t mode;
    } commands[] = {{&picker::uctlIcon::lblOther, 1}, {&picker::uctlIcon::lblCancel, 2}};
    for (const auto& c : commands) {
        Host& h = Open(15);
        // A choice is made first, to show that these commands hand over nothing even when an icon
        // has been picked.
        ClickBox(2);
        ClickLabel(h.picker.*c.hotSpot);
        EXPECT_TRUE(h.setIcons.empty());
        EXPECT_EQ(h.events, std::vector<std::wstring>{L"IconSet " + std::to_wstring(c.mode)});
        EXPECT_EQ(h.picker.UnloadMode(), c.mode);
    }
}

TEST_F(Picker, ASecondUseFindsThePageAndChoiceOfTheFirstWithTheNewFavorite)
{
    Host& h = Open(23);
    picker::uctlIcon& p = h.picker;
    // Two different pictures, so that the comparison with picBefore can tell the second use from
    // the first.
    const PicturePtr first = p.imlIconList.Picture(L"20_"), second = p.imlIconList.Picture(L"21_");

    p.ChangeIndex(4);
    p.SetBeforeIcon(first);
    p.SetFavoritName(L"Café 카페");
    ScrollTo(1);
    ClickBox(2);
    ClickLabel(p.lblSet);
    p.SetVisible(false); // as the main window does after IconSet
    Pump();
    Sleep(GetDoubleClickTime() + 50); // the next use's clicks are no double click with this one

    p.ChangeIndex(9);
    p.SetBeforeIcon(second);
    p.SetFavoritName(L"二つ目");
    p.SetVisible(true);
    Pump();
    // Hiding the picker keeps its page and choice; the index, the earlier icon and the name are
    // what the host sets anew for each use.
    EXPECT_EQ(p.hscScroll.Value(), 1);
    EXPECT_EQ(p.lblPage.Caption(), L"2/3");
    EXPECT_EQ(IconShown(p.picIcon[0].GetPicture()), 15);
    EXPECT_EQ(IconShown(p.picSelect.GetPicture()), 17);
    EXPECT_EQ(p.picBefore.GetPicture(), second);
    EXPECT_EQ(p.lblFavoriteName.Caption(), L"二つ目");
    // No box is clicked in this use, so icon 17 comes from the first one, now with index 9.
    ClickLabel(p.lblSet);
    ASSERT_EQ(h.setIcons.size(), 2u);
    EXPECT_EQ(h.setIcons[0].index, 4);
    EXPECT_EQ(h.setIcons[0].icon, 17);
    EXPECT_EQ(h.setIcons[1].index, 9);
    EXPECT_EQ(h.setIcons[1].icon, 17);
}

TEST_F(Picker, AStoreThatCannotBeMadeIsReportedOnceAndTheRestOfTheSetUpSkipped)
{
    // A file where the temporary folder belongs makes the picker's own store fail.
    const std::wstring temp = ProgramFolder() + L"\\Temp";
    RemoveDirectoryW(temp.c_str()); // only an empty folder goes
    ASSERT_EQ(GetFileAttributesW(temp.c_str()), INVALID_FILE_ATTRIBUTES) << "the program's Temp folder is not empty";
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The file was opened without sharing, so it could not be deleted at the end while this handle
    // stayed open.
    CloseHandle(file);
    // Deletes the file on every way out of the test, a failed ASSERT included, so that it does not
    // block the folder for later tests. The path is a reference, so the string must be declared
    // before this object.
    struct Removal {
        const std::wstring& path;
        ~Removal() { DeleteFileW(path.c_str()); }
    } removal{temp};
    const std::string report = "frmIcons - UserControl_Initialize";
    // The log may already hold such reports, so the test compares the growth and not the total.
    const size_t before = testsupport::Occurrences(testsupport::DebugLogBytes(), report);

    picker::uctlIcon& p = Open(23).picker;
    EXPECT_EQ(testsupport::Occurrences(testsupport::DebugLogBytes(), report), before + 1);
    EXPECT_EQ(p.imlIconList.Count(), 0);
    // "0/0" marks a set-up that stopped early; a library that loads but has no icons shows "1/1".
    EXPECT_EQ(p.lblPage.Caption(), L"0/0");
}

} // namespace

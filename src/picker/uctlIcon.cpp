// The picker's controls and their places, its initialisation and termination, and the members the main window uses.
#include "picker/uctlIcon.h"

#include "diagnostics/Common.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Int16.h"
#include "platform/Resources.h"
#include "platform/Twips.h"
#include "resources/resource.h"

#include <windows.h>

using namespace platform;

namespace picker {

namespace {

// Lays out a fifteen-box icon picker, fills it from an icon library and wires its mouse events to
// the commands. Create clears the state of an earlier use, has the base make the window, then runs
// the initialisation, which loads the icons into imlIconList once; after that a page turn only
// looks pictures up by number. The scroll bar's value is the page shown, and together with a box's
// index it gives m_iSelectIcon. Hot spots and the double click end in the cmd handlers, which
// store m_iUnloadMode and raise IconSet.
constexpr float kBoxSize = 615;
constexpr float kColumnLefts[] = {240, 840, 1440, 2040, 2640};
constexpr float kRowTops[] = {840, 1440, 2040};
// The column of each box: the third row shows 10, 11, 13, 12, 14 from left to right.
constexpr int kBoxColumn[uctlIcon::kBoxes] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 3, 2, 4};

void MakeCaption(Label& label, const std::wstring& caption, Place place, FontSpec font, Alignment alignment)
{
    label.Move(place.left, place.top, place.width, place.height);
    label.SetBackStyle(BackStyle::Transparent);
    label.SetAlignment(alignment);
    label.SetFont(std::move(font));
    label.SetCaption(caption);
}

void MakeHotSpot(Label& label, const std::wstring& caption, float left, HCURSOR hand)
{
    MakeCaption(label, caption, Place{left, 3480, 1095, 255}, FontSpec{L"ＭＳ ゴシック", 12.0f, false},
                Alignment::Center);
    label.SetBorder(LabelBorder::FixedSingle);
    label.SetMouseIcon(hand);
}

} // namespace

uctlIcon::uctlIcon() = default;
uctlIcon::~uctlIcon() = default;

// Dividing by 15.0 keeps the fraction: 7 icons give 1.47 and so 1 page, 8 give 1.53 and so 2, the
// second one empty. No icons still give 1, so the scroll bar's maximum never falls below 0 here.
int16_t uctlIcon::PageCount(int16_t iCount) { return RoundToInt16(iCount / 15.0 + 1); }

void uctlIcon::Create(Container& parent, Place place, bool visible)
{
    // A control made again (its window was loaded again) starts from nothing, as at its first creation.
    imlIconList.Clear();
    m_iPageNum = m_iChangeIndex = m_iSelectIcon = m_iUnloadMode = 0;
    SetBackColor(CaptionBackColor());
    UserControl::Create(parent, place, visible);
    UserControl_Initialize();
}

void uctlIcon::CreateControls()
{
    const HCURSOR hand = LoadCursorResource(IDC_HOTSPOT);
    const FontSpec small{L"ＭＳ ゴシック", 9.0f, false};

    MakeCaption(lblFavoriteName, L"", Place{240, 240, 3735, 495}, FontSpec{L"ＭＳ ゴシック", 9.0f, true},
                Alignment::Left);
    AddLabel(lblFavoriteName);

    for (int16_t i = 0; i < kBoxes; ++i) {
        PictureBox& box = picIcon[i];
        // Box 12 takes column 3 and row 12 / 5 = 2, so it stands at 2040, 2040, to the right of
        // box 13.
        box.Create(*this, Place{kColumnLefts[kBoxColumn[i]], kRowTops[i / 5], kBoxSize, kBoxSize});
        box.SetMouseIcon(hand);
        box.Click = [this, i] { picIcon_Click(i); };
        box.DblClick = [this, i] { picIcon_DblClick(i); };
    }

    MakeCaption(lblBefore, L"BEFORE", Place{3360, 840, 615, 255}, small, Alignment::Center);
    AddLabel(lblBefore);
    picBefore.Create(*this, Place{3360, 1080, kBoxSize, kBoxSize});
    MakeCaption(lblSelect, L"AFTER", Place{3360, 1800, 615, 255}, small, Alignment::Center);
    AddLabel(lblSelect);
    picSelect.Create(*this, Place{3360, 2040, kBoxSize, kBoxSize});

    MakeCaption(lblPage, L"0/0", Place{240, 2760, 3015, 255}, FontSpec{}, Alignment::Center);
    AddLabel(lblPage);
    hscScroll.Create(*this, Place{240, 3000, 3015, 255});
    hscScroll.SetMin(0);
    hscScroll.SetSmallChange(1);
    hscScroll.SetLargeChange(1);
    // Dragging the thumb raises Scroll and other moves raise Change; both draw the page, so pages
    // turn during the drag.
    hscScroll.Change = [this] { hscScroll_Change(); };
    hscScroll.Scroll = [this] { hscScroll_Scroll(); };

    MakeHotSpot(lblSet, L"設定", 240, hand);
    MakeHotSpot(lblOther, L"その他", 1440, hand);
    MakeHotSpot(lblCancel, L"ｷｬﾝｾﾙ", 2640, hand);
    lblSet.Click = [this] { lblSet_Click(); };
    lblOther.Click = [this] { lblOther_Click(); };
    lblCancel.Click = [this] { lblCancel_Click(); };
    AddLabel(lblSet);
    AddLabel(lblOther);
    AddLabel(lblCancel);

    // The commands' entry points: invisible, reached only through the hot spots and the double click.
    cmdSet.Create(*this, L"設定", Place{360, 4080, 1095, 495}, false, false);
    cmdCancel.Create(*this, L"キャンセル", Place{1440, 4080, 1095, 495}, false, false);
    cmdOther.Create(*this, L"その他", Place{2520, 4080, 1095, 495}, false, false);
    cmdSet.Click = [this] { cmdSet_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    cmdOther.Click = [this] { cmdOther_Click(); };

    // The scratch box lies outside the control's visible area and is never shown.
    picTemp.Create(*this, Place{5520, 2640, 480, 480}, BoxBorder::None, false);
}

// Needs m_oFavorites, which exists only from the start of UserControl_Initialize until
// UserControl_Terminate.
std::wstring uctlIcon::IconLibraryPath() const { return m_oFavorites->Shell32DLL(); }

void uctlIcon::UserControl_Initialize()
{
    try {
        m_oFavorites = std::make_unique<favorites::CFavorites_>();
        const std::wstring sPath = IconLibraryPath();
        const int16_t n = LoadIconList(sPath);
        m_iPageNum = PageCount(n);
        hscScroll.SetMax(Sub16(m_iPageNum, 1));
        hscScroll.SetValue(0);
        // Drawn explicitly, as SetValue raises Change only when the value moves, which it does not
        // for a bar already at 0.
        ShowIconPage(0);
        lblPage.SetCaption(L"1/" + std::to_wstring(m_iPageNum));
        m_iSelectIcon = 0;
        // Copies box 0's picture into the AFTER box, so the page must already be shown.
        picIcon_Click(0);
    } catch (...) {
        diagnostics::ReportError(L"frmIcons - UserControl_Initialize", L"");
    }
}

void uctlIcon::UserControl_Terminate() { m_oFavorites.reset(); }

void uctlIcon::OnDestroyed() { UserControl_Terminate(); }

// For comparison only: the set command hands over the picture in picSelect.
void uctlIcon::SetBeforeIcon(const PicturePtr& pIcon) { picBefore.SetPicture(pIcon); }

void uctlIcon::SetFavoritName(const std::wstring& sName) { lblFavoriteName.SetCaption(sName); }

} // namespace picker

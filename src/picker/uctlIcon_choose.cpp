// The picker's icon list and pages, the scroll bar, choosing an icon and the three commands.
#include "picker/uctlIcon.h"

#include "diagnostics/Common.h"
#include "platform/App.h"
#include "platform/Int16.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <array>

using namespace platform;

namespace picker {

namespace {

// The image key of an icon: its number in decimal and "_".
std::wstring IconKey(int16_t iIcon) { return std::to_wstring(iIcon) + L"_"; }

// Icons are extracted a page at a time: the library is opened once per batch instead of once per icon.
constexpr int16_t kBatch = 15;

// Up to kBatch icons from number `first` on, each owned; an icon the library does not give stays empty.
[[nodiscard]] std::array<IconHandle, kBatch> ExtractBatch(const std::wstring& sPath, int16_t first, int16_t count)
{
    std::array<HICON, kBatch> raw{};
    // The resource ids are asked for too: without them Wine fills in the first handle only.
    std::array<UINT, kBatch> ids{};
    const int size = GetSystemMetrics(SM_CXICON); // the size ExtractIcon gives
    PrivateExtractIconsW(sPath.c_str(), first, size, size, raw.data(), ids.data(), static_cast<UINT>(count), 0);
    std::array<IconHandle, kBatch> icons;
    for (int16_t j = 0; j < count; ++j)
        icons[j].reset(raw[j]);
    return icons;
}

} // namespace

int16_t uctlIcon::LoadIconList(const std::wstring& sPath)
{
    int16_t k = 0;
    try {
        // The count comes back in place of a handle; more than 16 bits of it fails here.
        const auto reported = reinterpret_cast<INT_PTR>(ExtractIconW(platform::Instance(), sPath.c_str(), UINT_MAX));
        const int16_t n = ToInt16(reported);
        while (k < n) {
            std::array<IconHandle, kBatch> icons = ExtractBatch(sPath, k, std::min<int16_t>(kBatch, Sub16(n, k)));
            for (IconHandle& icon : icons) {
                if (k >= n)
                    return k;
                picTemp.SetAutoRedraw(true);
                // A number that yields no icon still gets its image, the bare scratch box, so that its box shows
                // nothing and every later icon keeps its number, its page and its place in the count.
                if (icon)
                    DrawIcon(picTemp.hDC(), 0, 0, icon.get());
                picTemp.SetAutoRedraw(false);
                picTemp.Refresh();
                imlIconList.Add(IconKey(k), picTemp.Image());
                icon.reset(); // each handle goes as soon as it is drawn
                picTemp.SetPicture(nullptr);
                k = Add16(k, 1);
            }
        }
        return k;
    } catch (...) {
        picTemp.SetAutoRedraw(false);
        return 0;
    }
}

void uctlIcon::ShowIconPage(const int16_t& iPage)
{
    int16_t i = 0;
    try {
        const int16_t first = Mul16(iPage, kBoxes);
        for (; i < kBoxes; ++i) {
            // A key the list does not hold fails the lookup, which ends the page.
            PicturePtr picture = imlIconList.Picture(IconKey(Add16(first, i)));
            picIcon[i].SetPicture(std::move(picture));
            picIcon[i].SetEnabled(true);
        }
    } catch (...) {
        for (; i < kBoxes; ++i) {
            picIcon[i].SetPicture(nullptr);
            picIcon[i].SetEnabled(false);
        }
    }
}

void uctlIcon::hscScroll_Change() { hscScroll_Scroll(); }

void uctlIcon::hscScroll_Scroll()
{
    try {
        const int16_t v = hscScroll.Value();
        ShowIconPage(v);
        lblPage.SetCaption(std::to_wstring(Add16(v, 1)) + L"/" + std::to_wstring(m_iPageNum));
    } catch (...) {
    }
}

void uctlIcon::picIcon_Click(int16_t index)
{
    try {
        picSelect.SetPicture(picIcon.at(static_cast<size_t>(index)).GetPicture());
        m_iSelectIcon = Add16(Mul16(hscScroll.Value(), kBoxes), index);
    } catch (...) {
        diagnostics::ReportError(L"frmIcons - picIcon_Click", L"");
    }
}

void uctlIcon::picIcon_DblClick(int16_t index)
{
    try {
        picIcon_Click(index);
        cmdSet_Click();
    } catch (...) {
        diagnostics::ReportError(L"frmIcons - picIcon_DblClick", L"");
    }
}

void uctlIcon::lblSet_Click() { cmdSet_Click(); }
void uctlIcon::lblOther_Click() { cmdOther_Click(); }
void uctlIcon::lblCancel_Click() { cmdCancel_Click(); }

void uctlIcon::RaiseIconSet()
{
    if (IconSet)
        IconSet();
}

void uctlIcon::cmdSet_Click()
{
    try {
        if (HostSetIcon)
            (void)HostSetIcon(m_iChangeIndex, m_iSelectIcon, picSelect.GetPicture());
        m_iUnloadMode = kModeSet;
        RaiseIconSet();
    } catch (...) {
    }
}

void uctlIcon::cmdOther_Click()
{
    try {
        m_iUnloadMode = kModeOther;
        RaiseIconSet();
    } catch (...) {
    }
}

void uctlIcon::cmdCancel_Click()
{
    m_iUnloadMode = kModeCancel;
    RaiseIconSet();
}

} // namespace picker

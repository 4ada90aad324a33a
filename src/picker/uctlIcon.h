// The icon picker: every icon of the icon library, fifteen a page, chosen by click and handed to the main window.
#pragma once

#include "favorites/CFavorites_.h"
#include "platform/Controls.h"
#include "platform/ImageList.h"
#include "platform/Label.h"
#include "platform/Picture.h"
#include "platform/PictureBox.h"
#include "platform/UserControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace picker {

// Close modes of the last command, read from UnloadMode after IconSet.
enum CloseMode : int16_t { kModeSet = 0, kModeOther = 1, kModeCancel = 2 };

class uctlIcon : public platform::UserControl {
public:
    static constexpr int kBoxes = 15;

    uctlIcon();
    ~uctlIcon() override;

    // Creates the control (hidden unless asked) and runs its initialisation: the icons are extracted once, here.
    void Create(platform::Container& parent, platform::Place place, bool visible = false);

    // The members through which the main window drives a use.
    [[nodiscard]] int16_t UnloadMode() const noexcept { return m_iUnloadMode; }
    void ChangeIndex(const int16_t& iIndex) noexcept { m_iChangeIndex = iIndex; }
    void SetBeforeIcon(const platform::PicturePtr& pIcon);
    void SetFavoritName(const std::wstring& sName);

    // The main window's SetIcon, which the set command calls with the favorite's index, the chosen icon's
    // number and the AFTER picture; its result plays no part. The main window sets it when it creates the picker.
    std::function<bool(const int16_t& iIndex, const int16_t& iIcon, const platform::PicturePtr& pIcon)> HostSetIcon;
    // Raised by each of the three commands once the close mode is stored; the handler runs to its end first.
    std::function<void()> IconSet;

    // The number of pages for a count of icons: n / 15 + 1 rounded to the nearest whole number (not a ceiling).
    [[nodiscard]] static int16_t PageCount(int16_t iCount);

    // Controls, places in twips on the control (see CreateControls).
    platform::Label lblFavoriteName{L"lblFavoriteName"};
    std::array<platform::PictureBox, kBoxes> picIcon;
    platform::Label lblBefore{L"lblBefore"};
    platform::PictureBox picBefore;
    platform::Label lblSelect{L"lblSelect"};
    platform::PictureBox picSelect;
    platform::Label lblPage{L"lblPage"};
    platform::HScrollBar hscScroll;
    platform::Label lblSet{L"lblSet"};
    platform::Label lblOther{L"lblOther"};
    platform::Label lblCancel{L"lblCancel"};
    platform::Button cmdSet;
    platform::Button cmdCancel;
    platform::Button cmdOther;
    platform::PictureBox picTemp;
    platform::ImageList imlIconList{32, 32};

    // The chosen icon's number and the number of pages, as the commands and the counter use them.
    [[nodiscard]] int16_t SelectIcon() const noexcept { return m_iSelectIcon; }
    [[nodiscard]] int16_t PageNum() const noexcept { return m_iPageNum; }

    void picIcon_Click(int16_t index);
    void picIcon_DblClick(int16_t index);
    void hscScroll_Change();
    void hscScroll_Scroll();
    void lblSet_Click();
    void lblOther_Click();
    void lblCancel_Click();
    void cmdSet_Click();
    void cmdOther_Click();
    void cmdCancel_Click();

protected:
    // The icon library whose icons the picker offers: always the store's; tests name small libraries of their own.
    [[nodiscard]] virtual std::wstring IconLibraryPath() const;

    void CreateControls() override;
    void OnDestroyed() override;

private:
    friend struct uctlIconBenchAccess; // the benchmark times the initialisation apart from the controls' windows

    void UserControl_Initialize();
    void UserControl_Terminate();
    int16_t LoadIconList(const std::wstring& sPath);
    void ShowIconPage(const int16_t& iPage);
    void RaiseIconSet();

    std::unique_ptr<favorites::CFavorites_> m_oFavorites;
    int16_t m_iPageNum = 0;
    int16_t m_iChangeIndex = 0;
    int16_t m_iSelectIcon = 0;
    int16_t m_iUnloadMode = 0;
};

} // namespace picker

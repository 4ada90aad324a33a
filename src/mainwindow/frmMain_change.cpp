// Changing a favorite's icon: the change command, the picker's set icon and close, and the ".ico" file dialog.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"
#include "mainwindow/TreeKeys.h"
#include "platform/App.h"
#include "platform/Error.h"
#include "platform/PictureLoader.h"

#include <windows.h>
#include <commdlg.h>

#include <array>
#include <optional>
#include <string>

using namespace platform;

namespace {

// The description, its pattern, and the empty entry that ends the list.
constexpr wchar_t kIconFilter[] = L"アイコンファイル(*.ico)\0*.ico\0";
constexpr size_t kPathBuffer = 256;

// The chosen path, or none when the user cancelled or the dialog failed (a path longer than the buffer, say).
[[nodiscard]] std::optional<std::wstring> AskIconFile(HWND owner)
{
    std::array<wchar_t, kPathBuffer> file{};
    std::array<wchar_t, kPathBuffer> title{}; // the dialog wants it; its name is never read
    OPENFILENAMEW ofn{};
    // The record as it stood before Windows 2000, in the wide form: file names cross to Windows wide.
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    ofn.hwndOwner = owner;
    ofn.hInstance = platform::Instance();
    ofn.lpstrFilter = kIconFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kPathBuffer;
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = kPathBuffer;
    ofn.lpstrInitialDir = L"C:\\";
    ofn.lpstrTitle = L"ファイルを開く";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn))
        return std::nullopt;
    return std::wstring(file.data());
}

} // namespace

void frmMain::cmdChange_Click()
{
    Busy busy(*this);
    try {
        const Node* s = tvwFavorites->SelectedItem();
        if (!s)
            Raise(errNoObject);
        const auto index = treekeys::FavoriteIndex(s->Key());
        if (!index) {
            tvwFavorites->SetFocus();
            return;
        }
        m_iChangeIndex = *index;
        lblEndHide.SetVisible(true);
        lblButtonHide.SetVisible(true);
        try {
            const favorites::FavoriteData& fav = FavoriteAt(m_iChangeIndex);
            uctlIcon.ChangeIndex(m_iChangeIndex);
            // The favorite's own icon: the holder shows the node clicked last, which the pad or the tree's keys
            // may have left behind.
            uctlIcon.SetBeforeIcon(fav.pBefore);
            uctlIcon.SetFavoritName(fav.sFavoriteName);
            ShowPicker(true);
        } catch (...) {
            // Covers without the picker would leave the window's hot spots dead; with the picker already open
            // (the command run again) they stay with it.
            if (!uctlIcon.Visible()) {
                lblEndHide.SetVisible(false);
                lblButtonHide.SetVisible(false);
            }
            throw;
        }
    } catch (...) {
        diagnostics::ReportError(L"frmMain - cmdChange_Click", std::to_wstring(m_iChangeIndex));
    }
}

void frmMain::lblChange_Click() { cmdChange_Click(); }

bool frmMain::SetIcon(const int16_t& iIndex, const int16_t& iIcon, const PicturePtr& pIcon)
{
    try {
        favorites::FavoriteData& fav = FavoriteAt(iIndex);
        // The number is the favorite's own, written at once; a library that yields no icon hands number 0 with
        // the empty AFTER box, and then nothing else is recorded.
        fav.iIconIndex = iIcon;
        if (!pIcon)
            return false;
        std::wstring sLibrary = Store().Shell32DLL();
        fav.sAfterIconFile = std::move(sLibrary);
        fav.pAfter = pIcon;
        picIconAfter.SetPicture(pIcon);
        return true;
    } catch (...) {
        diagnostics::ReportError(L"frmMain - SetIcon", L"");
        return false;
    }
}

void frmMain::ShowIconDialog(const int16_t& iIndex)
{
    try {
        const std::optional<std::wstring> sPath = AskIconFile(hWnd());
        if (!sPath) {
            tvwFavorites->SetFocus();
            return;
        }
        favorites::FavoriteData& fav = FavoriteAt(iIndex);
        // Loaded before anything is recorded, so that a file that is no picture never pairs its path with an
        // older pending picture.
        PicturePtr pIcon = LoadPicture(*sPath, vbLPColor);
        fav.sAfterIconFile = *sPath;
        fav.pAfter = pIcon;
        picIconAfter.SetPicture(std::move(pIcon));
        tvwFavorites->SetFocus();
    } catch (...) {
        diagnostics::ReportError(L"frmMain - ShowIconDialog", L"");
    }
}

void frmMain::uctlIcon_IconSet()
{
    // The file dialog runs the event queue: a close request waits until the picker's command has ended.
    Busy busy(*this);
    if (uctlIcon.UnloadMode() == picker::kModeOther)
        ShowIconDialog(m_iChangeIndex);
    // Every close saves, so that an icon fetched from the web is kept even when the user chose nothing; it is
    // the favorite that the picker names that is saved.
    SaveAndShowFavorite(m_iChangeIndex);
    lblEndHide.SetVisible(false);
    lblButtonHide.SetVisible(false);
    ShowPicker(false);
}

void frmMain::ShowPicker(bool bVisible)
{
    uctlIcon.SetVisible(bVisible);
    // The tree beneath keeps no input while the picker is open, so that no key moves the favorite being changed.
    tvwFavorites->SetEnabled(!bVisible);
    if (bVisible)
        ::SetFocus(uctlIcon.hWnd());
    else
        tvwFavorites->SetFocus();
}

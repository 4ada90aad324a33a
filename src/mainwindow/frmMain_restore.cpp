// The restore command: the selected favorite, or with Shift held every favorite, gets its kept icon back.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"
#include "dialogs/frmProgress.h"
#include "favorites/ShortcutFile.h"
#include "mainwindow/TreeKeys.h"
#include "platform/App.h"
#include "platform/Error.h"
#include "platform/Int16.h"

#include <windows.h>

using namespace platform;
using dialogs::frmProgress;

namespace {

// The highest bit of the key's state: down at the moment of the call, whatever the queued messages say.
[[nodiscard]] bool ShiftHeld() { return (static_cast<uint16_t>(GetAsyncKeyState(VK_SHIFT)) & 0x8000U) != 0; }

} // namespace

void frmMain::lblUndo_Click()
{
    // A web icon's fetch and the questions run passes of the event queue: a close request waits for the end.
    const Busy busy(*this);
    bool bProgress = false; // the progress window is ours to close
    try {
        if (ShiftHeld()) {
            if (SetMessage(L"全てのアイコンを初期状態に戻しますか？", 4) == 6) {
                bProgress = true;
                RestoreAll();
                bProgress = false;
            }
            SetEnabled(true);
        } else {
            RestoreOne();
        }
        tvwFavorites->SetFocus();
    } catch (...) {
        // Quiet: the user has nothing to act on. Nothing may stay over the window, and it takes input again.
        try {
            if (bProgress)
                frmProgress::Instance().Unload();
        } catch (...) {
        }
        if (IsLoaded())
            EnableWindow(hWnd(), TRUE);
    }
}

void frmMain::RestoreAll()
{
    SetEnabled(false);
    frmProgress& progress = frmProgress::Instance();
    const int16_t count = ShowNodeProgress(L"Now Restoring...");
    NodeCollection& nodes = tvwFavorites->Nodes();

    for (int16_t n = 1; n <= count; ++n) {
        const std::wstring sIndex = treekeys::KeyRest(nodes.Item(n).Key());
        if (IsNumeric(sIndex)) {
            (void)UndoIcon(sIndex);
            // A notice answered meanwhile gave the window its input back; the run expects none until it ends.
            SetEnabled(false);
        }
        progress.AddProgress();
    }
    SleepMs(500);
    progress.Unload();
}

void frmMain::RestoreOne()
{
    Node* selected = tvwFavorites->SelectedItem();
    if (!selected)
        Raise(errNoObject);
    const std::wstring sIndex = treekeys::KeyRest(selected->Key());
    if (!IsNumeric(sIndex)) {
        (void)SetMessage(L"フォルダにはできない操作です", 0);
        return;
    }
    if (SetMessage(L"[" + selected->Text() + L"]\r\nのアイコンを初期状態に戻しますか？", 4) != 6)
        return;
    // A web icon is fetched with one pass of the event queue; no click may run another command under it.
    SetEnabled(false);
    (void)UndoIcon(sIndex);
    SetEnabled(true);
}

bool frmMain::UndoIcon(const std::wstring& sIndex)
{
    try {
        const int16_t i = TextToInt16(sIndex);
        favorites::FavoriteData& fav = FavoriteAt(i);
        if (!Store().RestoreIcon(fav)) {
            (void)SetMessage(L"アイコンを元に戻せませんでした\r\n対象のサイトがすでに存在しない可能性があります", 0);
            return false;
        }
        // The kept icon is the favorite's now: an icon chosen before and not saved would come back at a save all.
        fav.pAfter = nullptr;
        fav.sAfterIconFile.clear();
        if (favorites::IsIconLibrary(fav.sIconFile)) {
            // The store leaves a library's icon to be drawn here.
            PrepareSystemIcon(fav.sIconFile, fav.iIconIndex);
            fav.pBefore = picTemp.Image();
            picTemp.SetPicture(nullptr);
        } else if (!fav.pBefore) {
            // An address that no longer gives an icon: the image list takes no empty picture.
            GiveFallbackIcon(fav);
        }
        RenewIcoList(i);
        tvwFavorites->SetImageList(imlIcons);
        tvwFavorites->Refresh();
        ShowSelectedIcon();
        return true;
    } catch (...) {
        diagnostics::ReportError(L"frmMain - UndoIcon", sIndex);
        (void)SetMessage(L"アイコン復元に失敗", 0);
        return false;
    }
}

void frmMain::ShowSelectedIcon()
{
    const Node* selected = tvwFavorites->SelectedItem();
    if (!selected)
        return;
    const auto index = treekeys::FavoriteIndex(selected->Key());
    if (!index) {
        picIcon.SetPicture(imlIcons.Picture(treekeys::kFolderImage));
        picIconAfter.SetPicture(nullptr);
        return;
    }
    const favorites::FavoriteData& fav = m_tFavorites.at(static_cast<size_t>(*index));
    picIcon.SetPicture(fav.pBefore);
    picIconAfter.SetPicture(fav.pAfter);
}

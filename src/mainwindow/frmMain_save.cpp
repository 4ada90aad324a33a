// The main window's saves: one favorite, the selected one, all of them, and the test for unsaved icons.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"
#include "dialogs/frmProgress.h"
#include "favorites/ShortcutFile.h"
#include "mainwindow/TreeKeys.h"
#include "platform/App.h"
#include "platform/Error.h"
#include "platform/Int16.h"
#include "platform/Text.h"

using namespace platform;
using dialogs::frmProgress;

namespace {

// An icon fetched from the web lies in the temporary folder until a save points the favorite at its copy.
[[nodiscard]] bool IsInTempFolder(const favorites::FavoriteData& fav)
{
    return Contains(fav.sIconFile, favorites::CFavorites_::TempFolderPath());
}

// The fields that a save moves from the pending icon to the current one, kept so that a refused save can
// leave the favorite as it was.
struct IconFields {
    PicturePtr pBefore;
    PicturePtr pAfter;
    std::wstring sIconFile;
    std::wstring sAfterIconFile;

    static IconFields Of(const favorites::FavoriteData& fav)
    {
        return IconFields {fav.pBefore, fav.pAfter, fav.sIconFile, fav.sAfterIconFile};
    }
    void PutBack(favorites::FavoriteData& fav) const
    {
        fav.pBefore = pBefore;
        fav.pAfter = pAfter;
        fav.sIconFile = sIconFile;
        fav.sAfterIconFile = sAfterIconFile;
    }
};

} // namespace

frmMain::SaveOutcome frmMain::SaveFavorite(const int16_t& iIndex)
{
    try {
        favorites::FavoriteData& r = FavoriteAt(iIndex);
        if (!r.pAfter && !IsInTempFolder(r))
            return SaveOutcome::Nothing;

        const IconFields before = IconFields::Of(r);
        if (r.pAfter) {
            // The number of a library icon is already in the record; an icon file is written as number 0.
            r.pBefore = r.pAfter;
            r.sIconFile = r.sAfterIconFile;
            r.pAfter = nullptr;
            r.sAfterIconFile.clear();
        }
        const bool saved = favorites::IsIconLibrary(r.sIconFile) ? Store().SaveIconDLL(m_sFavPath, r)
                                                                 : Store().SaveIcon(m_sFavPath, r);
        if (!saved) {
            // The store has reported why; the shortcut still shows the old icon, and so does the tree.
            before.PutBack(r);
            return SaveOutcome::Refused;
        }
        RenewIcoList(iIndex);
        return SaveOutcome::Saved;
    } catch (...) {
        diagnostics::ReportError(L"frmMain - SaveIcon", std::to_wstring(iIndex));
        return SaveOutcome::Refused;
    }
}

void frmMain::cmdSaveIcon_Click()
{
    Busy busy(*this); // a close request waits for the save and its notice
    std::wstring sKey;
    try {
        const Node* s = tvwFavorites->SelectedItem();
        if (!s)
            Raise(errNoObject);
        sKey = s->Key();
        sKey = treekeys::KeyRest(sKey);
        if (const auto index = treekeys::FavoriteIndex(s->Key()))
            SaveAndShowFavorite(*index);
        else
            (void)SetMessage(L"フォルダは保存できません", 0);
        tvwFavorites->SetFocus();
    } catch (...) {
        diagnostics::ReportError(L"frmMain - cmdSaveIcon_Click", sKey);
    }
}

void frmMain::SaveAndShowFavorite(const int16_t& iIndex)
{
    try {
        if (SaveIcon(iIndex))
            tvwFavorites->Refresh(); // the node asks for its picture by key only when it is painted
        const favorites::FavoriteData& fav = FavoriteAt(iIndex);
        picIcon.SetPicture(fav.pBefore);
        picIconAfter.SetPicture(fav.pAfter);
    } catch (...) {
        diagnostics::ReportError(L"frmMain - cmdSaveIcon_Click", std::to_wstring(iIndex));
    }
}

void frmMain::cmdSaveAll_Click()
{
    Busy busy(*this); // a close request waits until the progress window is gone and the window is given back
    frmProgress& progress = frmProgress::Instance();
    try {
        SetEnabled(false);
        const int16_t count = ShowNodeProgress(L"Now Saving...");
        NodeCollection& nodes = tvwFavorites->Nodes();

        // The user must not quit believing that the icons not saved are safe: the shut-down deletes them.
        int refused = 0;
        for (int16_t i = 1; i <= count; ++i) {
            if (const auto index = treekeys::FavoriteIndex(nodes.Item(i).Key())) {
                if (SaveFavorite(*index) == SaveOutcome::Refused)
                    ++refused;
            }
            progress.AddProgress();
        }

        tvwFavorites->SetImageList(imlIcons);
        SleepMs(500);
        progress.Unload();
        // Before the first click (as at start-up) no node is selected and the holders have nothing to show.
        if (tvwFavorites->SelectedItem())
            tvwFavorites_Click();
        SetEnabled(true);
        (void)SetMessage(refused > 0 ? L"一部のアイコンを保存できませんでした" : L"保存が完了しました", 0);
        tvwFavorites->SetFocus();
    } catch (...) {
        diagnostics::ReportError(L"frmMain - cmdSaveAll_Click", L"");
        // Nothing of the save may stay over the window or keep it from input.
        try {
            progress.Unload();
        } catch (...) {
        }
        if (IsLoaded())
            SetEnabled(true);
    }
}

void frmMain::lblSave_Click()
{
    Busy busy(*this);
    if (SetMessage(L"すべてのアイコンを保存しますか？", 4) != 6)
        return;
    if (CheckSavedFavorite())
        cmdSaveAll_Click();
    else
        (void)SetMessage(L"未保存のアイコンはありません", 0);
}

bool frmMain::CheckSavedFavorite()
{
    try {
        const int16_t count = ToInt16(static_cast<long long>(m_tFavorites.size()));
        for (int16_t i = 0; i < count; ++i) {
            if (IsInTempFolder(m_tFavorites[static_cast<size_t>(i)]))
                return true;
        }
        return false;
    } catch (...) {
        diagnostics::ReportError(L"frmMain - CheckSavedFavorite", L"");
        return false;
    }
}

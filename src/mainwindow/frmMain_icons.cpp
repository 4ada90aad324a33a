// The tree's image list: the folder picture, one picture per favorite, and icons drawn on the scratch box.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"
#include "favorites/ShortcutFile.h"
#include "mainwindow/TreeKeys.h"
#include "platform/IconLibrary.h"
#include "platform/Int16.h"
#include "platform/Text.h"

using namespace platform;

bool frmMain::PrepareSystemIcon(const std::wstring& sFileName, const int32_t& lIndex)
{
    try {
        const IconHandle icon = ExtractLibraryIcon(sFileName, lIndex);
        picTemp.SetAutoRedraw(true);
        // A missing icon draws nothing, leaving the box as it was.
        if (icon)
            DrawIcon(picTemp.hDC(), 0, 0, icon.get());
        picTemp.SetAutoRedraw(false);
        picTemp.Refresh();
        return true;
    } catch (...) {
        picTemp.SetAutoRedraw(false);
        diagnostics::ReportError(L"frmMain - PrepareSystemIcon",
                                 L"ファイル名:" + sFileName + L", インデックス:" + std::to_wstring(lIndex));
        return false;
    }
}

void frmMain::PrepareIcoList()
{
    try {
        const std::wstring sShell32 = Store().Shell32DLL();
        // The folder picture and one per favorite: the list grows once, not once every few pictures.
        imlIcons.Reserve(static_cast<int>(m_tFavorites.size()) + 1);
        PrepareSystemIcon(sShell32, 3);
        imlIcons.Add(treekeys::kFolderImage, picTemp.Image());
        picTemp.SetPicture(nullptr);

        const int16_t count = ToInt16(static_cast<long long>(m_tFavorites.size()));
        for (int16_t i = 0; i < count; ++i) {
            auto& fav = m_tFavorites[i];
            if (fav.sFavoriteName.empty())
                continue;
            const std::wstring key = treekeys::FavoriteKey(i);
            if (favorites::IsIconLibrary(fav.sIconFile)) {
                PrepareSystemIcon(fav.sIconFile, fav.iIconIndex);
                // One drawing for both: a picture is never changed, so the list and the record may share it.
                PicturePtr drawn = picTemp.Image();
                imlIcons.Add(key, drawn);
                fav.pBefore = std::move(drawn);
                picTemp.SetPicture(nullptr);
            } else if (!fav.pBefore) {
                GiveFallbackIcon(fav);
                imlIcons.Add(key, fav.pBefore);
            } else {
                imlIcons.Add(key, fav.pBefore);
            }
        }
    } catch (...) {
        diagnostics::ReportError(L"frmMain - PrepareIcoList", L"");
    }
}

void frmMain::GiveFallbackIcon(favorites::FavoriteData& tFav)
{
    const std::wstring sShell32 = Store().Shell32DLL();
    PrepareSystemIcon(sShell32, 0);
    tFav.pBefore = picTemp.Image();
    tFav.sIconFile = sShell32;
    tFav.iIconIndex = 0;
    picTemp.SetPicture(nullptr);
}

void frmMain::RenewIcoList(const int16_t& iIndex)
{
    try {
        const std::wstring key = treekeys::FavoriteKey(iIndex);
        imlIcons.Remove(key);
        imlIcons.Add(key, m_tFavorites.at(static_cast<size_t>(iIndex)).pBefore);
    } catch (...) {
        diagnostics::ReportError(L"frmMain - RenewIcoList", std::to_wstring(iIndex));
    }
}

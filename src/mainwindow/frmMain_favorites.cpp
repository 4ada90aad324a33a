// The main window's first reading of the favorites: Favorites folder, save folder mirror, records, tree.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"

std::wstring frmMain::SavePath() const { return favorites::CFavorites_::SavePath(m_sFavPath); }

bool frmMain::GetFavorites()
{
    try {
        m_sFavPath = Store().GetFavoritesFolder();
        if (!Store().MakeSaveFolder(m_sFavPath, SavePath())) {
            (void)SetMessage(L"保存用フォルダの作成に失敗しました", 0);
            return false;
        }
        if (!Store().GetFavorites(m_sFavPath, m_tFavorites)) {
            (void)SetMessage(L"お気に入りの取得に失敗しました", 0);
            return false;
        }
        MakeTreeView();
        return true;
    } catch (...) {
        diagnostics::ReportError(L"frmMain - GetFavorites", L"");
        return false;
    }
}

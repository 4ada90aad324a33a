// The main window's first reading of the favorites (Favorites folder, save folder mirror, records, tree) and its
// access to one record.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"
#include "platform/Error.h"

std::wstring frmMain::SavePath() const { return favorites::CFavorites_::SavePath(m_sFavPath); }

favorites::FavoriteData& frmMain::FavoriteAt(const int16_t& iIndex)
{
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= m_tFavorites.size())
        platform::Raise(platform::errSubscript);
    return m_tFavorites[static_cast<size_t>(iIndex)];
}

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

// The first load: every Internet Shortcut under the Favorites folder read into the favorites array.
#include "favorites/CFavorites_.h"

#include "dialogs/frmProgress.h"
#include "diagnostics/Common.h"
#include "favorites/ShortcutFile.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Int16.h"
#include "platform/Text.h"

namespace favorites {

namespace {

// The path the listed shortcut is read through, or "" for one that no path reaches, which is left out with a
// report: any path to it would read another file in its place.
std::wstring ListedShortcut(const std::wstring& sPath, const std::wstring& sFileName)
{
    try {
        return ShortcutPath(sPath, sFileName);
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - GetFavoriteData", sPath + L"\\" + sFileName);
        return {};
    }
}

} // namespace

// Fills the favorites array in two walks of the same tree: GetFavoriteNum sizes the array, then
// GetFavoriteData fills it, recursing with one shared index. The result is true once the second
// walk has run, even if a folder in it failed, since each folder reports its own errors and its
// result is dropped.
bool CFavorites_::GetFavorites(const std::wstring& sFavPath, FavoriteArray& tFavorites)
{
    try {
        platform::FileSystem fs;
        platform::Folder folder = fs.GetFolder(sFavPath);
        const int16_t n = GetFavoriteNum(folder);
        // An empty tree gives no array to fill.
        if (n <= 0)
            platform::Raise(platform::errSubscript);
        tFavorites.assign(static_cast<size_t>(n), FavoriteData{});
        m_iFavoriteNum = n;
        // SetProgress takes one off its argument, so 12 files pass 13 and the counter starts at
        // "0/12".
        dialogs::frmProgress::Instance().SetProgress(platform::Add16(n, 1));
        int16_t iNext = 0;
        (void)GetFavoriteData(sFavPath, folder, tFavorites, iNext);
        return true;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - GetFavorites", L"");
        return false;
    }
}

int16_t CFavorites_::IconIndexOf(const std::wstring& sShortcut, const std::wstring& sPath)
{
    try {
        return platform::TextToInt16(ReadIconIni(sShortcut, kSection, L"IconIndex", L"0", L"False"));
    } catch (...) {
        // Reported as a failure of the folder, but the shortcut is still read, with icon 0, and so
        // are the ones after it.
        diagnostics::ReportError(L"CFavorites_ - GetFavoriteData", sPath);
        return 0;
    }
}

// Counts files of every kind, not just shortcuts, so the array can end in blank records. A folder
// that fails counts as 0, along with its subfolders, and its parent goes on adding.
int16_t CFavorites_::GetFavoriteNum(platform::Folder& oFolder)
{
    try {
        int16_t count = platform::ToInt16(static_cast<long long>(oFolder.FileCount()));
        for (platform::Folder& sub : oFolder.SubFolders())
            count = platform::Add16(count, GetFavoriteNum(sub));
        return count;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - GetFavoriteNum", oFolder.Name());
        return 0;
    }
}

bool CFavorites_::GetFavoriteData(const std::wstring& sPath, platform::Folder& oFolder, FavoriteArray& tFavorites,
                                  int16_t& iNext)
{
    try {
        for (platform::Folder& sub : oFolder.SubFolders())
            (void)GetFavoriteData(sPath + L"\\" + sub.Name(), sub, tFavorites, iNext);
        for (const platform::File& file : oFolder.Files()) {
            const std::wstring& name = file.Name();
            if (!IsShortcutName(name))
                continue;
            const std::wstring shortcut = ListedShortcut(sPath, name);
            if (shortcut.empty())
                continue;
            m_sIconPath.clear();
            if (iNext < 0 || static_cast<size_t>(iNext) >= tFavorites.size())
                platform::Raise(platform::errSubscript);
            FavoriteData& record = tFavorites[static_cast<size_t>(iNext)];
            record.sFavoriteName = FavoriteNameOf(name);
            record.pBefore = GetIconPicture(sPath, name);
            record.sIconFile = m_sIconPath;
            record.sSubFolder = platform::ReplaceAll(sPath, GetFavoritesFolder(), L"");
            record.sFileName = name;
            record.iIconIndex = IconIndexOf(shortcut, sPath);
            record.sURL = ReadIconIni(shortcut, kSection, L"URL", L"", L"False");
            // A kept icon is given back at a restore, so the file it names must outlast the pruning.
            if (const std::optional<std::wstring> kept = ReadKeptIcon(shortcut))
                NoteNamedIcon(*kept);
            iNext = platform::Add16(iNext, 1);
            dialogs::frmProgress::Instance().AddProgress();
        }
        return true;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - GetFavoriteData", sPath);
        return false;
    }
}

} // namespace favorites

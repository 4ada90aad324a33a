// Upkeep of the save folder (mirrored at start-up, pruned at shut-down) and of the temporary folder.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "dialogs/frmProgress.h"
#include "favorites/ShortcutFile.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <string_view>

namespace favorites {

namespace {

constexpr std::wstring_view kIcon = L".ico";

bool EndsWith(const std::wstring& text, std::wstring_view end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The test after the exact name: for a saved icon, true when a shortcut of the folder reads as the
// favorite `sFavorite` (the icon's name less ".ico"). A shortcut named a.url.b.url is the favorite
// a.b, whose icon a.b.ico leads back to no file a.b.url. The folder is listed whatever the kind of
// file, and an unreadable one raises, so that the caller keeps the file it could not test.
bool LeadsToShortcut(const std::wstring& sFavPath, const std::wstring& sFavorite, bool bIcon)
{
    platform::FileSystem fs;
    for (const auto& file : fs.GetFolder(sFavPath).Files()) {
        const std::wstring& name = file.Name();
        if (bIcon && IsShortcutName(name) && FavoriteNameOf(name) == sFavorite)
            return true;
    }
    return false;
}

} // namespace

bool CFavorites_::MakeSaveFolder(const std::wstring& sFavPath, const std::wstring& sSavePath)
{
    try {
        platform::FileSystem fs;
        // The Favorites folder is taken first, so that a missing one gets no twin made for it.
        const std::vector<platform::Folder> subFolders = fs.GetFolder(sFavPath).SubFolders();
        if (!fs.FolderExists(sSavePath))
            fs.CreateFolder(sSavePath);
        for (const auto& folder : subFolders) {
            const std::wstring name = folder.Name();
            // The failing level has reported; the levels above only pass the failure up.
            if (!MakeSaveFolder(sFavPath + L"\\" + name, sSavePath + L"\\" + name))
                return false;
        }
        return true;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - MakeSaveFolder", sFavPath);
        return false;
    }
}

bool CFavorites_::ArrangeIcon(const std::wstring& sFavPath, const std::wstring& sSavePath)
{
    try {
        platform::FileSystem fs;
        const platform::Folder saveFolder = fs.GetFolder(sSavePath);
        const std::vector<platform::File> files = saveFolder.Files();
        const std::vector<platform::Folder> subFolders = saveFolder.SubFolders();

        // Deeper levels first; a failure below does not stop this level.
        for (const auto& folder : subFolders) {
            const std::wstring name = folder.Name();
            if (fs.FolderExists(sFavPath + L"\\" + name))
                (void)ArrangeIcon(sFavPath + L"\\" + name, sSavePath + L"\\" + name);
            else
                fs.DeleteFolderAt(sSavePath + L"\\" + name);
        }

        for (const auto& file : files) {
            const std::wstring& name = file.Name();
            const bool isIcon = EndsWith(name, kIcon);
            const std::wstring favorite = isIcon ? name.substr(0, name.size() - kIcon.size()) : name;
            // Beyond the exact name, the file is tested again against the favorite names; a folder
            // that cannot be read raises there, and the file stays.
            const bool hasShortcut = CheckFileExist(sFavPath, ShortcutFileName(favorite)) ||
                                     LeadsToShortcut(sFavPath, favorite, isIcon);
            if (!hasShortcut)
                file.Delete();
            dialogs::frmProgress::Instance().AddProgress();
        }
        return true;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - ArrangeIcon", L"");
        return false;
    }
}

bool CFavorites_::CheckFileExist(const std::wstring& sFolderPath, const std::wstring& sFileName)
{
    try {
        platform::FileSystem fs;
        for (const auto& file : fs.GetFolder(sFolderPath).Files()) {
            if (file.Name() == sFileName)
                return true;
        }
        return false;
    } catch (...) {
        const std::wstring description = platform::CurrentError().description;
        diagnostics::ReportError(L"CFavorites_ - CheckFileExist", description);
        return false;
    }
}

bool CFavorites_::ClearTempFolder()
{
    std::wstring sTemp;
    try {
        platform::FileSystem fs;
        sTemp = TempFolderPath();
        if (!fs.FolderExists(sTemp))
            return true;
        // Only the icons that this run fetched: the folder may be one of the user's, with files of their own.
        // Files only: a subfolder and what it holds stay.
        for (const auto& file : fs.GetFolder(sTemp).Files()) {
            if (FetchedThisRun(file.Name()))
                file.Delete();
        }
        return true;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - ClearTempFolder", sTemp);
        return false;
    }
}

} // namespace favorites

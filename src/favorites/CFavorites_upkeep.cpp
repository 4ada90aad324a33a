// Upkeep of the save folder (mirrored at start-up, pruned at shut-down) and of the temporary folder.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "dialogs/frmProgress.h"
#include "favorites/ShortcutFile.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <string_view>
#include <unordered_set>

namespace favorites {

namespace {

constexpr std::wstring_view kIcon = L".ico";

// The end compared as the file system compares names, without case.
bool EndsWith(const std::wstring& text, std::wstring_view end)
{
    if (text.size() < end.size())
        return false;
    return platform::UpperFileName(text.substr(text.size() - end.size())) == platform::UpperFileName(std::wstring(end));
}

// The test after the exact name: for a saved file, true when a file of the folder has the shortcut's name in
// another case, or, for a saved icon, when a shortcut of the folder reads as the favorite `sFavorite` (the icon's
// name less ".ico") in any case. A shortcut named a.url.b.url is the favorite a.b, whose icon a.b.ico leads back
// to no file a.b.url. An unreadable folder raises, so that the caller keeps the file it could not test.
bool LeadsToShortcut(const std::wstring& sFavPath, const std::wstring& sFavorite, bool bIcon)
{
    const std::wstring shortcut = platform::UpperFileName(ShortcutFileName(sFavorite));
    const std::wstring favorite = platform::UpperFileName(sFavorite);
    platform::FileSystem fs;
    for (const auto& file : fs.GetFolder(sFavPath).Files()) {
        const std::wstring& name = file.Name();
        if (platform::UpperFileName(name) == shortcut)
            return true;
        if (bIcon && IsShortcutName(name) && platform::UpperFileName(FavoriteNameOf(name)) == favorite)
            return true;
    }
    return false;
}

// True when a key of `named` lies beneath the folder of the comparable path `sKey`.
bool NamesBeneath(const std::unordered_set<std::wstring>& named, const std::wstring& sKey)
{
    const std::wstring prefix = sKey + L"\\";
    for (const auto& key : named)
        if (key.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// A save folder whose Favorites folder is gone goes with what it holds, but for the icons that a shortcut still
// names (its folder renamed or moved): those stay, and so do the folders that hold them. `sKey` is the folder's
// comparable path; answers whether anything stayed.
bool PruneGoneTwin(const std::wstring& sSavePath, const std::wstring& sKey,
                   const std::unordered_set<std::wstring>& named)
{
    platform::FileSystem fs;
    if (!NamesBeneath(named, sKey)) {
        fs.DeleteFolderAt(sSavePath);
        return false;
    }
    const platform::Folder folder = fs.GetFolder(sSavePath);
    bool kept = false;
    for (const auto& sub : folder.SubFolders())
        kept = PruneGoneTwin(sub.Path(), sKey + L"\\" + platform::UpperFileName(sub.Name()), named) || kept;
    for (const auto& file : folder.Files()) {
        if (named.contains(sKey + L"\\" + platform::UpperFileName(file.Name())))
            kept = true;
        else
            file.Delete();
    }
    if (!kept)
        fs.DeleteFolderAt(sSavePath);
    return kept;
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
        // A Favorites folder that cannot be listed (moved, renamed, an offline share) tells nothing of what is
        // gone: this raises, and nothing beneath its twin is deleted.
        (void)fs.GetFolder(sFavPath).SubFolders();
        const std::unordered_set<std::wstring>& named = NamedIconKeys();
        const std::wstring saveKey = platform::ComparablePath(saveFolder.Path());

        // Deeper levels first; a failure below does not stop this level.
        for (const auto& folder : subFolders) {
            const std::wstring name = folder.Name();
            if (fs.FolderExists(sFavPath + L"\\" + name))
                (void)ArrangeIcon(sFavPath + L"\\" + name, sSavePath + L"\\" + name);
            else
                (void)PruneGoneTwin(sSavePath + L"\\" + name, saveKey + L"\\" + platform::UpperFileName(name), named);
        }

        for (const auto& file : files) {
            const std::wstring& name = file.Name();
            const bool isIcon = EndsWith(name, kIcon);
            const std::wstring favorite = isIcon ? name.substr(0, name.size() - kIcon.size()) : name;
            // A file that a shortcut names stays wherever that shortcut lies; beyond the exact name, the file is
            // tested again against the favorite names, and a folder that cannot be read raises there.
            const bool hasShortcut = named.contains(saveKey + L"\\" + platform::UpperFileName(name)) ||
                                     CheckFileExist(sFavPath, ShortcutFileName(favorite)) ||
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

void CFavorites_::NoteNamedIcon(const std::wstring& sIconFile)
{
    // A web address names no file here.
    if (sIconFile.empty() || platform::Contains(sIconFile, L"://"))
        return;
    if (m_namedIcons.insert(sIconFile).second)
        m_namedIconKeysMade = false;
}

const std::unordered_set<std::wstring>& CFavorites_::NamedIconKeys()
{
    if (!m_namedIconKeysMade) {
        m_namedIconKeys.clear();
        for (const auto& file : m_namedIcons)
            m_namedIconKeys.insert(platform::ComparablePath(file));
        m_namedIconKeysMade = true;
    }
    return m_namedIconKeys;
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

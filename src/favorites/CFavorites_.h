// The favorites store: the Favorites folder, the shortcut files, the save folder and the temporary folder.
#pragma once

#include "favorites/FavoriteData.h"
#include "platform/Picture.h"
#include "platform/ProfileFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform { class Folder; }

namespace favorites {

class CFavorites_ {
public:
    // Creates the temporary folder when missing and builds the icon-library paths; an error here
    // reaches the creator and no object comes into being.
    CFavorites_();
    ~CFavorites_() = default;
    CFavorites_(const CFavorites_&) = delete;
    CFavorites_& operator=(const CFavorites_&) = delete;

    [[nodiscard]] std::wstring Shell32DLL() const { return m_sShell32DLL; }
    [[nodiscard]] std::wstring URLDLL() const { return m_sURLDLL; }
    [[nodiscard]] static std::wstring TempFolder() { return L"Temp"; }
    [[nodiscard]] static std::wstring SaveFolder() { return L"SavedIEIcon"; }

    [[nodiscard]] std::wstring GetFavoritesFolder();
    bool ClearTempFolder();
    bool ArrangeIcon(const std::wstring& sFavPath, const std::wstring& sSavePath);
    bool MakeSaveFolder(const std::wstring& sFavPath, const std::wstring& sSavePath);
    bool PutIconIni(const std::wstring& sFileName, const std::wstring& sSection, const std::wstring& sKey,
                    const std::wstring& sStr);

    // Internal operations: they take the favorite records.
    bool GetFavorites(const std::wstring& sFavPath, FavoriteArray& tFavorites);
    bool SaveIcon(const std::wstring& sFavPath, FavoriteData& tFav);
    bool SaveIconDLL(const std::wstring& sFavPath, FavoriteData& tFav);
    bool RestoreIcon(FavoriteData& tFav);

    // The program's folder, "\" and "Temp": the one place that builds the temporary folder's path.
    [[nodiscard]] static std::wstring TempFolderPath();
    // The save folder beside a Favorites folder: its path, "\..\" and "SavedIEIcon", not normalised.
    [[nodiscard]] static std::wstring SavePath(const std::wstring& sFavPath)
    {
        return sFavPath + L"\\..\\" + SaveFolder();
    }
    // The folder of the icon libraries, with a final "\": the Windows folder's drive and name, then the
    // system folder's name (D:\WINNT and system32 give D:\WINNT\system32\).
    [[nodiscard]] static std::wstring IconLibraryFolder(const std::wstring& sWindowsFolder,
                                                        const std::wstring& sSystemName);

private:
    friend struct CFavoritesTestAccess; // the tests reach the private readers through it

    platform::PicturePtr GetIconPicture(const std::wstring& sPath, const std::wstring& sFileName);
    // The fetched picture's path in the temporary folder, or "" when nothing came (no answer in time, an answer
    // too large, a site that ran out of time before). Raises 481 when the answer is no picture; the file of an
    // earlier fetch under that name then stays as it was.
    std::wstring GetPicFromURL(const std::wstring& sURL, const std::wstring& sFileName);
    // Where an icon fetched under the name `sFileName` lies.
    [[nodiscard]] static std::wstring FetchedPath(const std::wstring& sFileName);
    // True for the name of a file in the temporary folder that a fetch of this run wrote.
    [[nodiscard]] bool FetchedThisRun(const std::wstring& sTempFileName) const;
    // sRaw is a text read as a Boolean ("True", "False" or a number); true skips TrimData.
    std::wstring ReadIconIni(const std::wstring& sFileName, const std::wstring& sSection, const std::wstring& sKey,
                             const std::wstring& sDefault, const std::wstring& sRaw);
    std::wstring TrimData(const std::wstring& sValue, const std::wstring& sDefault);
    // PutIconIni of several keys at once into a shortcut read before, whose writes the caller has found it takes,
    // with their values' own ANSI bytes: all of them are written or none.
    bool PutIconIniBytes(platform::ProfileFile& file, const std::wstring& sSection,
                         const std::vector<platform::ProfileEntry>& entries);
    // The value of `n` bytes read into the profile buffer, as ReadIconIni gives it; it may raise.
    std::wstring IniValue(const std::string& buffer, size_t n, const std::wstring& sDefault, const std::wstring& sRaw);
    int16_t GetFavoriteNum(platform::Folder& oFolder);
    // The shortcut's "IconIndex" as a number; one that does not convert is reported for the folder `sPath`
    // and reads as 0.
    int16_t IconIndexOf(const std::wstring& sShortcut, const std::wstring& sPath);
    bool GetFavoriteData(const std::wstring& sPath, platform::Folder& oFolder, FavoriteArray& tFavorites,
                         int16_t& iNext);
    // The name a fetched icon is stored under: `sFileName`, or the next free "(n)" after it while another
    // shortcut's fetch of this run holds that name or a file that this run did not fetch lies there. `sShortcut`
    // is the shortcut the icon belongs to.
    std::wstring FetchName(const std::wstring& sFileName, const std::wstring& sShortcut) const;
    // Fetches the icon at `sURL` for the shortcut `sShortcut` under a name of its own, from `sFileName`, as
    // GetPicFromURL does; `pDestination`, when given, receives the path it is fetched to before the fetch.
    std::wstring FetchOwnIcon(const std::wstring& sURL, const std::wstring& sFileName, const std::wstring& sShortcut,
                              std::wstring* pDestination = nullptr);
    // Counts the file fetched under `sFileName` as this run's own, belonging to the shortcut `sShortcut`.
    void NoteFetched(const std::wstring& sFileName, const std::wstring& sShortcut);
    bool CheckFileExist(const std::wstring& sFolderPath, const std::wstring& sFileName);
    // Notes an icon file that a shortcut names in "IconFile" or keeps in "OriginalIcon", as read or written.
    void NoteNamedIcon(const std::wstring& sIconFile);
    // The noted icon files in the file system's comparable form (ComparablePath), made when first asked after
    // a note.
    const std::unordered_set<std::wstring>& NamedIconKeys();
    // The keys that copy "IconFile" and "IconIndex" into "OriginalIcon" and "OriginalIndex" while nothing is kept,
    // as the values' own bytes; none once something is kept.
    std::vector<platform::ProfileEntry> KeptIconKeys(const platform::ProfileFile& shortcut);
    // Writes the saved icon's "IconFile" and "IconIndex" after the kept keys `keys` in one write; 70 when the
    // shortcut refuses it.
    void WriteSavedIcon(platform::ProfileFile& shortcut, std::vector<platform::ProfileEntry> keys,
                        const std::wstring& sFile, const std::wstring& sIndex);
    // The icons that a save of the favorite must not replace: the shortcut's original (kept, or about to be), and
    // the "IconFile" and "OriginalIcon" of every other shortcut of its folder whose copies may bear its names.
    std::vector<std::wstring> IconsKeptOrNamedBeside(const std::wstring& sShortcut, const std::wstring& sFavoriteName);
    // Writes icon keys into the shortcut in one write; 70 when it refuses them.
    void WriteIconKeys(platform::ProfileFile& shortcut, const std::vector<platform::ProfileEntry>& keys);
    // The kept "OriginalIcon": none while it is absent or "-1", "" when a save kept an empty icon.
    std::optional<std::wstring> ReadKeptIcon(const std::wstring& sShortcut);
    void PrepareSpecial();

    std::wstring m_sIconPath;
    int16_t m_iFavoriteNum = 0;
    std::wstring m_sURLDLL;
    std::wstring m_sShell32DLL;
    // Upper-cased names of the icons fetched during this run, each with the shortcut it belongs to: the only
    // files of the temporary folder that this run replaces or deletes.
    std::map<std::wstring, std::wstring> m_fetchedNames;
    // Every icon file that a shortcut named during this run: the pruning never deletes one of them.
    std::unordered_set<std::wstring> m_namedIcons;
    std::unordered_set<std::wstring> m_namedIconKeys;
    bool m_namedIconKeysMade = false;
    // The sites ("HOST:PORT", upper-cased) whose fetch ran out of time during this run.
    std::set<std::wstring> m_timedOutSites;
};

} // namespace favorites

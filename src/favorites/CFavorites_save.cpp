// Saving a favorite's icon into the save folder or an icon library, keeping the old icon, and restoring it.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "favorites/ShortcutFile.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Handle.h"
#include "platform/Int16.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"

#include <windows.h>

namespace favorites {

namespace {

// The shortcut file a record was read from, below the Favorites folder `sFavPath`: its own file name,
// which "a.url.url" or "a.url.txt" would not give back from the favorite's name.
std::wstring ShortcutOf(const std::wstring& sFavPath, const FavoriteData& tFav)
{
    const std::wstring name = tFav.sFileName.empty() ? ShortcutFileName(tFav.sFavoriteName) : tFav.sFileName;
    return sFavPath + tFav.sSubFolder + L"\\" + name;
}

// A shortcut deleted since the reading would otherwise come back as a file of icon keys only.
void RequireShortcut(const std::wstring& sShortcut)
{
    const DWORD attributes = GetFileAttributesW(sShortcut.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        platform::Raise(platform::errFileNotFound);
}

void RequireWrites(const std::wstring& sShortcut)
{
    if (!TakesWrites(sShortcut))
        platform::Raise(platform::errPermissionDenied);
}

struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity&) const = default;
};

// False when the file cannot be opened (it is missing, or locked, and the copy will say so).
bool IdentityOf(const std::wstring& path, FileIdentity& identity)
{
    platform::FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info))
        return false;
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

// The same file under two spellings (the file dialog gives the saved copy without the "\..\" step).
bool IsSameFile(const std::wstring& a, const std::wstring& b)
{
    FileIdentity first;
    FileIdentity second;
    return IdentityOf(a, first) && IdentityOf(b, second) && first == second;
}

// Copies the icon file over the destination; copying a file onto itself would empty it, so that is left out.
void CopyIconFile(const std::wstring& source, const std::wstring& destination)
{
    // Only a picture replaces a saved copy: a page fetched in an icon's place (a portal's, an error page) is
    // refused with 481, and the copy and the shortcut stay as they were.
    (void)platform::LoadPicture(source, platform::vbLPColor);
    // A destination not there yet (the first save of a favorite) is neither the source nor read-only.
    const DWORD attributes = GetFileAttributesW(destination.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (IsSameFile(source, destination))
            return;
        // A read-only copy is not replaced, whatever the file system underneath would allow.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            platform::Raise(platform::errPermissionDenied);
    }
    if (!CopyFileW(source.c_str(), destination.c_str(), FALSE))
        platform::RaiseLastError();
}

} // namespace

void CFavorites_::KeepOriginalIcon(const std::wstring& sShortcut)
{
    // Once kept, the icon stays, also an empty one: the shortcut then had no icon of its own.
    if (ReadKeptIcon(sShortcut))
        return;
    WriteKeys(sShortcut, L"OriginalIcon", ReadIconIni(sShortcut, kSection, L"IconFile", L"", L"False"),
              L"OriginalIndex", ReadIconIni(sShortcut, kSection, L"IconIndex", L"", L"False"));
}

void CFavorites_::WriteKeys(const std::wstring& sShortcut, const std::wstring& sFileKey, const std::wstring& sFile,
                            const std::wstring& sIndexKey, const std::wstring& sIndex)
{
    // A refused write would leave the tree showing an icon that the shortcut does not have.
    if (!PutIconIni(sShortcut, kSection, sFileKey, sFile) || !PutIconIni(sShortcut, kSection, sIndexKey, sIndex))
        platform::Raise(platform::errPermissionDenied);
}

bool CFavorites_::SaveIcon(const std::wstring& sFavPath, FavoriteData& tFav)
{
    std::wstring info;
    bool pathFailure = false; // a failure of the save folder's path, which may be too long
    try {
        const std::wstring shortcut = ShortcutOf(sFavPath, tFav);
        info = shortcut;
        RequireShortcut(shortcut);
        // Refused before the copy, which would otherwise replace the icon that the shortcut shows now.
        RequireWrites(shortcut);

        pathFailure = true;
        info = SavePath(sFavPath) + tFav.sSubFolder;
        {
            platform::FileSystem fs;
            if (!fs.FolderExists(info))
                fs.CreateFolder(info);
        }
        info += L"\\" + tFav.sFavoriteName + L".ico";
        const std::wstring destination = info;
        if (tFav.sIconFile != destination)
            CopyIconFile(tFav.sIconFile, destination);
        // Asked once the copy exists: a short form is given only for a file that is there.
        const std::optional<std::wstring> iconFile = PathInShortcut(destination);
        if (!iconFile)
            platform::Raise(platform::errInvalidArgument);

        pathFailure = false;
        info = shortcut;
        KeepOriginalIcon(shortcut);
        WriteKeys(shortcut, L"IconFile", *iconFile, L"IconIndex", L"0");
        tFav.sIconFile = destination;
        return true;
    } catch (...) {
        if (pathFailure)
            ReportPathError(L"CFavorites_ - SaveIcon", info);
        else
            diagnostics::ReportError(L"CFavorites_ - SaveIcon", info);
        return false;
    }
}

bool CFavorites_::SaveIconDLL(const std::wstring& sFavPath, FavoriteData& tFav)
{
    std::wstring info;
    try {
        const std::wstring shortcut = ShortcutOf(sFavPath, tFav);
        info = shortcut; // a refusal names the shortcut, or the library that it cannot hold
        RequireShortcut(shortcut);
        RequireWrites(shortcut);
        // The Windows folder may have a name of any language.
        const std::optional<std::wstring> library = PathInShortcut(tFav.sIconFile);
        if (!library) {
            info = tFav.sIconFile;
            platform::Raise(platform::errInvalidArgument);
        }

        info = shortcut;
        KeepOriginalIcon(shortcut);
        WriteKeys(shortcut, L"IconFile", *library, L"IconIndex", std::to_wstring(tFav.iIconIndex));
        return true;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - SaveIconDLL", info);
        return false;
    }
}

bool CFavorites_::RestoreIcon(FavoriteData& tFav)
{
    std::wstring info;
    try {
        const std::wstring shortcut = ShortcutOf(GetFavoritesFolder(), tFav);
        info = shortcut; // only a refusal names the shortcut
        RequireShortcut(shortcut);

        // Nothing kept: the shortcut still has the icon it had before this program.
        const std::optional<std::wstring> kept = ReadKeptIcon(shortcut);
        if (!kept)
            return true;
        const std::wstring& keptFile = *kept;
        // Refused before a fetch, since nothing of it could be written.
        RequireWrites(shortcut);
        info.clear();
        const FavoriteData before = tFav;
        // A kept empty icon gives back empty keys; the favorite then shows the default icon again.
        const std::wstring keptNumber =
            ReadIconIni(shortcut, kSection, L"OriginalIndex", keptFile.empty() ? L"" : L"0", L"False");

        if (platform::Contains(keptFile, L"https://") || platform::Contains(keptFile, L"http://")) {
            // A failed fetch gives "", which loads as no picture; a fetched page that is no picture ends here.
            const std::wstring fetched = FetchOwnIcon(keptFile, tFav.sFavoriteName, shortcut);
            tFav.pBefore = platform::LoadPicture(fetched, platform::vbLPColor);
            tFav.sIconFile = fetched;
        } else if (!keptFile.empty() && !IsIconLibrary(keptFile)) {
            // A kept icon file that is gone is noted, and the favorite still gets its old keys back.
            try {
                tFav.pBefore = platform::LoadPicture(keptFile, platform::vbLPColor);
            } catch (...) {
                diagnostics::ReportError(L"CFavorites_ - RestoreIcon", L"");
            }
            tFav.sIconFile = keptFile;
        } else {
            // An icon library, or no icon of its own (the default one, as the reading gives it): the main
            // window draws it.
            tFav.sIconFile = keptFile.empty() ? m_sURLDLL : keptFile;
        }
        tFav.iIconIndex = keptNumber.empty() ? int16_t{0} : platform::TextToInt16(keptNumber);

        // The address itself goes back, not the fetched copy.
        try {
            WriteKeys(shortcut, L"IconFile", keptFile, L"IconIndex", keptNumber);
        } catch (...) {
            // The tree goes on showing the icon that the shortcut still has.
            tFav = before;
            info = shortcut;
            throw;
        }
        return true;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - RestoreIcon", info);
        return false;
    }
}

} // namespace favorites

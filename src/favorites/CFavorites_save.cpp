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
    if (IsSameFile(source, destination))
        return;
    // A read-only copy is not replaced, whatever the file system underneath would allow.
    if (platform::IsReadOnlyFile(destination))
        platform::Raise(platform::errPermissionDenied);
    if (!CopyFileW(source.c_str(), destination.c_str(), FALSE))
        platform::RaiseLastError();
}

} // namespace

void CFavorites_::KeepOriginalIcon(const std::wstring& sShortcut)
{
    // Once kept, the icon stays, also an empty one: the shortcut then had no icon of its own.
    if (ReadKeptIcon(sShortcut))
        return;
    PutIconIni(sShortcut, kSection, L"OriginalIcon", ReadIconIni(sShortcut, kSection, L"IconFile", L"", L"False"));
    PutIconIni(sShortcut, kSection, L"OriginalIndex", ReadIconIni(sShortcut, kSection, L"IconIndex", L"", L"False"));
}

bool CFavorites_::SaveIcon(const std::wstring& sFavPath, FavoriteData& tFav)
{
    std::wstring info;
    bool refused = false;
    try {
        const std::wstring shortcut = ShortcutOf(sFavPath, tFav);
        info = shortcut;
        refused = true;
        RequireShortcut(shortcut);
        refused = false;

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

        KeepOriginalIcon(shortcut);
        PutIconIni(shortcut, kSection, L"IconFile", destination);
        PutIconIni(shortcut, kSection, L"IconIndex", L"0");
        tFav.sIconFile = destination;
        return true;
    } catch (...) {
        // A shortcut that is gone says nothing about the length of a path.
        if (refused)
            diagnostics::ReportError(L"CFavorites_ - SaveIcon", info);
        else
            ReportPathError(L"CFavorites_ - SaveIcon", info);
        return false;
    }
}

bool CFavorites_::SaveIconDLL(const std::wstring& sFavPath, FavoriteData& tFav)
{
    std::wstring info;
    try {
        const std::wstring shortcut = ShortcutOf(sFavPath, tFav);
        info = shortcut; // only a refusal names the shortcut
        RequireShortcut(shortcut);
        info.clear();

        KeepOriginalIcon(shortcut);
        PutIconIni(shortcut, kSection, L"IconFile", tFav.sIconFile);
        PutIconIni(shortcut, kSection, L"IconIndex", std::to_wstring(tFav.iIconIndex));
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
        info.clear();

        // Nothing kept: the shortcut still has the icon it had before this program.
        const std::optional<std::wstring> kept = ReadKeptIcon(shortcut);
        if (!kept)
            return true;
        const std::wstring& keptFile = *kept;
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
        PutIconIni(shortcut, kSection, L"IconFile", keptFile);
        PutIconIni(shortcut, kSection, L"IconIndex", keptNumber);
        return true;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - RestoreIcon", info);
        return false;
    }
}

} // namespace favorites

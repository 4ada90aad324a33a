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

// The shortcut file a record was read from, below the Favorites folder `sFavPath`.
std::wstring ShortcutOf(const std::wstring& sFavPath, const FavoriteData& tFav)
{
    return sFavPath + tFav.sSubFolder + L"\\" + ShortcutFileName(tFav.sFavoriteName);
}

// A shortcut deleted since the reading would otherwise come back as a file of icon keys only.
void RequireShortcut(const std::wstring& sShortcut)
{
    const DWORD attributes = GetFileAttributesA(platform::ToAnsi(sShortcut).c_str());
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
    platform::FileHandle file(CreateFileA(platform::ToAnsi(path).c_str(), FILE_READ_ATTRIBUTES,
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
    if (!CopyFileA(platform::ToAnsi(source).c_str(), platform::ToAnsi(destination).c_str(), FALSE))
        platform::RaiseLastError();
}

} // namespace

void CFavorites_::KeepOriginalIcon(const std::wstring& sShortcut)
{
    // "-1" stands for nothing kept yet; so do an absent and an empty value, which read as the default.
    if (ReadIconIni(sShortcut, kSection, L"OriginalIcon", L"-1", L"False") != L"-1")
        return;
    PutIconIni(sShortcut, kSection, L"OriginalIcon", ReadIconIni(sShortcut, kSection, L"IconFile", L"", L"False"));
    PutIconIni(sShortcut, kSection, L"OriginalIndex", ReadIconIni(sShortcut, kSection, L"IconIndex", L"", L"False"));
}

bool CFavorites_::SaveIcon(const std::wstring& sFavPath, FavoriteData& tFav)
{
    std::wstring info;
    try {
        const std::wstring shortcut = ShortcutOf(sFavPath, tFav);
        info = shortcut;
        RequireShortcut(shortcut);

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

        const std::wstring keptFile = ReadIconIni(shortcut, kSection, L"OriginalIcon", m_sURLDLL, L"False");
        const std::wstring keptNumber = ReadIconIni(shortcut, kSection, L"OriginalIndex", L"0", L"False");

        if (platform::Contains(keptFile, L"https://") || platform::Contains(keptFile, L"http://")) {
            // A failed fetch gives "", which loads as no picture; a fetched page that is no picture ends here.
            const std::wstring fetched = GetPicFromURL(keptFile, tFav.sFavoriteName);
            tFav.pBefore = platform::LoadPicture(fetched, platform::vbLPColor);
            tFav.sIconFile = fetched;
        } else if (!keptFile.empty() && !platform::Contains(keptFile, L".dll")) {
            // A kept icon file that is gone is noted, and the favorite still gets its old keys back.
            try {
                tFav.pBefore = platform::LoadPicture(keptFile, platform::vbLPColor);
            } catch (...) {
                diagnostics::ReportError(L"CFavorites_ - RestoreIcon", L"");
            }
            tFav.sIconFile = keptFile;
        } else {
            // An icon library: the main window draws it.
            tFav.sIconFile = keptFile;
        }
        tFav.iIconIndex = platform::TextToInt16(keptNumber);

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

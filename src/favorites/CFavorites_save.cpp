// Saving a favorite's icon into the save folder or an icon library, keeping the old icon, and restoring it.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "favorites/ShortcutFile.h"
#include "platform/Error.h"
#include "platform/FilePath.h"
#include "platform/FileSystem.h"
#include "platform/Handle.h"
#include "platform/Int16.h"
#include "platform/PictureLoader.h"
#include "platform/ProfileFile.h"
#include "platform/Text.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace favorites {

namespace {

// The shortcut file a record was read from, below the Favorites folder `sFavPath`: its own file name,
// which "a.url.url" or "a.url.txt" would not give back from the favorite's name, reached as the reading reached it.
std::wstring ShortcutOf(const std::wstring& sFavPath, const FavoriteData& tFav)
{
    const std::wstring name = tFav.sFileName.empty() ? ShortcutFileName(tFav.sFavoriteName) : tFav.sFileName;
    return ShortcutPath(sFavPath + tFav.sSubFolder, name);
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

// The same file under two spellings (the file dialog gives the saved copy without the "\..\" step).
bool IsSameFile(const std::wstring& a, const std::wstring& b)
{
    const std::optional<platform::FileIdentity> first = platform::IdentityOf(a);
    return first && first == platform::IdentityOf(b);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The saved copy's path below `base` (the save folder's twin and the favorite's name): base.ico, or the next
// free base(2).ico, base(3).ico ... while the file there is one that `namedIcons` lists, since replacing it would
// take another shortcut's icon, or the kept original, away. The source itself is never passed over.
std::wstring FreeCopyPath(const std::wstring& base, const std::wstring& source,
                          const std::function<std::vector<std::wstring>()>& namedIcons)
{
    std::optional<std::vector<platform::FileIdentity>> taken; // listed only once a name is found holding a file
    for (int n = 1;; ++n) {
        const std::wstring candidate = base + (n == 1 ? std::wstring() : L"(" + std::to_wstring(n) + L")") + L".ico";
        if (candidate == source || !Exists(candidate) || IsSameFile(candidate, source))
            return candidate;
        if (!taken) {
            taken.emplace();
            for (const std::wstring& icon : namedIcons()) {
                if (std::filesystem::path(icon).is_absolute())
                    if (const auto identity = platform::IdentityOf(icon))
                        taken->push_back(*identity);
            }
        }
        const std::optional<platform::FileIdentity> identity = platform::IdentityOf(candidate);
        if (!identity || std::find(taken->begin(), taken->end(), *identity) == taken->end())
            return candidate;
    }
}

// The checks that can refuse a copy over an existing file, made before anything of the save is written.
void RequireReplaceable(const std::wstring& source, const std::wstring& destination)
{
    if (!Exists(source))
        platform::RaiseLastError();
    // A read-only copy is not replaced, whatever the file system underneath would allow.
    if (platform::IsReadOnlyFile(destination))
        platform::Raise(platform::errPermissionDenied);
}

void CopyIconFile(const std::wstring& source, const std::wstring& destination)
{
    if (!CopyFileW(source.c_str(), destination.c_str(), FALSE))
        platform::RaiseLastError();
}

} // namespace

std::vector<platform::ProfileEntry> CFavorites_::KeptIconKeys(const platform::ProfileFile& shortcut)
{
    // Once kept, the icon stays, also an empty one: the shortcut then had no icon of its own.
    if (ReadKeptIcon(shortcut.Path()))
        return {};
    // The values' own bytes, uncut and untrimmed, so that a restore gives back the very lines.
    const auto raw = [&](const wchar_t* key) { return shortcut.ValueBytes(kSection, key).value_or(""); };
    return {{L"OriginalIcon", raw(L"IconFile")}, {L"OriginalIndex", raw(L"IconIndex")}};
}

void CFavorites_::WriteSavedIcon(platform::ProfileFile& shortcut, std::vector<platform::ProfileEntry> keys,
                                 const std::wstring& sFile, const std::wstring& sIndex)
{
    // Noted before the write: a file that the shortcut may name is never pruned, and one noted in vain only stays.
    NoteNamedIcon(sFile);
    keys.push_back({L"IconFile", platform::ToAnsi(sFile)});
    keys.push_back({L"IconIndex", platform::ToAnsi(sIndex)});
    WriteIconKeys(shortcut, keys);
}

void CFavorites_::WriteIconKeys(platform::ProfileFile& shortcut, const std::vector<platform::ProfileEntry>& keys)
{
    // A refused write would leave the tree showing an icon that the shortcut does not have; the keys go
    // together, so that no shortcut holds one icon's file with another's number.
    if (!PutIconIniBytes(shortcut, kSection, keys))
        platform::Raise(platform::errPermissionDenied);
}

std::vector<std::wstring> CFavorites_::IconsKeptOrNamedBeside(const std::wstring& sShortcut,
                                                               const std::wstring& sFavoriteName)
{
    // The shortcut's own original: the kept one, or the icon that this save is about to keep.
    std::vector<std::wstring> icons;
    const std::optional<std::wstring> kept = ReadKeptIcon(sShortcut);
    icons.push_back(kept ? *kept : ReadIconIni(sShortcut, kSection, L"IconFile", L"", L"False"));

    // The other shortcuts of the folder whose copies may bear its names: the same favorite ("a.url" beside
    // "a.url.url"), or one whose name begins the other's ("a" takes "a(2).ico", which is the favorite "a(2)"'s).
    const std::filesystem::path shortcut(sShortcut);
    const std::wstring own = platform::UpperFileName(shortcut.filename().wstring());
    const std::wstring favorite = platform::UpperFileName(sFavoriteName);
    platform::FileSystem fs;
    for (const auto& file : fs.GetFolder(shortcut.parent_path().wstring()).Files()) {
        const std::wstring& name = file.Name();
        if (!IsShortcutName(name) || platform::UpperFileName(name) == own)
            continue;
        const std::wstring other = platform::UpperFileName(FavoriteNameOf(name));
        if (!favorite.starts_with(other) && !other.starts_with(favorite))
            continue;
        icons.push_back(ReadIconIni(file.Path(), kSection, L"IconFile", L"", L"False"));
        icons.push_back(ReadIconIni(file.Path(), kSection, L"OriginalIcon", L"", L"False"));
    }
    return icons;
}

bool CFavorites_::SaveIcon(const std::wstring& sFavPath, FavoriteData& tFav)
{
    std::wstring info;
    bool pathFailure = false;  // a failure of the save folder's path, which may be too long
    std::wstring madeFolder;   // made by this save, and taken away again when the save is refused
    std::wstring placedCopy;   // a new file of this save, taken away again when the save is refused
    try {
        const std::wstring shortcut = ShortcutOf(sFavPath, tFav);
        info = shortcut;
        RequireShortcut(shortcut);
        RequireWrites(shortcut);

        // Everything that can refuse comes before the first write, so that a refused save changes nothing.
        pathFailure = true;
        const std::wstring folder = SavePath(sFavPath) + tFav.sSubFolder;
        info = folder;
        {
            platform::FileSystem fs;
            if (!fs.FolderExists(folder)) {
                fs.CreateFolder(folder);
                madeFolder = folder;
            }
        }
        const std::wstring destination = FreeCopyPath(folder + L"\\" + tFav.sFavoriteName, tFav.sIconFile, [&] {
            return IconsKeptOrNamedBeside(shortcut, tFav.sFavoriteName);
        });
        info = destination;
        // A path the system would take for another file (a folder with a final dot, a device's name) is one that
        // no shortcut could hold; refused before the copy writes anything.
        if (!platform::TakenAsItStands(destination))
            platform::Raise(platform::errPathFileAccess);
        // Copying a file onto itself would empty it.
        const bool exists = Exists(destination);
        const bool copies = tFav.sIconFile != destination && !(exists && IsSameFile(destination, tFav.sIconFile));
        const bool replaces = copies && exists;
        // Only a picture goes into the save folder: a page fetched in an icon's place (a portal's, an error page)
        // is refused with 481, and the saved copy and the shortcut stay as they were.
        if (copies)
            (void)platform::LoadPicture(tFav.sIconFile, platform::vbLPColor);
        if (replaces) {
            RequireReplaceable(tFav.sIconFile, destination);
        } else if (copies) {
            // A short form is given only for a file that is there; a new file replaces nothing.
            CopyIconFile(tFav.sIconFile, destination);
            placedCopy = destination;
        }
        const std::optional<std::wstring> iconFile = PathInShortcut(destination);
        if (!iconFile)
            platform::Raise(platform::errInvalidArgument);

        pathFailure = false;
        info = shortcut;
        platform::ProfileFile file(shortcut);
        std::vector<platform::ProfileEntry> kept = KeptIconKeys(file);
        if (replaces) {
            // Over an existing file the kept keys go first, as their write may still refuse; a new copy is
            // taken away again on a refusal, so there they go with the icon's keys in one write.
            if (!kept.empty())
                WriteIconKeys(file, std::exchange(kept, {}));
            info = destination;
            CopyIconFile(tFav.sIconFile, destination);
            info = shortcut;
        }
        WriteSavedIcon(file, std::move(kept), *iconFile, L"0");
        tFav.sIconFile = destination;
        return true;
    } catch (...) {
        if (pathFailure)
            ReportPathError(L"CFavorites_ - SaveIcon", info);
        else
            diagnostics::ReportError(L"CFavorites_ - SaveIcon", info);
        if (!placedCopy.empty())
            DeleteFileW(placedCopy.c_str());
        if (!madeFolder.empty())
            RemoveDirectoryW(madeFolder.c_str());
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
        platform::ProfileFile file(shortcut);
        WriteSavedIcon(file, KeptIconKeys(file), *library, std::to_wstring(tFav.iIconIndex));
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
        // A number that cannot be given back ends the restore before the record or anything else is changed.
        const int16_t keptIndex = keptNumber.empty() ? int16_t{0} : platform::TextToInt16(keptNumber);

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
        tFav.iIconIndex = keptIndex;

        // The address itself goes back, not the fetched copy.
        try {
            // The kept bytes go back, not the values as read.
            platform::ProfileFile file(shortcut);
            const auto keptBytes = [&](const wchar_t* key, const std::wstring& read) {
                return file.ValueBytes(kSection, key).value_or(platform::ToAnsi(read));
            };
            WriteIconKeys(file, {{L"IconFile", keptBytes(L"OriginalIcon", keptFile)},
                                 {L"IconIndex", keptBytes(L"OriginalIndex", keptNumber)}});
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

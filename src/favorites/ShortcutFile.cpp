// The shortcut file's name rules and the report of a failed path.
#include "favorites/ShortcutFile.h"

#include "diagnostics/Common.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Handle.h"
#include "platform/Text.h"

#include <windows.h>

#include <cwctype>

namespace favorites {

// The extension may stand anywhere in the name, so "a.url.txt" passes as well.
bool IsShortcutName(std::wstring_view sFileName) { return platform::Contains(sFileName, kShortcutExtension); }

std::wstring FavoriteNameOf(std::wstring_view sFileName)
{
    // Every occurrence goes, not just the last: "a.url.b.url" gives "a.b", and "a.url" and
    // "a.url.url" both give "a".
    return platform::ReplaceAll(sFileName, kShortcutExtension, L"");
}

std::wstring ShortcutFileName(const std::wstring& sFavoriteName)
{
    // Does not undo FavoriteNameOf: "a.url.url" becomes "a" there and "a.url" here, so a record's
    // own file name is preferred where it has one.
    return sFavoriteName + std::wstring(kShortcutExtension);
}

std::wstring ShortcutPath(const std::wstring& sFolder, const std::wstring& sFileName)
{
    std::wstring path = platform::ReachablePath(sFolder + L"\\" + sFileName);
    if (path.empty())
        platform::Raise(platform::errPathFileAccess);
    return path;
}

bool IsIconLibrary(std::wstring_view sIconFile)
{
    constexpr std::wstring_view dll = L".DLL";
    // Without this test the subtraction below would wrap around for a name shorter than four
    // characters.
    if (sIconFile.size() < dll.size())
        return false;
    const std::wstring_view tail = sIconFile.substr(sIconFile.size() - dll.size());
    for (std::size_t i = 0; i < dll.size(); ++i) {
        if (std::towupper(tail[i]) != dll[i])
            return false;
    }
    return true;
}

namespace {

// A longer value would be written whole but read back cut, naming another file or none.
bool ReadsBack(const std::wstring& sPath)
{
    // The limit counts bytes after the conversion, as one character can take more than one.
    return platform::SurvivesAnsi(sPath) && platform::ToAnsi(sPath).size() <= kValueBytes;
}

} // namespace

std::optional<std::wstring> PathInShortcut(const std::wstring& sPath)
{
    if (ReadsBack(sPath))
        return sPath;
    // The short form is the second choice and needs an existing file, so SaveIcon places a new
    // copy before asking.
    const std::wstring shortPath = platform::ShortPathOf(sPath);
    if (!shortPath.empty() && ReadsBack(shortPath))
        return shortPath;
    return std::nullopt;
}

bool TakesWrites(const std::wstring& sFileName)
{
    if (platform::IsReadOnlyFile(sFileName))
        return false;
    // A missing file passes here; callers that need the shortcut to exist run RequireShortcut
    // first.
    if (GetFileAttributesW(sFileName.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;
    // OPEN_EXISTING without truncation tests write access and leaves the contents alone.
    const platform::FileHandle file(CreateFileW(sFileName.c_str(), GENERIC_WRITE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

void ReportPathError(const std::wstring& sWhere, const std::wstring& sInfo) noexcept
{
    bool notFound = false;
    // An exception leaving this noexcept function would end the program.
    try {
        notFound = platform::CurrentError().number == platform::errFileNotFound;
    } catch (...) {
    }
    diagnostics::ReportError(sWhere, sInfo);
    if (notFound)
        diagnostics::WriteDebugLog(L"パス名が長すぎる可能性があります");
}

} // namespace favorites

// The shortcut file's name rules, the read-only test and the report of a failed path.
#include "favorites/ShortcutFile.h"

#include "diagnostics/Common.h"
#include "platform/Error.h"
#include "platform/Text.h"

#include <windows.h>

namespace favorites {

bool IsShortcutName(std::wstring_view sFileName) { return platform::Contains(sFileName, kShortcutExtension); }

std::wstring FavoriteNameOf(std::wstring_view sFileName)
{
    return platform::ReplaceAll(sFileName, kShortcutExtension, L"");
}

std::wstring ShortcutFileName(const std::wstring& sFavoriteName)
{
    return sFavoriteName + std::wstring(kShortcutExtension);
}

bool IsReadOnlyFile(const std::wstring& sPath)
{
    const DWORD attributes = GetFileAttributesA(platform::ToAnsi(sPath).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void ReportPathError(const std::wstring& sWhere, const std::wstring& sInfo) noexcept
{
    bool notFound = false;
    try {
        notFound = platform::CurrentError().number == platform::errFileNotFound;
    } catch (...) {
    }
    diagnostics::ReportError(sWhere, sInfo);
    if (notFound)
        diagnostics::WriteDebugLog(L"パス名が長すぎる可能性があります");
}

} // namespace favorites

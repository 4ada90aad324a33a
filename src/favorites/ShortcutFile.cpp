// The shortcut file's name rules and the report of a failed path.
#include "favorites/ShortcutFile.h"

#include "diagnostics/Common.h"
#include "platform/Error.h"
#include "platform/Text.h"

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

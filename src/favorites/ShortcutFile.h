// What the store's files share about a shortcut file: its section and name rules, the path report.
#pragma once

#include <string>
#include <string_view>

namespace favorites {

// The section that holds every key the store reads or writes.
inline constexpr const wchar_t* kSection = L"InternetShortcut";
inline constexpr std::wstring_view kShortcutExtension = L".url";

// A file is read as a shortcut when ".url" stands anywhere in its name, with case (a.url.txt is one).
[[nodiscard]] bool IsShortcutName(std::wstring_view sFileName);
// The favorite's name of a shortcut file: every ".url" removed, left to right, with case.
[[nodiscard]] std::wstring FavoriteNameOf(std::wstring_view sFileName);
// The file name a favorite's shortcut is written back under.
[[nodiscard]] std::wstring ShortcutFileName(const std::wstring& sFavoriteName);

// An icon file names an icon library when its file name ends in ".dll", in any case; a ".dll" elsewhere in
// the path (a fetched icon of a favorite named "x.dll tips") does not make it one.
[[nodiscard]] bool IsIconLibrary(std::wstring_view sIconFile);

// The error report of a failed path (call it inside a catch block), followed by the hint that the path
// may be too long when the file was not found.
void ReportPathError(const std::wstring& sWhere, const std::wstring& sInfo) noexcept;

} // namespace favorites

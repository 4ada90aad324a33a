// What the store's files share about a shortcut file: its section and name rules, the path report.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace favorites {

// The section that holds every key the store reads or writes.
inline constexpr const wchar_t* kSection = L"InternetShortcut";
inline constexpr std::wstring_view kShortcutExtension = L".url";
// The most bytes of a value, in the ANSI code page, that a read of a key gives back.
inline constexpr size_t kValueBytes = 254;

// A file is read as a shortcut when ".url" stands anywhere in its name, with case (a.url.txt is one).
[[nodiscard]] bool IsShortcutName(std::wstring_view sFileName);
// The favorite's name of a shortcut file: every ".url" removed, left to right, with case.
[[nodiscard]] std::wstring FavoriteNameOf(std::wstring_view sFileName);
// The file name a favorite's shortcut is written back under.
[[nodiscard]] std::wstring ShortcutFileName(const std::wstring& sFavoriteName);

// The path through which the shortcut `sFileName` that the folder `sFolder` lists is read and written, so that the
// profile functions, the writer and the copy all reach that entry and no other ("t.url." beside "t.url"): the
// folder, "\" and the name, or the short form of it where the system would take those for another file.
// 75 when no path reaches it (a device's name, "CON.url").
[[nodiscard]] std::wstring ShortcutPath(const std::wstring& sFolder, const std::wstring& sFileName);

// An icon file names an icon library when its file name ends in ".dll", in any case; a ".dll" elsewhere in
// the path (a fetched icon of a favorite named "x.dll tips") does not make it one.
[[nodiscard]] bool IsIconLibrary(std::wstring_view sIconFile);

// A path as a shortcut's ANSI text can hold it, so that the shortcut reads back a file that exists: the path
// itself when it survives the ANSI code page within kValueBytes, else the file system's short form of it when
// that does (ask only once the file exists), else none.
[[nodiscard]] std::optional<std::wstring> PathInShortcut(const std::wstring& sPath);

// Whether a shortcut file takes the profile writes: not when it is read-only (tested here, since Wine running
// as root would write it all the same) or an existing file that cannot be opened for writing. A missing file
// takes them: the write creates it.
[[nodiscard]] bool TakesWrites(const std::wstring& sFileName);

// The error report of a failed path (call it inside a catch block), followed by the hint that the path
// may be too long when the file was not found.
void ReportPathError(const std::wstring& sWhere, const std::wstring& sInfo) noexcept;

} // namespace favorites

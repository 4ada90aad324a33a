// Conversion between the program's wide strings and the ANSI code page at the Windows API boundary.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Wide text in the system's ANSI code page (CP_ACP); a character the code page lacks becomes "?".
[[nodiscard]] std::string ToAnsi(std::wstring_view text);
// ANSI bytes in the system's code page as wide text.
[[nodiscard]] std::wstring FromAnsi(std::string_view bytes);

// The text with leading and trailing blanks (U+0020 only) removed.
[[nodiscard]] std::wstring TrimSpaces(std::wstring_view text);

// True when `text` contains `part` anywhere, compared exactly and with case.
[[nodiscard]] inline bool Contains(std::wstring_view text, std::wstring_view part)
{
    return text.find(part) != std::wstring_view::npos;
}

// Every occurrence of `from` replaced by `to`, left to right without overlap.
[[nodiscard]] std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to);

} // namespace platform

// Conversion between the program's wide strings and the ANSI code page at the Windows API boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Wide text in the system's ANSI code page (CP_ACP); a character the code page lacks becomes "?".
[[nodiscard]] std::string ToAnsi(std::wstring_view text);
// The text in the ANSI code page, cut to at most `maxBytes` bytes: where the limits of the utility count
// bytes (a profile value, a log field) they count them here, and a character the cut would halve is left out.
[[nodiscard]] std::string ToAnsiWithin(std::wstring_view text, size_t maxBytes);
// ANSI bytes in the system's code page as wide text.
[[nodiscard]] std::wstring FromAnsi(std::string_view bytes);
// True when the text reads back unchanged from the ANSI code page: no character of it is lost or replaced
// by a look-alike ("é" as "e" or "?").
[[nodiscard]] bool SurvivesAnsi(std::wstring_view text);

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

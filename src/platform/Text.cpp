// ANSI conversion through the system code page.
#include "platform/Text.h"

#include <windows.h>

namespace platform {

std::string ToAnsi(std::wstring_view text)
{
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (text.empty())
        return {};
    // The first call only measures. As the length is passed explicitly, no closing NUL is counted
    // or written, and NULs inside the text are kept.
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string ToAnsiWithin(std::wstring_view text, size_t maxBytes)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // Both halves of a surrogate pair are converted together, since neither is a character
        // alone.
        const bool pair = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]);
        const size_t units = pair ? 2 : 1;
        const std::string bytes = ToAnsi(text.substr(i, units));
        // Stops at the first character that does not fit, even if a later one would. With a limit
        // of 3, two characters of 2 bytes each give 2 bytes.
        if (out.size() + bytes.size() > maxBytes)
            break;
        out += bytes;
        i += units;
    }
    return out;
}

std::wstring FromAnsi(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

bool SurvivesAnsi(std::wstring_view text) { return FromAnsi(ToAnsi(text)) == text; }

std::wstring TrimSpaces(std::wstring_view text)
{
    size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos)
        return {};
    size_t last = text.find_last_not_of(L' ');
    return std::wstring(text.substr(first, last - first + 1));
}

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to)
{
    std::wstring out;
    // An empty search text would match at the same position forever.
    if (from.empty())
        return std::wstring(text);
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(from, pos);
        if (hit == std::wstring_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // The search goes on behind the match in the source, so inserted text is not searched
        // again: "aaa" with "aa" replaced by "b" gives "ba".
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

} // namespace platform

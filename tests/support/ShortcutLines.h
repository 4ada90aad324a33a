// A shortcut file before and after the program's work, line by line: only the icon keys may change.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// One line of a shortcut file as its bytes stand, the line end included (the last line may have none), with the
// section it lies in and its key (the text before "=", blanks around it dropped; "" for a section line).
struct ShortcutLine {
    std::string bytes;
    std::string section;
    std::string key;
    bool isSection = false;
};

inline std::string TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Section and key names compare as the profile functions compare them: ASCII letters in any case.
inline bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

inline std::vector<ShortcutLine> ShortcutLines(std::string_view file)
{
    std::vector<ShortcutLine> lines;
    std::string section;
    while (!file.empty()) {
        const size_t end = file.find('\n');
        const size_t size = end == std::string_view::npos ? file.size() : end + 1;
        ShortcutLine line{std::string(file.substr(0, size)), section, "", false};
        const std::string text = TrimBlanks(line.bytes);
        if (text.size() >= 2 && text.front() == '[' && text.find(']') != std::string::npos) {
            section = text.substr(1, text.find(']') - 1);
            line.section = section;
            line.isSection = true;
        } else if (const size_t eq = text.find('='); eq != std::string::npos) {
            line.key = TrimBlanks(text.substr(0, eq));
        }
        lines.push_back(std::move(line));
        file.remove_prefix(size);
    }
    return lines;
}

inline constexpr std::string_view kShortcutSection = "InternetShortcut";

// The lines the program may write: "IconFile", "IconIndex", "OriginalIcon" and "OriginalIndex" of the
// "[InternetShortcut]" section, and nothing else.
inline bool IsIconLine(const ShortcutLine& line)
{
    if (line.isSection || !SameName(line.section, kShortcutSection))
        return false;
    for (std::string_view key : {"IconFile", "IconIndex", "OriginalIcon", "OriginalIndex"})
        if (SameName(line.key, key))
            return true;
    return false;
}

// The bytes of a line as the failure message shows them: CR, LF, NUL and bytes outside ASCII escaped.
inline std::string ShowBytes(std::string_view bytes)
{
    static const char* const hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7f)
            out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Succeeds when `after` holds every line of `before` byte for byte and in the same order, but for the icon lines,
// which may differ, be added or go. A file that had no "[InternetShortcut]" section may gain one, at its end and
// holding icon lines only, since the keys can only be written into it.
inline testing::AssertionResult OnlyIconKeysDiffer(std::string_view before, std::string_view after)
{
    auto kept = [](std::vector<ShortcutLine> lines, bool dropNewSection) {
        std::erase_if(lines, IsIconLine);
        if (dropNewSection && !lines.empty() && lines.back().isSection &&
            SameName(lines.back().section, kShortcutSection))
            lines.pop_back();
        return lines;
    };
    const std::vector<ShortcutLine> old = ShortcutLines(before);
    const bool hadSection = std::any_of(old.begin(), old.end(), [](const ShortcutLine& l) {
        return l.isSection && SameName(l.section, kShortcutSection);
    });
    const std::vector<ShortcutLine> a = kept(old, false);
    const std::vector<ShortcutLine> b = kept(ShortcutLines(after), !hadSection);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string was = i < a.size() ? a[i].bytes : "(none)";
        const std::string is = i < b.size() ? b[i].bytes : "(none)";
        if (was != is)
            return testing::AssertionFailure()
                   << "line " << i + 1 << " of the lines other than the icon keys was \"" << ShowBytes(was)
                   << "\" and is \"" << ShowBytes(is) << "\"; the file is now \"" << ShowBytes(after) << "\"";
    }
    return testing::AssertionSuccess();
}

// The value of a key in a section as the file's bytes hold it (blanks around it dropped), or none when the key
// is not there.
inline std::optional<std::string> SectionValue(std::string_view file, std::string_view section, std::string_view key)
{
    for (const ShortcutLine& line : ShortcutLines(file)) {
        if (line.isSection || !SameName(line.section, section) || !SameName(line.key, key))
            continue;
        const std::string text = TrimBlanks(line.bytes);
        return TrimBlanks(std::string_view(text).substr(text.find('=') + 1));
    }
    return std::nullopt;
}

} // namespace testsupport

// An INI file's bytes seen as the system's profile reader sees them: its lines, sections, keys and answers.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct ProfileLine {
    enum class Kind { Blank, Section, Key };
    size_t start = 0; // offset of its first byte
    size_t content = 0; // bytes before its line end
    size_t size = 0; // bytes with its line end
    Kind kind = Kind::Blank;
    std::string_view name; // the section's or the key's name as the reader compares it
    bool hasValue = false; // a key line with "="; one without it answers the caller's default
    std::string_view rawValue; // every byte after the "=" up to the line end
    std::string_view value; // the value as the reader gives it: blanks around it dropped, cut at a NUL
};

// The file's lines. Characters are the ANSI code page's, so that a trail byte equal to "]", "=", CR or LF belongs
// to its double-byte character. A line ends at CR LF, LF or a lone CR; the blanks are tab, LF, VT, FF, CR, space
// and ^Z (a NUL is none); a name is cut at its first NUL.
[[nodiscard]] std::vector<ProfileLine> ProfileLines(std::string_view file);

// Names compare as the reader compares them: character by character, in any case.
[[nodiscard]] bool SameProfileName(std::string_view a, std::string_view b);

// Where the reader looks for `key` of `section`: the first section of that name, and in it the first key of that
// name (none when it has none).
struct ProfilePlace {
    std::optional<size_t> section;
    std::optional<size_t> key;
};
[[nodiscard]] ProfilePlace FindProfileKey(const std::vector<ProfileLine>& lines, std::string_view section,
                                          std::string_view key);

// Every answer the reader gives that is not the caller's default: per section and key name (lower-cased), the
// value it reads.
using ProfileAnswers = std::map<std::pair<std::wstring, std::wstring>, std::string>;
[[nodiscard]] ProfileAnswers ProfileAnswersOf(const std::vector<ProfileLine>& lines);
// The place of one key among the answers.
[[nodiscard]] std::pair<std::wstring, std::wstring> ProfileAnswerKey(std::string_view section, std::string_view key);

// The value as the reader gives it from the bytes written after "=".
[[nodiscard]] std::string_view ProfileValueRead(std::string_view raw);

} // namespace platform

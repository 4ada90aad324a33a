// The profile reader's view of an INI file's bytes, so that a writer changes the very line the reader will read.
#include "platform/ProfileLines.h"

#include "platform/Text.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <set>

namespace platform {

namespace {

// The lead bytes of the ANSI code page; none in a code page of single bytes or in UTF-8, whose bytes of a longer
// character never equal an ASCII one.
const std::array<bool, 256>& LeadBytes()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> lead{};
        CPINFO info{};
        if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize != 2)
            return lead;
        for (size_t r = 0; r + 1 < MAX_LEADBYTES && info.LeadByte[r] != 0; r += 2)
            for (unsigned b = info.LeadByte[r]; b <= info.LeadByte[r + 1]; ++b)
                lead[b] = true;
        return lead;
    }();
    return table;
}

// The text's characters: the offset of each one's first byte, then the text's size. A lead byte takes the next
// byte whatever it is, as the code page's conversion does.
class Chars {
public:
    explicit Chars(std::string_view text)
        : m_text(text)
    {
        const auto& lead = LeadBytes();
        for (size_t at = 0; at < text.size();) {
            m_starts.push_back(at);
            at += lead[static_cast<unsigned char>(text[at])] && at + 1 < text.size() ? 2 : 1;
        }
        m_starts.push_back(text.size());
    }
    [[nodiscard]] size_t Count() const { return m_starts.size() - 1; }
    [[nodiscard]] size_t Offset(size_t i) const { return m_starts[i]; }
    [[nodiscard]] bool Is(size_t i, char c) const
    {
        return m_starts[i + 1] - m_starts[i] == 1 && m_text[m_starts[i]] == c;
    }
    [[nodiscard]] bool IsBlank(size_t i) const
    {
        for (char c : {'\t', '\n', '\v', '\f', '\r', ' ', '\x1a'})
            if (Is(i, c))
                return true;
        return false;
    }
    [[nodiscard]] bool IsLineEnd(size_t i) const { return Is(i, '\r') || Is(i, '\n'); }
    [[nodiscard]] std::string_view Text(size_t from, size_t to) const
    {
        return m_text.substr(m_starts[from], m_starts[to] - m_starts[from]);
    }
    // The characters [from, to) without the blanks around them and cut at their first NUL.
    [[nodiscard]] std::string_view Trimmed(size_t from, size_t to) const
    {
        while (from < to && IsBlank(from))
            ++from;
        while (to > from && IsBlank(to - 1))
            --to;
        for (size_t i = from; i < to; ++i)
            if (Is(i, '\0'))
                return Text(from, i);
        return Text(from, to);
    }

private:
    std::string_view m_text;
    std::vector<size_t> m_starts;
};

// The kind, name and value of the line whose characters are [from, to): a section where, its blanks dropped, it
// opens with "[" and holds a "]" after it (the last one closes the name); else a key, its name up to the first "=".
void Classify(const Chars& chars, size_t from, size_t to, ProfileLine& line)
{
    while (from < to && chars.IsBlank(from))
        ++from;
    size_t end = to;
    while (end > from && chars.IsBlank(end - 1))
        --end;
    if (from == end)
        return;
    if (chars.Is(from, '[')) {
        size_t close = end - 1;
        while (close > from && !chars.Is(close, ']'))
            --close;
        if (close > from) {
            line.kind = ProfileLine::Kind::Section;
            line.name = chars.Trimmed(from + 1, close);
            return;
        }
    }
    line.kind = ProfileLine::Kind::Key;
    size_t eq = from;
    while (eq < end && !chars.Is(eq, '='))
        ++eq;
    line.name = chars.Trimmed(from, eq);
    if (eq == end)
        return;
    line.hasValue = true;
    line.rawValue = chars.Text(eq + 1, to);
    line.value = ProfileValueRead(line.rawValue);
}

std::wstring Lowered(std::string_view name)
{
    // ASCII, which nearly every name is, needs no call of the system.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::wstring lower(name.begin(), name.end());
        for (wchar_t& c : lower)
            if (c >= L'A' && c <= L'Z')
                c = static_cast<wchar_t>(c - L'A' + L'a');
        return lower;
    }
    std::wstring wide = FromAnsi(name);
    if (wide.empty())
        return wide;
    std::wstring lower(wide.size(), L'\0');
    const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, wide.data(), static_cast<int>(wide.size()),
                                lower.data(), static_cast<int>(lower.size()), nullptr, nullptr, 0);
    return n > 0 ? lower.substr(0, static_cast<size_t>(n)) : wide;
}

} // namespace

std::vector<ProfileLine> ProfileLines(std::string_view file)
{
    const Chars chars(file);
    std::vector<ProfileLine> lines;
    for (size_t i = 0; i < chars.Count();) {
        const size_t first = i;
        while (i < chars.Count() && !chars.IsLineEnd(i))
            ++i;
        const size_t last = i;
        if (i < chars.Count())
            i += chars.Is(i, '\r') && i + 1 < chars.Count() && chars.Is(i + 1, '\n') ? 2 : 1;
        ProfileLine line;
        line.start = chars.Offset(first);
        line.content = chars.Offset(last) - line.start;
        line.size = chars.Offset(i) - line.start;
        Classify(chars, first, last, line);
        lines.push_back(line);
    }
    return lines;
}

std::string_view ProfileValueRead(std::string_view raw)
{
    const Chars chars(raw);
    return chars.Trimmed(0, chars.Count());
}

bool SameProfileName(std::string_view a, std::string_view b) { return a == b || Lowered(a) == Lowered(b); }

ProfilePlace FindProfileKey(const std::vector<ProfileLine>& lines, std::string_view section, std::string_view key)
{
    ProfilePlace place;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ProfileLine& line = lines[i];
        if (line.kind == ProfileLine::Kind::Section) {
            if (place.section)
                break;
            if (SameProfileName(line.name, section))
                place.section = i;
        } else if (place.section && line.kind == ProfileLine::Kind::Key && SameProfileName(line.name, key)) {
            place.key = i;
            break;
        }
    }
    return place;
}

ProfileAnswers ProfileAnswersOf(const std::vector<ProfileLine>& lines)
{
    ProfileAnswers answers;
    std::set<std::wstring> sections {L""}; // the keys before the first section make a section without a name
    std::set<std::wstring> keys;
    std::wstring section;
    bool read = true; // only the first section of a name is read
    for (const ProfileLine& line : lines) {
        if (line.kind == ProfileLine::Kind::Section) {
            section = Lowered(line.name);
            read = sections.insert(section).second;
            keys.clear();
        } else if (line.kind == ProfileLine::Kind::Key && read) {
            std::wstring name = Lowered(line.name);
            if (keys.insert(name).second && line.hasValue)
                answers.emplace(std::make_pair(section, std::move(name)), std::string(line.value));
        }
    }
    return answers;
}

std::pair<std::wstring, std::wstring> ProfileAnswerKey(std::string_view section, std::string_view key)
{
    return {Lowered(section), Lowered(key)};
}

} // namespace platform

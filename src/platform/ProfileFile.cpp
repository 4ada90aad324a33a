// One INI value written in place: the key's own line changes, or one line is added, and nothing else.
#include "platform/ProfileFile.h"

#include "platform/Handle.h"
#include "platform/Text.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace platform {

namespace {

struct Line {
    size_t start;   // offset of its first byte
    size_t content; // bytes before its line end
    size_t size;    // bytes with its line end
};

std::vector<Line> SplitLines(std::string_view file)
{
    std::vector<Line> lines;
    for (size_t at = 0; at < file.size();) {
        const size_t lf = file.find('\n', at);
        const size_t end = lf == std::string_view::npos ? file.size() : lf + 1;
        size_t content = end - at;
        if (lf != std::string_view::npos) {
            --content;
            if (content > 0 && file[at + content - 1] == '\r')
                --content;
        }
        lines.push_back(Line{at, content, end - at});
        at = end;
    }
    return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\0' || c == '\x1a'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The section a line opens, or none for any other line.
std::optional<std::string_view> SectionOf(std::string_view text)
{
    text = Trimmed(text);
    const size_t close = text.rfind(']');
    if (text.empty() || text.front() != '[' || close == std::string_view::npos)
        return std::nullopt;
    return Trimmed(text.substr(1, close - 1));
}

std::optional<std::string_view> KeyOf(std::string_view text)
{
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return Trimmed(text.substr(0, eq));
}

} // namespace

std::string WithProfileValue(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view value)
{
    const std::string entry = std::string(key) + "=" + std::string(value);
    const std::vector<Line> lines = SplitLines(file);
    auto text = [&](const Line& l) { return file.substr(l.start, l.content); };
    auto lineEnd = [&](const Line& l) { return file.substr(l.start + l.content, l.size - l.content); };

    size_t s = 0;
    while (s < lines.size() && !(SectionOf(text(lines[s])) && SameName(*SectionOf(text(lines[s])), section)))
        ++s;
    if (s == lines.size()) {
        // A new section at the end, before the NULs that may end the file, so that it is read.
        size_t end = file.size();
        while (end > 0 && (file[end - 1] == '\0' || file[end - 1] == '\x1a'))
            --end;
        std::string out(file.substr(0, end));
        if (!out.empty() && out.back() != '\n')
            out += "\r\n";
        out.append("[").append(section).append("]\r\n").append(entry).append("\r\n");
        out += file.substr(end);
        return out;
    }

    size_t last = s; // the section's last line that holds something
    for (size_t i = s + 1; i < lines.size() && !SectionOf(text(lines[i])); ++i) {
        const auto k = KeyOf(text(lines[i]));
        if (k && SameName(*k, key)) {
            std::string out(file.substr(0, lines[i].start));
            out += entry;
            out += file.substr(lines[i].start + lines[i].content);
            return out;
        }
        if (!Trimmed(text(lines[i])).empty())
            last = i;
    }

    const Line& after = lines[last];
    if (lineEnd(after).empty() && last > s) {
        // The file's last line has no line end: the new line goes before it, so that it keeps its bytes.
        std::string out(file.substr(0, after.start));
        out += entry + "\r\n";
        out += file.substr(after.start);
        return out;
    }
    const size_t at = after.start + after.size;
    std::string out(file.substr(0, at));
    if (lineEnd(after).empty())
        out += "\r\n";
    out += entry;
    out += lineEnd(after).empty() || lineEnd(after) == "\r\n" ? std::string_view("\r\n") : lineEnd(after);
    out += file.substr(at);
    return out;
}

bool WriteProfileValue(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                       const std::wstring& value)
{
    std::string bytes;
    bool exists = false;
    {
        FileHandle in(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (in) {
            exists = true;
            char chunk[4096];
            DWORD got = 0;
            while (ReadFile(in.get(), chunk, sizeof(chunk), &got, nullptr) && got > 0)
                bytes.append(chunk, got);
        } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            return false;
        }
    }
    // A file in a Unicode form is left to the profile functions, which keep its form.
    if (bytes.rfind("\xff\xfe", 0) == 0 || bytes.rfind("\xfe\xff", 0) == 0 || bytes.rfind("\xef\xbb\xbf", 0) == 0)
        return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != 0;

    const std::string out = WithProfileValue(bytes, ToAnsi(section), ToAnsi(key), ToAnsi(value));
    bool written = false;
    {
        FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    exists ? OPEN_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        DWORD done = 0;
        written = WriteFile(file.get(), out.data(), static_cast<DWORD>(out.size()), &done, nullptr) &&
                  done == out.size() && SetEndOfFile(file.get());
    }
    // The profile functions keep files they have read; this drops the copy of this one.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    return written;
}

} // namespace platform

// INI values written where the profile reader reads them: each key's own line changes, or one line is added.
#include "platform/ProfileFile.h"

#include "platform/Error.h"
#include "platform/Handle.h"
#include "platform/ProfileLines.h"
#include "platform/Text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Kind = ProfileLine::Kind;

std::string Spliced(std::string_view file, size_t at, size_t removed, std::string_view inserted)
{
    std::string out(file.substr(0, at));
    out += inserted;
    out += file.substr(at + removed);
    return out;
}

// The content before the verification: the key's line, a line added to the section, or a section added.
std::string Written(std::string_view file, const std::vector<ProfileLine>& lines, std::string_view section,
                    std::string_view key, std::string_view value)
{
    const std::string entry = std::string(key) + "=" + std::string(value);
    const ProfilePlace place = FindProfileKey(lines, section, key);
    if (!place.section) {
        // A new section at the end, before the NULs that may end the file.
        size_t end = file.size();
        while (end > 0 && (file[end - 1] == '\0' || file[end - 1] == '\x1a'))
            --end;
        std::string tail;
        if (end > 0 && file[end - 1] != '\n' && file[end - 1] != '\r')
            tail = "\r\n";
        tail.append("[").append(section).append("]\r\n").append(entry).append("\r\n");
        return Spliced(file, end, 0, tail);
    }
    if (place.key) {
        const ProfileLine& line = lines[*place.key];
        return Spliced(file, line.start, line.content, entry);
    }

    size_t last = *place.section; // the section's last line that holds something
    for (size_t i = last + 1; i < lines.size() && lines[i].kind != Kind::Section; ++i)
        if (lines[i].kind != Kind::Blank)
            last = i;
    const ProfileLine& after = lines[last];
    const std::string_view lineEnd = file.substr(after.start + after.content, after.size - after.content);
    if (lineEnd.empty() && last > *place.section) {
        // The file's last line has no line end: the new line goes before it, so that it keeps its bytes.
        return Spliced(file, after.start, 0, entry + "\r\n");
    }
    std::string inserted = lineEnd.empty() ? "\r\n" : "";
    inserted += entry;
    inserted += lineEnd.empty() ? std::string_view("\r\n") : lineEnd;
    return Spliced(file, after.start + after.size, 0, inserted);
}

enum class ReadResult { Read, Missing, Failed };

// The whole file, or nothing: a read that fails or ends before the file's size is a failure.
ReadResult ReadWhole(const std::wstring& path, std::string& bytes, DWORD& attributes)
{
    FileHandle in(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? ReadResult::Missing : ReadResult::Failed;
    // Not GetFileInformationByHandle: its volume query costs more under Wine than the whole read.
    FILE_BASIC_INFO basic{};
    LARGE_INTEGER size{};
    if (!GetFileInformationByHandleEx(in.get(), FileBasicInfo, &basic, sizeof(basic)) ||
        !GetFileSizeEx(in.get(), &size) || size.HighPart != 0 || (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return ReadResult::Failed;
    attributes = basic.FileAttributes;
    bytes.assign(size.LowPart, '\0');
    for (size_t have = 0; have < bytes.size();) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - have, 1 << 16));
        if (!ReadFile(in.get(), bytes.data() + have, want, &got, nullptr) || got == 0)
            return ReadResult::Failed;
        have += got;
    }
    // A file that grew meanwhile was not read whole either.
    char more = 0;
    DWORD got = 0;
    if (!ReadFile(in.get(), &more, 1, &got, nullptr) || got != 0)
        return ReadResult::Failed;
    return ReadResult::Read;
}

bool IsUnicodeText(std::string_view bytes)
{
    return bytes.starts_with("\xff\xfe") || bytes.starts_with("\xfe\xff") || bytes.starts_with("\xef\xbb\xbf");
}

// A file of the folder that no one else has, whose name no reading takes for a shortcut.
std::wstring TempNameBeside(const std::wstring& path, unsigned n)
{
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    return folder + L"~yurapento-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n) + L".tmp";
}

bool WriteAll(HANDLE file, std::string_view bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        DWORD wrote = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 16));
        if (!WriteFile(file, bytes.data() + done, want, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return FlushFileBuffers(file) != 0;
}

// A new file beside the file, under a name of its own, with the attributes given; `temp` takes its name.
FileHandle CreateBeside(const std::wstring& path, DWORD attributes, std::wstring& temp)
{
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < 100; ++tries) {
        temp = TempNameBeside(path, counter++);
        FileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS))
            return file;
    }
    return FileHandle();
}

// The new content written and flushed beside the file, then moved over it in one step; on any failure the file
// stays as it was and the new one goes.
bool ReplaceWhole(const std::wstring& path, std::string_view bytes, bool exists, DWORD attributes)
{
    // The attributes that the new file must carry over; the archive one comes with any new file.
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD wanted = exists ? attributes & kept : 0;
    std::wstring temp;
    FileHandle out = CreateBeside(path, wanted, temp);
    if (!out)
        return false;
    bool written = WriteAll(out.get(), bytes);
    out.reset();
    // A file that appeared meanwhile under a new shortcut's name is someone else's: it is not replaced.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (exists ? MOVEFILE_REPLACE_EXISTING : 0);
    written = written && MoveFileExW(temp.c_str(), path.c_str(), flags);
    if (!written) {
        DeleteFileW(temp.c_str());
        return false;
    }
    // Set again where the file system did not take them from the new file's creation.
    if (wanted) {
        const DWORD now = GetFileAttributesW(path.c_str());
        if (now != INVALID_FILE_ATTRIBUTES && (wanted & ~now))
            SetFileAttributesW(path.c_str(), now | wanted);
    }
    return true;
}

// A file in a Unicode form is written by the profile functions, which keep its form, on a copy beside it: the
// copy's new content, or none when they refuse.
std::optional<std::string> WithUnicodeProfileValues(const std::wstring& path, std::string_view file,
                                                    const std::wstring& section,
                                                    const std::vector<ProfileEntry>& entries)
{
    std::wstring temp;
    FileHandle copy = CreateBeside(path, 0, temp);
    if (!copy)
        return std::nullopt;
    bool written = WriteAll(copy.get(), file);
    copy.reset();
    for (const ProfileEntry& entry : entries) {
        const std::wstring text = FromAnsi(entry.value);
        written = written && WritePrivateProfileStringW(section.c_str(), entry.key.c_str(), text.c_str(), temp.c_str());
    }
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, temp.c_str());
    std::string bytes;
    DWORD attributes = 0;
    const bool read = written && ReadWhole(temp, bytes, attributes) == ReadResult::Read;
    DeleteFileW(temp.c_str());
    if (!read)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> WithProfileValue(std::string_view file, std::string_view section, std::string_view key,
                                            std::string_view value)
{
    const std::vector<ProfileLine> lines = ProfileLines(file);
    std::string out = Written(file, lines, section, key, value);
    // The reader must then read every key as before but this one, and this one as the value written.
    ProfileAnswers expected = ProfileAnswersOf(lines);
    expected[ProfileAnswerKey(section, key)] = std::string(ProfileValueRead(value));
    if (ProfileAnswersOf(ProfileLines(out)) != expected)
        return std::nullopt;
    return out;
}

ProfileFile::ProfileFile(std::wstring path)
    : m_path(std::move(path))
{
    DWORD attributes = 0;
    switch (ReadWhole(m_path, m_bytes, attributes)) {
    case ReadResult::Read:
        m_state = State::Read;
        break;
    case ReadResult::Missing:
        m_state = State::Missing;
        break;
    case ReadResult::Failed:
        m_state = State::Failed;
        break;
    }
    m_attributes = attributes;
}

std::optional<std::string> ProfileFile::ValueBytes(const std::wstring& section, const std::wstring& key) const
{
    if (m_state == State::Missing)
        return std::nullopt;
    if (m_state == State::Failed)
        Raise(errPathFileAccess);
    if (IsUnicodeText(m_bytes)) {
        // Its lines are not ANSI bytes: the value as the profile functions read it, in the code page.
        std::wstring value(32768, L'\0');
        const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"\n", value.data(),
                                                 static_cast<DWORD>(value.size()), m_path.c_str());
        value.resize(n);
        if (value == L"\n")
            return std::nullopt;
        return ToAnsi(value);
    }
    const std::vector<ProfileLine> lines = ProfileLines(m_bytes);
    const ProfilePlace place = FindProfileKey(lines, ToAnsi(section), ToAnsi(key));
    if (!place.key || !lines[*place.key].hasValue)
        return std::nullopt;
    return std::string(lines[*place.key].rawValue);
}

bool ProfileFile::Write(const std::wstring& section, const std::vector<ProfileEntry>& entries)
{
    if (m_state == State::Failed)
        return false;
    const bool exists = m_state == State::Read;
    // Refused as the profile functions refuse it, also where the file system underneath would allow it.
    if (exists && (m_attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    std::optional<std::string> out;
    if (IsUnicodeText(m_bytes)) {
        out = WithUnicodeProfileValues(m_path, m_bytes, section, entries);
        if (!out)
            return false;
    } else {
        out = m_bytes;
        for (const ProfileEntry& entry : entries) {
            out = WithProfileValue(*out, ToAnsi(section), ToAnsi(entry.key), entry.value);
            if (!out)
                Raise(errPathFileAccess);
        }
    }
    const bool written = ReplaceWhole(m_path, *out, exists, m_attributes);
    // The profile functions keep files they have read; this drops the copy of this one.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
    if (!written)
        return false;
    // A file this write created has the attributes of a new file, none that a later write must keep.
    m_bytes = std::move(*out);
    m_state = State::Read;
    return true;
}

bool WriteProfileValues(const std::wstring& path, const std::wstring& section,
                        const std::vector<ProfileEntry>& entries)
{
    return ProfileFile(path).Write(section, entries);
}

bool WriteProfileValue(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                       const std::wstring& value)
{
    return WriteProfileValues(path, section, {{key, ToAnsi(value)}});
}

std::optional<std::string> ReadProfileValueBytes(const std::wstring& path, const std::wstring& section,
                                                 const std::wstring& key)
{
    return ProfileFile(path).ValueBytes(section, key);
}

} // namespace platform

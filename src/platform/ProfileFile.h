// Writing values of an INI file, every other byte of the file left as it stands, and reading one as its bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file's bytes with `key` of `section` set to `value` (ANSI bytes), where the system's profile reader looks
// for it: the key's line replaced, keeping its line end; a missing key added after the section's last line; a
// missing section added at the end of the file. Every other line, blank lines, line ends, a last line without a
// line end and NUL bytes at the end stay exactly as they were. None when the reader would then read anything
// but that value changed (a value holding a line end, a file whose last character swallows the new line's).
[[nodiscard]] std::optional<std::string> WithProfileValue(std::string_view file, std::string_view section,
                                                          std::string_view key, std::string_view value);

// One key and the ANSI bytes of its value, which need not survive a trip through the code page.
struct ProfileEntry {
    std::wstring key;
    std::string value;
};

// An INI file read whole once, so that the bytes of its values and a write of several of them cost one read.
class ProfileFile {
public:
    explicit ProfileFile(std::wstring path);

    [[nodiscard]] const std::wstring& Path() const { return m_path; }

    // The bytes after "=" of the line that the reader reads for `key` of `section`, up to its line end, exactly as
    // the file holds them (no cut, no trim); none for a missing file, a key that is not there or one without "=".
    // Error 75 when the file could not be read whole.
    [[nodiscard]] std::optional<std::string> ValueBytes(const std::wstring& section, const std::wstring& key) const;

    // Writes the values of `section` into the bytes read as WithProfileValue does, one after the other, creating
    // the file when it was missing: the new content goes into a new file of the same folder, which then takes the
    // file's place in one step with its attributes, so that the file holds either none of the values or all of
    // them; the bytes held are then the new ones. The profile functions' cache of the file is dropped, so that
    // their next read sees it. False when the file could not be read whole or cannot be written (a missing folder,
    // no access, a read-only file, a full disk), leaving it as it was; error 75 when the reader would not read a
    // value written.
    // The Windows profile writer writes only a file in a Unicode form (on the new file), since Wine's writes the
    // whole file anew, dropping blank lines, final NULs and the lack of a final line end.
    bool Write(const std::wstring& section, const std::vector<ProfileEntry>& entries);

private:
    enum class State { Read, Missing, Failed };

    std::wstring m_path;
    std::string m_bytes;
    unsigned long m_attributes = 0;
    State m_state = State::Failed;
};

// ProfileFile's write on a fresh read of the file.
bool WriteProfileValues(const std::wstring& path, const std::wstring& section,
                        const std::vector<ProfileEntry>& entries);
// One value of wide text, in the ANSI code page.
bool WriteProfileValue(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                       const std::wstring& value);

// ProfileFile's value bytes on a fresh read of the file.
[[nodiscard]] std::optional<std::string> ReadProfileValueBytes(const std::wstring& path, const std::wstring& section,
                                                               const std::wstring& key);

} // namespace platform

// Writing one value of an INI file, every other byte of the file left as it stands, and reading one as its bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's bytes with `key` of `section` set to `value` (ANSI bytes), where the system's profile reader looks
// for it: the key's line replaced, keeping its line end; a missing key added after the section's last line; a
// missing section added at the end of the file. Every other line, blank lines, line ends, a last line without a
// line end and NUL bytes at the end stay exactly as they were. None when the reader would then read anything
// but that value changed (a value holding a line end, a file whose last character swallows the new line's).
[[nodiscard]] std::optional<std::string> WithProfileValue(std::string_view file, std::string_view section,
                                                          std::string_view key, std::string_view value);

// Writes the value into the file as WithProfileValue does, creating the file when it is missing: the new
// content goes into a new file of the same folder, which then takes the file's place in one step with its
// attributes, so that the file is either all old or all new. The profile functions' cache of the file is
// dropped, so that their next read sees it. False when the file cannot be read whole or written (a missing
// folder, no access, a read-only file, a full disk), leaving it as it was; error 75 when the reader would not
// read the value written.
// The Windows profile writer is not used since Wine's writes the whole file anew, dropping blank lines, final NULs
// and the lack of a final line end.
bool WriteProfileValue(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                       const std::wstring& value);
// The same with the value's own bytes, which need not survive a trip through the code page.
bool WriteProfileValueBytes(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                            std::string_view value);

// The bytes after "=" of the line that the reader reads for `key` of `section`, up to its line end, exactly as the
// file holds them (no cut, no trim); none for a missing file, a key that is not there or one without "=".
// Error 75 when the file cannot be read whole.
[[nodiscard]] std::optional<std::string> ReadProfileValueBytes(const std::wstring& path, const std::wstring& section,
                                                               const std::wstring& key);

} // namespace platform

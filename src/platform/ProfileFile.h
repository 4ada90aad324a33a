// Writing one value of an INI file in place, every other byte of the file left as it stands.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The file's bytes with `key` of `section` set to `value` (ANSI bytes): the key's line replaced, keeping its line
// end; a missing key added after the section's last line; a missing section added at the end of the file. Names
// compare in any case. Every other line, blank lines, line ends, a last line without a line end and NUL bytes at
// the end stay exactly as they were.
[[nodiscard]] std::string WithProfileValue(std::string_view file, std::string_view section, std::string_view key,
                                           std::string_view value);

// Writes the value into the file as WithProfileValue does, creating the file when it is missing, in the file's
// own ANSI code page. The profile functions' cache of the file is dropped, so that their next read sees it. False
// when the file cannot be read or written (a missing folder, no access), as the profile functions answer.
// The Windows profile writer is not used since Wine's writes the whole file anew, dropping blank lines, final NULs
// and the lack of a final line end.
bool WriteProfileValue(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                       const std::wstring& value);

} // namespace platform

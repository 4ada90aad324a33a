// How a path reaches exactly the entry that its elements name, where the system would take it for another.
#pragma once

#include <string>

namespace platform {

// True when the system takes `path` as it stands: its full path keeps every element as written, once "." and ".."
// steps are resolved. Not so for an element with a final dot or blank, which the system drops ("t.url." opens
// "t.url"), nor for a device's name ("CON.url"). A relative path or one already in the "\\?\" form is taken.
[[nodiscard]] bool TakenAsItStands(const std::wstring& path);

// The form in which a Win32 file function reaches the very entry `path` names: the path itself when the system
// takes it as it stands, else the "\\?\" form of its full path, every element kept as written.
[[nodiscard]] std::wstring SystemPath(const std::wstring& path);

// `path` less the "\\?\" prefix that SystemPath would put before it (its "\\?\UNC\" back to "\\").
[[nodiscard]] std::wstring WithoutLiteralPrefix(const std::wstring& path);

// The full path of `path` with its "." and ".." steps resolved and every other element kept as written; the
// system's own full path when it takes `path` as it stands.
[[nodiscard]] std::wstring ResolvedPath(const std::wstring& path);

} // namespace platform

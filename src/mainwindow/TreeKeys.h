// The keys of the favorites tree and its image list, and how a node's key is read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace treekeys {

// The folder picture's key in the image list.
inline constexpr std::wstring_view kFolderImage = L"FOLD";

// The top node's key, "F_Favorites_".
[[nodiscard]] std::wstring TopKey();

// A favorite's node key and picture key: its index in decimal followed by "_" (0_, 17_).
[[nodiscard]] std::wstring FavoriteKey(int16_t index);

// The folder names of a sub-folder path ("\A\B" gives A, B); the text before the first "\" stands for
// the Favorites folder and is dropped.
[[nodiscard]] std::vector<std::wstring> FolderParts(std::wstring_view subFolder);

// The key of the folder reached by the first `depth` parts; the top key for depth 0. Each folder path has
// a key of its own ("F_\A\B_"), which is never the top key and never reads as a number.
[[nodiscard]] std::wstring FolderKey(const std::vector<std::wstring>& parts, size_t depth);
// The key of the folder that holds a favorite with this sub-folder path.
[[nodiscard]] std::wstring FolderKey(std::wstring_view subFolder);

// The favorite index behind a key (the key less its last character, read as a number), or none for a
// folder or the top node. Error 6 when the number lies outside 16 bits.
[[nodiscard]] std::optional<int16_t> FavoriteIndex(std::wstring_view key);

// The key less its last character, as the reports name it.
[[nodiscard]] std::wstring KeyRest(std::wstring_view key);

} // namespace treekeys

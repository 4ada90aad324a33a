// The keys of the favorites tree and its image list.
#include "mainwindow/TreeKeys.h"

#include "platform/Int16.h"

namespace treekeys {

std::wstring TopKey() { return L"F_Favorites_"; }

std::wstring FavoriteKey(int16_t index) { return std::to_wstring(index) + L"_"; }

std::vector<std::wstring> FolderParts(std::wstring_view subFolder)
{
    std::vector<std::wstring> parts;
    if (subFolder.empty())
        return parts;
    size_t at = subFolder.find(L'\\');
    while (at != std::wstring_view::npos) {
        size_t next = subFolder.find(L'\\', at + 1);
        parts.emplace_back(subFolder.substr(at + 1, next == std::wstring_view::npos ? next : next - at - 1));
        at = next;
    }
    return parts;
}

std::wstring FolderKey(const std::vector<std::wstring>& parts, size_t depth)
{
    if (depth == 0)
        return TopKey();
    // The whole path, with "\" before every name: folder names hold no "\", so two folders never share a key,
    // and the "\" after "F_" keeps it apart from the top key and from every number.
    std::wstring key = L"F_";
    for (size_t i = 0; i < depth && i < parts.size(); ++i)
        key += L"\\" + parts[i];
    return key + L"_";
}

std::wstring FolderKey(std::wstring_view subFolder)
{
    const auto parts = FolderParts(subFolder);
    return FolderKey(parts, parts.size());
}

std::wstring KeyRest(std::wstring_view key)
{
    return std::wstring(key.empty() ? key : key.substr(0, key.size() - 1));
}

std::optional<int16_t> FavoriteIndex(std::wstring_view key)
{
    const std::wstring rest = KeyRest(key);
    if (!platform::IsNumeric(rest))
        return std::nullopt;
    return platform::TextToInt16(rest);
}

} // namespace treekeys

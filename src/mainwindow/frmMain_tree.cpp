// The favorites tree: one top node, the folders on the way to a shortcut, and one node per favorite.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"
#include "mainwindow/TreeKeys.h"
#include "platform/Int16.h"
#include "platform/Text.h"

#include <set>

using namespace platform;

namespace {

constexpr auto kChild = TreeRelationship::tvwChild;

[[nodiscard]] bool IsShown(const favorites::FavoriteData& fav) { return !TrimSpaces(fav.sFavoriteName).empty(); }

} // namespace

void frmMain::MakeTreeView()
{
    try {
        std::set<std::wstring> folders; // keys of the folders that have a node
        PrepareIcoList();
        tvwFavorites->SetImageList(imlIcons);
        NodeCollection& nodes = tvwFavorites->Nodes();
        nodes.Clear();
        nodes.Add(std::nullopt, kChild, treekeys::TopKey(), L"お気に入り", treekeys::kFolderImage);

        const int16_t count = ToInt16(static_cast<long long>(m_tFavorites.size()));
        // Folders first, so that under every node its folders come before its favorites.
        for (int16_t i = 0; i < count; ++i) {
            const auto& fav = m_tFavorites[i];
            if (!IsShown(fav) || fav.sSubFolder.empty())
                continue;
            const auto parts = treekeys::FolderParts(fav.sSubFolder);
            for (size_t depth = 1; depth <= parts.size(); ++depth) {
                std::wstring key = treekeys::FolderKey(parts, depth);
                if (folders.count(key))
                    continue;
                nodes.Add(treekeys::FolderKey(parts, depth - 1), kChild, key, parts[depth - 1],
                          treekeys::kFolderImage);
                folders.insert(std::move(key));
            }
        }
        for (int16_t i = 0; i < count; ++i) {
            const auto& fav = m_tFavorites[i];
            if (!IsShown(fav))
                continue;
            const std::wstring key = treekeys::FavoriteKey(i);
            nodes.Add(treekeys::FolderKey(fav.sSubFolder), kChild, key, fav.sFavoriteName, key);
        }

        picIcon.SetPicture(imlIcons.Picture(treekeys::kFolderImage));
        picIconAfter.SetPicture(nullptr);
    } catch (...) {
        diagnostics::ReportError(L"frmMain - MakeTreeView", L"");
    }
}

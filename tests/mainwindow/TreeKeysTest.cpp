// How tree keys are made and read: favorites by index, folders by their whole path, never mixed up.
#include "mainwindow/TreeKeys.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

namespace {

// Checks tree keys in both directions: building them from an index or a folder path, and reading
// an index back when a number is all that stands before the closing underscore.
TEST(TreeKeys, AKeyReadsAsAFavoriteOnlyWhenItsRestIsANumber)
{
    struct Case {
        const wchar_t* key;
        std::optional<int16_t> index;
    } const cases[] = {
        {L"0_", 0},           {L"12_", 12},          {L"10_", 10},         {L"F_Favorites_", std::nullopt},
        {L"F_\\A\\B_", std::nullopt}, {L"F_\\12_", std::nullopt}, {L"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(treekeys::FavoriteIndex(c.key), c.index) << testing::PrintToString(std::wstring(c.key));
}

TEST(TreeKeys, FolderKeysNameOneFolderEachAndNeverTheTopNode)
{
    EXPECT_EQ(treekeys::FolderKey(L""), treekeys::TopKey());
    EXPECT_EQ(treekeys::FolderKey(L"\\Work\\Tools"), L"F_\\Work\\Tools_");
    // The separators stay in the key, which tells these two paths apart; with them dropped, both
    // would read AB.
    EXPECT_NE(treekeys::FolderKey(L"\\AB"), treekeys::FolderKey(L"\\A\\B"));
    EXPECT_NE(treekeys::FolderKey(L"\\Favorites"), treekeys::TopKey());
    EXPECT_NE(treekeys::FolderKey(L"\\Fav\\orites"), treekeys::TopKey());
    EXPECT_EQ(treekeys::FavoriteKey(0), L"0_");
    EXPECT_EQ(treekeys::FavoriteKey(17), L"17_");
}

} // namespace

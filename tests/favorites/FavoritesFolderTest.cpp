// The user's Favorites folder as the shell names it, followed through the registry redirection.
#include "favorites/CFavorites_.h"

#include "support/FavoritesRedirect.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

using favorites::CFavorites_;
using testsupport::FavoritesRedirect;
using testsupport::TempTree;

// Redirects the Favorites folder to temporary folders and checks that the store reports each path
// unchanged. A redirection lasts as long as its FavoritesRedirect object, so the inner blocks
// decide which folder is in force.
TEST(FavoritesFolder, FollowsTheRedirectionWithoutFinalBackslash)
{
    TempTree tree;
    CFavorites_ store;
    const std::wstring fav = tree.MakeFolder(L"Favorites");
    {
        FavoritesRedirect redirect(fav);
        EXPECT_EQ(store.GetFavoritesFolder(), fav);
    }
    const std::wstring japanese = tree.MakeFolder(L"ユーザー\\お気に入り");
    {
        FavoritesRedirect redirect(japanese);
        std::wstring got = store.GetFavoritesFolder();
        EXPECT_EQ(got, japanese);
        EXPECT_NE(got.back(), L'\\');
    }
    EXPECT_NE(store.GetFavoritesFolder(), japanese) << "the old value is back";
}

TEST(FavoritesFolder, PathOf259CharactersComesBackWhole)
{
    TempTree tree;
    std::wstring path = tree.Root();
    ASSERT_LT(path.size(), 200u);
    // Folders of at most 60 characters until the path is 259 characters long.
    while (path.size() < 259) {
        // The 1 is the backslash put before each part: from 200 characters, 259 - 200 - 1 leaves
        // 58 letters, and 200 + 1 + 58 is 259. That is the longest path MAX_PATH, 260 with the
        // terminating null, can hold.
        size_t part = std::min<size_t>(60, 259 - path.size() - 1);
        path += L"\\" + std::wstring(part, L'f');
    }
    ASSERT_EQ(path.size(), 259u);
    std::filesystem::create_directories(path);

    CFavorites_ store;
    FavoritesRedirect redirect(path);
    EXPECT_EQ(store.GetFavoritesFolder(), path);
}

// Folder links under the Favorites folder and in the save folder: start-up reads each shortcut once, the pruning
// never deletes through a link.
#include "favorites/CFavorites_.h"

#include "dialogs/frmProgress.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/FavoritesRedirect.h"
#include "support/FolderLink.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using favorites::CFavorites_;
using favorites::FavoriteArray;
using testsupport::FolderLink;
using testsupport::TempTree;

namespace {

// Every folder under `root` that is no link, relative to it; links are neither listed nor entered.
std::set<std::wstring> RealFolders(const std::wstring& root, const std::wstring& prefix = L"")
{
    std::set<std::wstring> folders;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const std::wstring path = entry.path().wstring();
        const DWORD a = GetFileAttributesW(path.c_str());
        if (!(a & FILE_ATTRIBUTE_DIRECTORY) || (a & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::wstring relative = prefix + entry.path().filename().wstring();
        folders.insert(relative);
        for (const auto& inner : RealFolders(path, relative + L"\\"))
            folders.insert(inner);
    }
    return folders;
}

struct LinkCase {
    const char* name;
    std::vector<std::wstring> links; // each leads back up to the Favorites folder
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

const LinkCase kLinkCases[] = {
    {"OneLinkBackUp", {L"Sub\\L"}},
    {"TwoLinksBackUp", {L"Sub\\L1", L"Sub\\L2"}},
    {"LinksAtTwoLevels", {L"Up", L"Sub\\Deep\\Up"}},
};

// A Favorites folder of the test's own with the shell pointed at it; the links go before the tree does, so that
// its removal never walks through one.
class WithLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ClearDebugLog();
        dialogs::frmProgress::Instance().Load();
    }
    void TearDown() override
    {
        links.clear();
        dialogs::frmProgress::Instance().Unload();
        testsupport::ClearDebugLog();
    }

    TempTree tree;
    const std::wstring fav = tree.MakeFolder(L"Favorites");
    const std::wstring save = fav + L"\\..\\SavedIEIcon";
    testsupport::FavoritesRedirect redirect {fav};
    CFavorites_ store;
    std::vector<std::unique_ptr<FolderLink>> links;
};

class LinksBackUp : public WithLinks, public ::testing::WithParamInterface<LinkCase> { };

TEST_P(LinksBackUp, StartUpReadsEachShortcutOnceAndMirrorsNoLink)
{
    tree.WriteUrl(L"Favorites\\top.url", {L"URL=http://127.0.0.1/top"});
    tree.WriteUrl(L"Favorites\\Sub\\inner.url", {L"URL=http://127.0.0.1/inner"});
    tree.WriteUrl(L"Favorites\\Sub\\Deep\\deep.url", {L"URL=http://127.0.0.1/deep"});
    for (const auto& relative : GetParam().links) {
        links.push_back(std::make_unique<FolderLink>(tree.Path(L"Favorites\\" + relative), fav));
        ASSERT_TRUE(links.back()->Ok()) << "no folder link could be made";
    }

    // Start-up: the mirroring, then the reading; shut-down: the pruning.
    ASSERT_TRUE(store.MakeSaveFolder(fav, save));
    FavoriteArray records;
    ASSERT_TRUE(store.GetFavorites(store.GetFavoritesFolder(), records));
    std::map<std::wstring, int> read;
    for (const auto& record : records) {
        if (!record.sFavoriteName.empty())
            ++read[record.sSubFolder + L"\\" + record.sFavoriteName];
    }
    EXPECT_EQ(read, (std::map<std::wstring, int> {{L"\\Sub\\Deep\\deep", 1}, {L"\\Sub\\inner", 1}, {L"\\top", 1}}));
    EXPECT_EQ(records.size(), 3u);
    EXPECT_EQ(dialogs::frmProgress::Instance().CounterText(), L"3/3");
    EXPECT_EQ(RealFolders(tree.Path(L"SavedIEIcon")), (std::set<std::wstring> {L"Sub", L"Sub\\Deep"}));

    tree.WriteRaw(L"SavedIEIcon\\Sub\\inner.ico", "icon");
    EXPECT_TRUE(store.ArrangeIcon(fav, save));
    EXPECT_EQ(testsupport::ReadBytes(tree.Path(L"SavedIEIcon\\Sub\\inner.ico")), "icon");
    EXPECT_TRUE(testsupport::DebugLogTexts().empty());
    for (const auto& link : links)
        EXPECT_TRUE(link->Ok()) << "a link of the user's is left as it was";
}

INSTANTIATE_TEST_SUITE_P(FolderLinks, LinksBackUp, ::testing::ValuesIn(kLinkCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WithLinks, PruningAGoneTwinLeavesWhatItsLinkLeadsTo)
{
    tree.WriteRaw(L"Outside\\keep.ico", "outside");
    tree.WriteRaw(L"Outside\\Inner\\keep2.ico", "outside");
    tree.WriteRaw(L"SavedIEIcon\\Gone\\old.ico", "icon");
    links.push_back(std::make_unique<FolderLink>(tree.Path(L"SavedIEIcon\\Gone\\L"), tree.Path(L"Outside")));
    ASSERT_TRUE(links.back()->Ok()) << "no folder link could be made";
    dialogs::frmProgress::Instance().SetProgress(100);

    const bool pruned = store.ArrangeIcon(fav, save);
    EXPECT_EQ(testsupport::ReadBytes(tree.Path(L"Outside\\keep.ico")), "outside");
    EXPECT_EQ(testsupport::ReadBytes(tree.Path(L"Outside\\Inner\\keep2.ico")), "outside");
    EXPECT_FALSE(std::filesystem::exists(tree.Path(L"SavedIEIcon\\Gone\\old.ico")));
    // Windows deletes the link itself and so the twin; Wine gives no way to, and the failure is reported.
    if (links.back()->Ok()) {
        EXPECT_FALSE(pruned);
        EXPECT_EQ(testsupport::DebugLogTexts().size(), 1u);
    } else {
        EXPECT_TRUE(pruned);
        EXPECT_FALSE(std::filesystem::exists(tree.Path(L"SavedIEIcon\\Gone")));
        EXPECT_TRUE(testsupport::DebugLogTexts().empty());
    }
}

} // namespace

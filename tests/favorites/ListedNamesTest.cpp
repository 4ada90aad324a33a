// Shortcuts and folders whose names the system would take for others ("t.url." beside "t.url", "CON.url"): each
// favorite reads and saves its own file, and nothing is read or written in the place of one that no path reaches.
#include "favorites/CFavorites_.h"

#include "dialogs/frmProgress.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/FavoritesRedirect.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

using favorites::CFavorites_;
using favorites::FavoriteArray;
using favorites::FavoriteData;
using testsupport::TempTree;

namespace {

// The "\\?\" form reaches the very entry, where the plain path of "t.url." names "t.url".
std::wstring Literal(const std::wstring& path) { return L"\\\\?\\" + path; }

std::string Shortcut(const std::wstring& url)
{
    return testsupport::ToCp932(L"[InternetShortcut]\r\nURL=" + url + L"\r\n");
}

bool HasLine(const std::string& bytes, const std::wstring& line)
{
    return bytes.find(testsupport::ToCp932(line + L"\r\n")) != std::string::npos;
}

class ListedNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ClearDebugLog();
        dialogs::frmProgress::Instance().Load();
        tree.WriteRaw(L"Favorites\\t.url", Shortcut(L"http://127.0.0.1/plain"));
        testsupport::WriteBytes(Literal(fav + L"\\t.url."), Shortcut(L"http://127.0.0.1/dot"));
        testsupport::WriteBytes(Literal(fav + L"\\t.url "), Shortcut(L"http://127.0.0.1/blank"));
        testsupport::WriteBytes(Literal(fav + L"\\CON.url"), Shortcut(L"http://127.0.0.1/device"));
        tree.WriteRaw(L"Favorites\\Sub\\x.url", Shortcut(L"http://127.0.0.1/sub"));
        CreateDirectoryW(Literal(fav + L"\\Sub.").c_str(), nullptr);
        testsupport::WriteBytes(Literal(fav + L"\\Sub.\\x.url"), Shortcut(L"http://127.0.0.1/subdot"));
    }
    void TearDown() override
    {
        dialogs::frmProgress::Instance().Unload();
        testsupport::ClearDebugLog();
        // The tree's own removal cannot reach these names.
        platform::FileSystem().DeleteFolderAt(tree.Root());
    }

    const FavoriteData& Record(const FavoriteArray& records, const std::wstring& sub, const std::wstring& name)
    {
        for (const FavoriteData& record : records) {
            if (record.sSubFolder == sub && record.sFavoriteName == name)
                return record;
        }
        ADD_FAILURE() << "no favorite " << platform::ToAnsi(sub + L"\\" + name);
        static const FavoriteData none;
        return none;
    }

    TempTree tree;
    const std::wstring fav = tree.MakeFolder(L"Favorites");
    const std::wstring save = fav + L"\\..\\SavedIEIcon";
    testsupport::FavoritesRedirect redirect {fav};
    CFavorites_ store;
};

TEST_F(ListedNames, EachFavoriteReadsAndSavesItsOwnFile)
{
    ASSERT_TRUE(store.MakeSaveFolder(fav, save));
    std::vector<std::wstring> twins;
    for (const auto& folder : platform::FileSystem().GetFolder(save).SubFolders())
        twins.push_back(folder.Name());
    EXPECT_EQ(twins, (std::vector<std::wstring> {L"Sub", L"Sub."}));

    FavoriteArray records;
    ASSERT_TRUE(store.GetFavorites(store.GetFavoritesFolder(), records));
    const std::map<std::pair<std::wstring, std::wstring>, std::wstring> expected
        = {{{L"", L"t"}, L"http://127.0.0.1/plain"}, {{L"", L"t."}, L"http://127.0.0.1/dot"},
            {{L"", L"t "}, L"http://127.0.0.1/blank"}, {{L"\\Sub", L"x"}, L"http://127.0.0.1/sub"},
            {{L"\\Sub.", L"x"}, L"http://127.0.0.1/subdot"}};
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> read;
    for (const FavoriteData& record : records) {
        if (!record.sFavoriteName.empty())
            read[{record.sSubFolder, record.sFavoriteName}] = record.sURL;
    }
    EXPECT_EQ(read, expected);
    EXPECT_EQ(dialogs::frmProgress::Instance().CounterText(), L"5/6");
    // The device's name is left out with a report that names it.
    auto entries = testsupport::DebugLogTexts();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(testsupport::CarriesInfo(platform::FromAnsi(entries[0]), fav + L"\\CON.url"));
    testsupport::ClearDebugLog();

    // Each of the three saves its own icon into its own shortcut.
    struct Own {
        std::wstring name, file, url;
    };
    const std::vector<Own> shortcuts = {{L"t", L"t.url", L"http://127.0.0.1/plain"},
        {L"t.", L"t.url.", L"http://127.0.0.1/dot"}, {L"t ", L"t.url ", L"http://127.0.0.1/blank"}};
    uint8_t shade = 0x10;
    for (const auto& [name, file, url] : shortcuts) {
        FavoriteData record = Record(records, L"", name);
        record.sIconFile
            = tree.WriteRaw(L"chosen\\" + std::to_wstring(shade) + L".ico", testsupport::SolidIconBytes(0, 0, shade));
        ASSERT_TRUE(store.SaveIcon(fav, record)) << platform::ToAnsi(name);
        shade += 0x10;
    }
    shade = 0x10;
    for (const auto& [name, file, url] : shortcuts) {
        const std::wstring copy = save + L"\\" + name + L".ico";
        const std::string bytes = testsupport::ReadBytes(Literal(fav + L"\\" + file));
        EXPECT_TRUE(HasLine(bytes, L"IconFile=" + copy)) << bytes;
        EXPECT_TRUE(HasLine(bytes, L"URL=" + url)) << bytes;
        EXPECT_EQ(testsupport::ReadBytes(copy), testsupport::SolidIconBytes(0, 0, shade)) << platform::ToAnsi(name);
        shade += 0x10;
    }

    // The restore of "t." gives back its own keys and leaves "t.url" as the save left it.
    const std::string plainBefore = testsupport::ReadBytes(fav + L"\\t.url");
    FavoriteData dot = Record(records, L"", L"t.");
    ASSERT_TRUE(store.RestoreIcon(dot));
    EXPECT_TRUE(HasLine(testsupport::ReadBytes(Literal(fav + L"\\t.url.")), L"IconFile="));
    EXPECT_EQ(testsupport::ReadBytes(fav + L"\\t.url"), plainBefore);

    // A saved icon under "Sub." would need a path that a shortcut cannot hold: refused, and nothing written.
    FavoriteData inDotFolder = Record(records, L"\\Sub.", L"x");
    inDotFolder.sIconFile = tree.WriteRaw(L"chosen\\sub.ico", testsupport::SolidIconBytes(0, 0, 0x99));
    EXPECT_FALSE(store.SaveIcon(fav, inDotFolder));
    EXPECT_EQ(testsupport::ReadBytes(fav + L"\\Sub\\x.url"), Shortcut(L"http://127.0.0.1/sub"));
    EXPECT_EQ(testsupport::ReadBytes(Literal(fav + L"\\Sub.\\x.url")), Shortcut(L"http://127.0.0.1/subdot"));
    EXPECT_EQ(GetFileAttributesW((tree.Path(L"SavedIEIcon\\Sub\\x.ico")).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(testsupport::DebugLogTexts().size(), 1u);
    EXPECT_EQ(testsupport::ReadBytes(Literal(fav + L"\\CON.url")), Shortcut(L"http://127.0.0.1/device"));
}

TEST_F(ListedNames, ADeviceNameBeforeTheFirstDotIsReadButFetchesNothing)
{
    testsupport::HttpServer server;
    server.Serve("/con.ico", testsupport::SolidIconBytes(0, 0, 0x40));
    std::atomic<int> requests {0};
    server.OnRequest([&](const std::string&) { ++requests; });
    const std::wstring icon = server.WideUrl("/con.ico");
    testsupport::WriteBytes(Literal(fav + L"\\Con.Example.url"),
        testsupport::ToCp932(L"[InternetShortcut]\r\nURL=http://127.0.0.1/con\r\nIconFile=" + icon + L"\r\n"));

    FavoriteArray records;
    ASSERT_TRUE(store.GetFavorites(store.GetFavoritesFolder(), records));
    const FavoriteData& con = Record(records, L"", L"Con.Example");
    EXPECT_EQ(con.sURL, L"http://127.0.0.1/con");
    // Its fetched icon would be named Con.Example.url.ico, which is the console to the system: no fetch at all.
    EXPECT_EQ(con.pBefore, nullptr);
    EXPECT_EQ(con.sIconFile, L"");
    EXPECT_EQ(requests, 0);
}

} // namespace

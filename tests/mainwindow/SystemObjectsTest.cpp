// The main window within the system's object quota: the first load holds as many GDI and USER objects for
// thousands of favorites as for hundreds, and the largest tree the 16-bit counts allow gives every favorite its node.
#include "mainwindow/MainFixture.h"

#include "favorites/CFavorites_.h"
#include "mainwindow/TreeKeys.h"
#include "platform/PictureLoader.h"
#include "support/DebugLog.h"
#include "support/IconFile.h"
#include "support/SystemObjects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using mainfixture::FavoritesEnvironment;

namespace {

[[maybe_unused]] testing::Environment* const g_favorites = testing::AddGlobalTestEnvironment(new FavoritesEnvironment);

// A Favorites folder of `shortcuts` favorites in folders of `perFolder`, taking turns: an icon of the system
// library, an icon file of its own, none (url.dll's), and a library number that holds no icon.
class LargeFavorites {
public:
    LargeFavorites(int shortcuts, int perFolder)
    {
        const std::wstring shell32 = favorites::CFavorites_().Shell32DLL();
        for (int i = 0; i < shortcuts; ++i) {
            const std::wstring name
                = L"Favorites\\フォルダ" + std::to_wstring(i / perFolder) + L"\\お気に入り" + std::to_wstring(i) + L".url";
            const std::wstring url = L"URL=http://127.0.0.1/" + std::to_wstring(i) + L"/";
            switch (i % 4) {
            case 0:
                m_tree.WriteUrl(name, {url, L"IconFile=" + shell32, L"IconIndex=" + std::to_wstring(i % 40)});
                break;
            case 1: {
                const auto shade = static_cast<uint8_t>(i % 251);
                const std::wstring icon = m_tree.WriteRaw(L"アイコン\\" + std::to_wstring(i) + L".ico",
                                                          testsupport::SolidIconBytes(shade, 0x80, 0x40));
                m_tree.WriteUrl(name, {url, L"IconFile=" + icon});
                break;
            }
            case 2:
                m_tree.WriteUrl(name, {url});
                break;
            default:
                m_tree.WriteUrl(name, {url, L"IconFile=" + shell32, L"IconIndex=9999"});
                break;
            }
        }
    }
    [[nodiscard]] std::wstring Folder() const { return m_tree.Path(L"Favorites"); }

private:
    testsupport::TempTree m_tree;
};

struct Objects {
    int gdi;
    int user;
};

// The main window's first load over the folder, then the objects the process holds.
Objects AfterFirstLoad(frmMain& f, const LargeFavorites& favorites)
{
    const testsupport::FavoritesRedirect redirect(favorites.Folder());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(frmMainTestAccess::ReadFavoritesAgain(f));
    mainfixture::Pump();
    const Objects objects{testsupport::GdiObjects(), testsupport::UserObjects()};
    std::printf("%zu records read in %.1f s: %d GDI and %d USER objects\n", f.m_tFavorites.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), objects.gdi,
                objects.user);
    return objects;
}

// The records the store leaves for `shortcuts` favorites in folders of `perFolder`, in the same turns as above;
// the icon files of their own are loaded from real files, as the store loads them.
favorites::FavoriteArray StoreRecords(const testsupport::TempTree& icons, int shortcuts, int perFolder)
{
    favorites::CFavorites_ store;
    std::vector<std::wstring> files;
    for (uint8_t k = 0; k < 8; ++k)
        files.push_back(icons.WriteRaw(std::to_wstring(k) + L".ico", testsupport::SolidIconBytes(k * 30, 0x80, 0x40)));
    favorites::FavoriteArray records(static_cast<size_t>(shortcuts));
    for (int i = 0; i < shortcuts; ++i) {
        favorites::FavoriteData& record = records[static_cast<size_t>(i)];
        record.sFavoriteName = L"お気に入り" + std::to_wstring(i);
        record.sFileName = record.sFavoriteName + L".url";
        record.sSubFolder = L"\\フォルダ" + std::to_wstring(i / perFolder);
        record.sURL = L"http://127.0.0.1/" + std::to_wstring(i) + L"/";
        switch (i % 4) {
        case 0:
            record.sIconFile = store.Shell32DLL();
            record.iIconIndex = static_cast<int16_t>(i % 40);
            break;
        case 1:
            record.sIconFile = files[static_cast<size_t>(i) % files.size()];
            record.pBefore = platform::LoadPicture(record.sIconFile, platform::vbLPColor);
            break;
        case 2:
            record.sIconFile = store.URLDLL();
            break;
        default:
            record.sIconFile = store.Shell32DLL();
            record.iIconIndex = 9999;
            break;
        }
    }
    return records;
}

} // namespace

TEST(SystemObjects, TheFirstLoadOfEightThousandFavoritesHoldsAsManyObjectsAsOfFiveHundred)
{
    frmMain& f = frmMain::Instance().IsLoaded() ? frmMain::Instance() : mainfixture::LoadedMain();
    const Objects small = AfterFirstLoad(f, LargeFavorites(500, 20));
    const Objects large = AfterFirstLoad(f, LargeFavorites(8000, 20));
    EXPECT_EQ(f.tvwFavorites->Nodes().Count(), 1 + 8000 / 20 + 8000);
    EXPECT_NEAR(large.gdi, small.gdi, 30);
    EXPECT_NEAR(large.user, small.user, 30);
    EXPECT_LT(large.gdi, 1000);
    EXPECT_LT(large.user, 1000);
}

// 32767 nodes: the top node, a folder node per 100 favorites and the favorites. The tree and its pictures are built
// from the records as the store leaves them (reading that many files would take minutes under Wine).
TEST(SystemObjects, TheLargestTreeGivesEveryFavoriteItsNodeAndPicture)
{
    constexpr int kNodes = 32767, kPerFolder = 100;
    int shortcuts = kNodes - 1;
    while (1 + shortcuts + (shortcuts + kPerFolder - 1) / kPerFolder > kNodes)
        --shortcuts;
    ASSERT_EQ(1 + shortcuts + (shortcuts + kPerFolder - 1) / kPerFolder, kNodes);

    frmMain& f = frmMain::Instance().IsLoaded() ? frmMain::Instance() : mainfixture::LoadedMain();
    const testsupport::TempTree icons;
    f.tvwFavorites->Nodes().Clear();
    f.imlIcons.Clear();
    f.m_tFavorites = StoreRecords(icons, shortcuts, kPerFolder);
    testsupport::ClearDebugLog();
    const auto start = std::chrono::steady_clock::now();
    frmMainTestAccess::MakeTreeView(f);
    mainfixture::Pump();
    const Objects objects{testsupport::GdiObjects(), testsupport::UserObjects()};
    std::printf("%d favorites built in %.1f s: %d GDI and %d USER objects\n", shortcuts,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), objects.gdi,
                objects.user);

    platform::NodeCollection& nodes = f.tvwFavorites->Nodes();
    ASSERT_EQ(nodes.Count(), kNodes);
    std::set<std::wstring> keys;
    for (int i = 1; i <= nodes.Count(); ++i)
        keys.insert(nodes.Item(i).Key());
    for (int16_t i = 0; i < shortcuts; ++i) {
        const std::wstring key = treekeys::FavoriteKey(i);
        EXPECT_TRUE(keys.count(key)) << i;
        EXPECT_TRUE(f.imlIcons.Contains(key)) << i;
        EXPECT_TRUE(f.m_tFavorites[static_cast<size_t>(i)].pBefore) << i;
    }
    EXPECT_EQ(f.imlIcons.Count(), shortcuts + 1);
    EXPECT_EQ(testsupport::DebugLogTexts().size(), 0u) << testsupport::DebugLogBytes();
    EXPECT_LT(objects.gdi, 1000);
    EXPECT_LT(objects.user, 1000);
}

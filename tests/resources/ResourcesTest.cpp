// The skin, program icon, hot-spot cursor and version record as the program reads them from its own resources.
#include "platform/Handle.h"
#include "resources/resource.h"

#include <windows.h>
#include <winver.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Reads the resources of the running module and compares them with the layout, sizes and version
// spelled out in the tests. The Skin fixture loads the skin with its pixels in memory, where Pixel
// reads them, and Place turns a rectangle in twips into the pixel to look at. The cursor and the
// icon are examined both as the system loads them and as raw resource data, because loading can
// scale or convert an image. VersionRecord fetches the version block before each of its tests, and
// Text looks up names in it.
HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// A place on the main window in twips: left, top, width, height (15 twips per pixel).
struct Place {
    int left, top, width, height;
    // Whole-number division drops the fraction: for tvwFavorites, (430 + 2100) / 15 gives 168
    // across and (650 + 2150) / 15 gives 186 down.
    [[nodiscard]] int CentreX() const { return (left + width / 2) / 15; }
    [[nodiscard]] int CentreY() const { return (top + height / 2) / 15; }
};

class Skin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Zero for width and height keeps the size of the resource, and LR_CREATEDIBSECTION keeps
        // its own colour format instead of the display's.
        m_bitmap.reset(static_cast<HBITMAP>(
            LoadImageA(Instance(), MAKEINTRESOURCEA(IDB_SKIN), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        ASSERT_TRUE(m_bitmap);
        // The full DIBSECTION size comes back only for a bitmap whose pixels lie in memory.
        // Failing here keeps the tests from running, so Pixel never follows a null pointer.
        ASSERT_EQ(GetObjectA(m_bitmap.get(), sizeof m_dib, &m_dib), static_cast<int>(sizeof m_dib));
    }

    // The pixel at (x, y) from the top-left corner, as a COLORREF.
    [[nodiscard]] COLORREF Pixel(int x, int y) const
    {
        const auto* bits = static_cast<const uint8_t*>(m_dib.dsBm.bmBits);
        // A positive height means that the rows are stored from the bottom up: in a bitmap 500
        // high, y = 0 is row 499.
        int row = m_dib.dsBmih.biHeight > 0 ? m_dib.dsBm.bmHeight - 1 - y : y;
        // Four bytes per pixel is taken for granted here; the test of the 32-bit format backs this
        // up. The bytes lie in the order blue, green, red.
        const uint8_t* p = bits + row * m_dib.dsBm.bmWidthBytes + x * 4;
        return RGB(p[2], p[1], p[0]);
    }

    // Owns the pixels that m_dib points to, so it has to stay alive as long as Pixel is used.
    BitmapHandle m_bitmap;
    DIBSECTION m_dib{};
};

constexpr COLORREF kFrame = RGB(153, 0, 0);
constexpr COLORREF kPanel = RGB(245, 222, 186);

TEST_F(Skin, Is500By500With32Bits)
{
    EXPECT_EQ(m_dib.dsBm.bmWidth, 500);
    EXPECT_EQ(m_dib.dsBm.bmHeight, 500);
    EXPECT_EQ(m_dib.dsBm.bmBitsPixel, 32);
}

TEST_F(Skin, DrawingsLieUnderTheirHotSpots)
{
    struct Case {
        const char* name;
        Place place;
        COLORREF colour;
    };
    const Case cases[] = {
        {"tvwFavorites (screen)", {430, 650, 4200, 4300}, RGB(255, 255, 255)},
        {"lblQuit (close mark)", {6660, 320, 495, 495}, RGB(255, 240, 220)},
        {"lblSave (pill)", {2800, 6400, 870, 255}, RGB(176, 48, 40)},
        {"lblChange (pill)", {3915, 6400, 870, 255}, RGB(176, 48, 40)},
        {"lblUndo (round)", {5640, 6240, 615, 615}, RGB(60, 92, 150)},
        {"lblVersion (round)", {6360, 6240, 615, 615}, RGB(60, 92, 150)},
        {"lblUp (pad arrow)", {1030, 5640, 495, 375}, RGB(235, 225, 210)},
        {"lblDown (pad arrow)", {1030, 6480, 495, 375}, RGB(235, 225, 210)},
        {"lblLeft (pad arrow)", {720, 6000, 375, 495}, RGB(235, 225, 210)},
        {"lblRight (pad arrow)", {1560, 6000, 375, 495}, RGB(235, 225, 210)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pixel(c.place.CentreX(), c.place.CentreY()), c.colour);
    }
}

TEST_F(Skin, PadArmsAreDrawnBetweenTheArrows)
{
    // Column 85 is the centre of the up and down arrows, (1030 + 247) / 15, and row 416 that of
    // the left and right ones, (6000 + 247) / 15. The up arrow's own centre is at row 388, ten
    // below the point tested.
    constexpr COLORREF kPad = RGB(72, 62, 60);
    // Near the outer end of each arm, away from its arrow.
    EXPECT_EQ(Pixel(85, 378), kPad);
    EXPECT_EQ(Pixel(85, 455), kPad);
    EXPECT_EQ(Pixel(50, 416), kPad);
    EXPECT_EQ(Pixel(127, 416), kPad);
    // Between two arms lies the panel.
    EXPECT_EQ(Pixel(55, 382), kPanel);
}

TEST_F(Skin, CoverLabelsMatchTheSkinAtTheirCorners)
{
    // lblEndHide (6600, 240, 615 x 615) is frame red; lblButtonHide (240, 5550, 6975 x 1455) is panel.
    EXPECT_EQ(Pixel(441, 17), kFrame);
    // In pixels lblEndHide spans 440 to 480 across and 16 to 56 down, so this is its last pixel at
    // the bottom right.
    EXPECT_EQ(Pixel(480, 56), kFrame);
    // lblButtonHide spans 16 to 480 across and 370 to 466 down; this point and the next lie at two
    // opposite corners.
    EXPECT_EQ(Pixel(17, 371), kPanel);
    EXPECT_EQ(Pixel(480, 466), kPanel);
    // A bare spot inside the label, between the right pad arrow, which ends before 129, and
    // lblSave, which starts at 186.
    EXPECT_EQ(Pixel(160, 440), kPanel);
}

TEST_F(Skin, FrameLiesInsideTheWindowRegion)
{
    // The region is the rounded rectangle (5,5)-(493,493); the frame runs along its inside.
    EXPECT_EQ(Pixel(8, 250), kFrame);
    EXPECT_EQ(Pixel(489, 250), kFrame);
    EXPECT_EQ(Pixel(250, 8), kFrame);
    EXPECT_EQ(Pixel(250, 489), kFrame);
    // The region starts at 5 and the panel has begun by 16, so the frame on this side is at most
    // 11 pixels wide.
    EXPECT_EQ(Pixel(16, 250), kPanel);
}

TEST(HotSpotCursor, IsAPointingHandWithItsHotSpotAtTheFingertip)
{
    HCURSOR cursor = LoadCursorA(Instance(), MAKEINTRESOURCEA(IDC_HOTSPOT));
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    // GetIconInfo makes new bitmaps that the caller has to delete, which these handles do. The
    // cursor itself is a shared one and is not destroyed.
    BitmapHandle mask(info.hbmMask);
    BitmapHandle colour(info.hbmColor);
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 12u);
    EXPECT_EQ(info.yHotspot, 1u);
    BITMAP bm{};
    ASSERT_TRUE(GetObjectA(mask.get(), sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 32);
}

TEST(HotSpotCursor, ResourceIs32By32With16Colours)
{
    HRSRC group = FindResourceA(Instance(), MAKEINTRESOURCEA(IDC_HOTSPOT), MAKEINTRESOURCEA(12)); // RT_GROUP_CURSOR
    ASSERT_NE(group, nullptr);
    auto* dir = static_cast<PBYTE>(LockResource(LoadResource(Instance(), group)));
    ASSERT_NE(dir, nullptr);
    // The third word of the directory is its number of images.
    ASSERT_EQ(*reinterpret_cast<const uint16_t*>(dir + 4), 1);
    // FALSE asks for a cursor. The result is the id of the separate resource that holds the image
    // itself.
    int id = LookupIconIdFromDirectoryEx(dir, FALSE, 32, 32, LR_DEFAULTCOLOR);
    HRSRC image = FindResourceA(Instance(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(1)); // RT_CURSOR
    ASSERT_NE(image, nullptr);
    // A cursor image: its hot spot (two words), then the bitmap header of both masks.
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(Instance(), image)));
    ASSERT_NE(bytes, nullptr);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes + 4);
    EXPECT_EQ(header->biWidth, 32);
    EXPECT_EQ(header->biHeight, 64);
    EXPECT_EQ(header->biBitCount, 4);
}

TEST(ProgramIcon, Holds16_32And48PixelImages)
{
    HRSRC group = FindResourceA(Instance(), MAKEINTRESOURCEA(IDI_PROGRAM), MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    auto* dir = static_cast<PBYTE>(LockResource(LoadResource(Instance(), group)));
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(*reinterpret_cast<const uint16_t*>(dir + 4), 3);
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        // The lookup returns the closest image when the exact size is missing, so a nonzero id
        // proves little; the width in the header below settles it.
        int id = LookupIconIdFromDirectoryEx(dir, TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0);
        HRSRC image = FindResourceA(Instance(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3)); // RT_ICON
        ASSERT_NE(image, nullptr);
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(Instance(), image)));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->biWidth, size);
        // The height covers the colour rows and the mask rows together, 96 for the 48-pixel image.
        EXPECT_EQ(header->biHeight, 2 * size);
        EXPECT_EQ(header->biBitCount, 32);

        IconHandle icon(static_cast<HICON>(
            LoadImageA(Instance(), MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
        ASSERT_TRUE(icon);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon.get(), &info));
        BitmapHandle mask(info.hbmMask);
        BitmapHandle colour(info.hbmColor);
        BITMAP bm{};
        ASSERT_TRUE(GetObjectA(colour.get(), sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, size);
        EXPECT_EQ(bm.bmHeight, size);
    }
    EXPECT_NE(LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_PROGRAM)), nullptr);
}

// The version record that the shell shows in the program's properties, read as the shell reads it.
class VersionRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t path[MAX_PATH];
        ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
        DWORD size = GetFileVersionInfoSizeW(path, nullptr);
        ASSERT_GT(size, 0u);
        m_block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, m_block.data()));
    }

    [[nodiscard]] std::wstring Text(const wchar_t* name)
    {
        // The block is named by language and code page in hexadecimal; 03A4 is 932.
        std::wstring query = std::wstring(L"\\StringFileInfo\\041103A4\\") + name;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(m_block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
            return L"(missing)";
        // The length may include the closing null. Stopping at the null keeps it out of the
        // string, where it would spoil the comparison, and the length still bounds the search.
        return std::wstring(value, wcsnlen(value, length));
    }

    // VerQueryValueW returns pointers into this block, so it must not be resized or freed while
    // such a pointer is in use.
    std::vector<BYTE> m_block;
};

TEST_F(VersionRecord, GivesTheVersionThatTheVersionMessageShows)
{
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(m_block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    // The numeric part packs two 16-bit numbers into each field, here 1, 0 and 3. The text 1.03 is
    // stored separately, so the two could disagree and both are checked.
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 1);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 0);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), 3);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(Text(L"FileVersion"), L"1.03");
    EXPECT_EQ(Text(L"ProductVersion"), L"1.03");
    EXPECT_EQ(Text(L"ProductName"), L"ゆらぺんと");
}

} // namespace

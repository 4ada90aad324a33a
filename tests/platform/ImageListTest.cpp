// The keyed image list over a real HIMAGELIST: adding, removing, lookup and the places of images.
#include "platform/Error.h"
#include "platform/ImageList.h"

#include "TestPictures.h"

#include "support/Errors.h"
#include "support/SystemObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;
using testsupport::ErrorNumberOf;
using namespace testing_pictures;

namespace {

// Checks the list by reading back what the Windows list really draws or stores, and not only what
// the class reports. A key has two numbers here: IndexOf gives its place in the order of adding,
// which closes up after a removal, while Slot gives the position of its image in the Windows list,
// which may differ from it. DrawnAt and Bits therefore go through Slot, and ask for Handle before
// it. The reuse tests build a second list that never saw a removal and compare the stored bits of
// both.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

// The colour the Windows list draws at (x, y) of the image under the key.
COLORREF DrawnAt(const ImageList& list, std::wstring_view key, int x, int y)
{
    Surface surface(list.ImageWidth(), list.ImageHeight());
    const HIMAGELIST handle = list.Handle(); // made first: it gives every picture its image
    // Slot and not IndexOf: once a key has been removed and added again the two can differ, and
    // the place would draw some other key's image.
    ImageList_Draw(handle, list.Slot(key), surface.Dc(), 0, 0, ILD_NORMAL);
    return surface.At(x, y);
}

// The bits of the colour image (or of the mask) that the Windows list holds for the key, 16 x 16 pixels.
std::vector<DWORD> Bits(const ImageList& list, std::wstring_view key, bool mask)
{
    IMAGEINFO info{};
    const HIMAGELIST handle = list.Handle();
    // An empty result stands for failure. Two failures would compare equal, so callers first
    // assert that one side holds 256 pixels.
    if (!ImageList_GetImageInfo(handle, list.Slot(key), &info))
        return {};
    BITMAP whole{};
    // The Windows list keeps its images together in one large bitmap and lends it out here, so the
    // handle must not be deleted. The size of the whole bitmap is needed to find one image in it.
    GetObject(mask ? info.hbmMask : info.hbmImage, sizeof(whole), &whole);
    std::vector<DWORD> all(static_cast<size_t>(whole.bmWidth) * static_cast<size_t>(whole.bmHeight));
    BITMAPINFO format{};
    // The negative height asks for rows from the top down, and 32 bits make each pixel one DWORD
    // without row padding, so that y * width + x finds a pixel. The one-bit mask is widened in the
    // same way.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), whole.bmWidth, -whole.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    platform::MemoryDc dc(CreateCompatibleDC(nullptr));
    GetDIBits(dc.get(), mask ? info.hbmMask : info.hbmImage, 0, static_cast<UINT>(whole.bmHeight), all.data(), &format,
              DIB_RGB_COLORS);
    std::vector<DWORD> bits;
    // rcImage says where this image lies in the large bitmap. With a bitmap 16 wide and an image
    // whose top is 16 and left 0, pixel (3, 2) is element (16 + 2) * 16 + 3 = 291.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bits.push_back(all[static_cast<size_t>((info.rcImage.top + y) * whole.bmWidth + info.rcImage.left + x)]);
    return bits;
}

// An icon whose left half is green and whose right half is transparent.
PicturePtr HalfTransparentIcon(int size)
{
    platform::BitmapHandle colour = TwoColourBitmap(size, size, RGB(10, 200, 30), RGB(0, 0, 0));
    // Created without bits, the mask has undefined content, so both halves are painted below:
    // black (0) is opaque, white (1) lets the background through.
    platform::BitmapHandle mask(CreateBitmap(size, size, 1, 1, nullptr));
    {
        platform::MemoryDc dc(CreateCompatibleDC(nullptr));
        // The inner block deselects the mask and drops the DC before the icon is made, because a
        // bitmap still selected into a DC cannot be relied on as a source for CreateIconIndirect.
        platform::ScopedSelect sel(dc.get(), mask.get());
        PatBlt(dc.get(), 0, 0, size, size, BLACKNESS);
        PatBlt(dc.get(), size / 2, 0, size / 2, size, WHITENESS);
    }
    // CreateIconIndirect copies both bitmaps, so the two handles keep their ownership and free the
    // originals on return.
    ICONINFO info{TRUE, 0, 0, mask.get(), colour.get()};
    return Picture::FromIcon(platform::IconHandle(CreateIconIndirect(&info)));
}


} // namespace

TEST(ImageList, KeysFindTheirPicturesAndPlaces)
{
    ImageList list(16, 16);
    auto red = SolidBitmapPicture(kRed), green = SolidBitmapPicture(kGreen);
    list.Add(L"FOLD", red);
    list.Add(L"0_", green);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(ImageList_GetImageCount(list.Handle()), 2);
    EXPECT_EQ(list.IndexOf(L"FOLD"), 0);
    EXPECT_EQ(list.IndexOf(L"0_"), 1);
    EXPECT_EQ(list.IndexOf(L"1_"), -1);
    EXPECT_EQ(list.Picture(L"0_"), green);
    EXPECT_EQ(DrawnAt(list, L"0_", 8, 8), kGreen);
}

TEST(ImageList, FailuresCarryTheirNumbers)
{
    ImageList list(16, 16);
    list.Add(L"FOLD", SolidBitmapPicture(kRed));
    // An absent key is an error for Remove and for Picture, though IndexOf merely answers -1. Each
    // action must also leave the list with its single entry, which the counts after the loop
    // confirm.
    struct Case {
        const char* what;
        std::function<void()> action;
        int number;
    } cases[] = {
        {"duplicate key", [&] { list.Add(L"FOLD", SolidBitmapPicture(kGreen)); }, errKeyNotUnique},
        {"no picture", [&] { list.Add(L"0_", nullptr); }, errInvalidPicture},
        {"remove absent", [&] { list.Remove(L"0_"); }, errElementNotFound},
        {"lookup absent", [&] { (void)list.Picture(L"0_"); }, errElementNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorNumberOf(c.action), c.number) << c.what;
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(ImageList_GetImageCount(list.Handle()), 1);
}

TEST(ImageList, RemoveMovesTheLaterImagesUpAndAddAgainGoesLast)
{
    ImageList list(16, 16);
    list.Add(L"A", SolidBitmapPicture(kRed));
    list.Add(L"B", SolidBitmapPicture(kGreen));
    list.Add(L"C", SolidBitmapPicture(kBlue));
    // B held place 1, so C moves from 2 to 1. B comes back at place 2, behind C, and each key must
    // still draw its own colour.
    list.Remove(L"B");
    ASSERT_EQ(list.IndexOf(L"C"), 1);
    EXPECT_EQ(DrawnAt(list, L"C", 8, 8), kBlue);
    EXPECT_EQ(list.IndexOf(L"B"), -1);

    auto renewed = SolidBitmapPicture(RGB(255, 255, 0));
    list.Add(L"B", renewed);
    EXPECT_EQ(list.IndexOf(L"B"), 2);
    EXPECT_EQ(DrawnAt(list, L"B", 8, 8), RGB(255, 255, 0));
    EXPECT_EQ(DrawnAt(list, L"C", 8, 8), kBlue);
    EXPECT_EQ(list.Picture(L"B"), renewed);
    EXPECT_EQ(list.Count(), 3);
}

TEST(ImageList, PicturesAreScaledToTheListSizeNotCut)
{
    ImageList list(16, 16);
    // Scaled to 16 pixels, the colours meet at x = 8. Had the 32 pixel picture been cut to its top
    // left corner, x = 13 would still be red. The samples at 2 and 13 keep clear of the seam,
    // where scaling may blend.
    list.Add(L"bitmap", Picture::FromBitmap(TwoColourBitmap(32, 32, kRed, kBlue)));
    list.Add(L"icon", TwoColourIconPicture(32, kRed, kBlue));
    for (const wchar_t* key : {L"bitmap", L"icon"}) {
        EXPECT_EQ(DrawnAt(list, key, 2, 8), kRed) << key;
        EXPECT_EQ(DrawnAt(list, key, 13, 8), kBlue) << key;
    }
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list.Handle(), &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
}

TEST(ImageList, ThePickerSizeKeepsA32PixelPicture)
{
    ImageList list(32, 32);
    list.Add(L"1", TwoColourIconPicture(32, kRed, kBlue));
    // With no scaling the seam stays sharp, so the two pixels on either side of it, 15 and 16, can
    // be checked directly.
    EXPECT_EQ(DrawnAt(list, L"1", 15, 16), kRed);
    EXPECT_EQ(DrawnAt(list, L"1", 16, 16), kBlue);
}


// A removed image is written over by the next picture added rather than taken out of the Windows list (which would
// copy every image after it): the picture must come out exactly as one appended to a fresh list, its mask included,
// whatever lay there before.
TEST(ImageList, APictureAddedAfterARemovalTakesItsImageAndDrawsAsIfAppended)
{
    const struct {
        const char* what;
        PicturePtr picture;
    } pictures[] = {
        {"a bitmap of the list's size", SolidBitmapPicture(kRed, 16)},
        {"a larger bitmap", Picture::FromBitmap(TwoColourBitmap(32, 32, kRed, kBlue))},
        {"an opaque icon", TwoColourIconPicture(32, kRed, kBlue)},
        {"an icon with a transparent half", HalfTransparentIcon(32)},
    };
    // Every picture is laid over every other and over itself, 16 pairs in all, so that an opaque
    // one follows a transparent one and the reverse. A mask left from the earlier image would show
    // in the comparison.
    for (const auto& added : pictures) {
        for (const auto& removed : pictures) {
            SCOPED_TRACE(std::string(added.what) + " over " + removed.what);
            ImageList fresh(16, 16);
            fresh.Add(L"FOLD", HalfTransparentIcon(16));
            fresh.Add(L"0_", added.picture);

            ImageList reused(16, 16);
            reused.Add(L"FOLD", HalfTransparentIcon(16));
            (void)reused.Handle();
            reused.Add(L"1_", removed.picture);
            reused.Remove(L"1_");
            reused.Add(L"0_", added.picture);

            EXPECT_EQ(reused.Slot(L"0_"), 1);
            // Two images and not three: a third would mean that the new picture was appended while
            // the removed one's image stayed behind.
            EXPECT_EQ(ImageList_GetImageCount(reused.Handle()), 2);
            EXPECT_EQ(reused.IndexOf(L"0_"), 1);
            const std::vector<DWORD> image = Bits(reused, L"0_", false);
            ASSERT_EQ(image.size(), 256u);
            EXPECT_EQ(image, Bits(fresh, L"0_", false));
            EXPECT_EQ(Bits(reused, L"0_", true), Bits(fresh, L"0_", true));
        }
    }
}

// A renew that puts the same picture back (a saved favorite whose picture stayed) keeps the image where it was.
TEST(ImageList, TheSamePictureAddedBackAfterItsRemovalKeepsItsImage)
{
    const PicturePtr picture = HalfTransparentIcon(32);
    ImageList fresh(16, 16);
    fresh.Add(L"FOLD", SolidBitmapPicture(kRed));
    fresh.Add(L"0_", picture);
    fresh.Add(L"1_", SolidBitmapPicture(kBlue));

    ImageList renewed(16, 16);
    renewed.Add(L"FOLD", SolidBitmapPicture(kRed));
    renewed.Add(L"0_", picture);
    renewed.Add(L"1_", SolidBitmapPicture(kBlue));
    (void)renewed.Handle();
    // The place and the image part ways here: 0_ ends at place 2 behind 1_, yet its image stays in
    // slot 1.
    renewed.Remove(L"0_");
    renewed.Add(L"0_", picture);

    EXPECT_EQ(renewed.IndexOf(L"0_"), 2);
    EXPECT_EQ(renewed.IndexOf(L"1_"), 1);
    EXPECT_EQ(renewed.Slot(L"0_"), 1);
    EXPECT_EQ(renewed.Picture(L"0_"), picture);
    EXPECT_EQ(ImageList_GetImageCount(renewed.Handle()), 3);
    const std::vector<DWORD> image = Bits(renewed, L"0_", false);
    ASSERT_EQ(image.size(), 256u);
    EXPECT_EQ(image, Bits(fresh, L"0_", false));
    EXPECT_EQ(Bits(renewed, L"0_", true), Bits(fresh, L"0_", true));
    // 1_ now has place 1, the number of the slot that 0_ occupies. Drawing blue proves that its
    // key still leads to its own image.
    EXPECT_EQ(DrawnAt(renewed, L"1_", 8, 8), kBlue);
}

// Pictures are bytes: holding many of every kind, and giving them to a Windows list, adds no GDI or USER object;
// each picture still draws what it was made of.
TEST(PicturesHeld, HoldNoSystemObjectOfTheirOwn)
{
    ImageList list(16, 16);
    // Room for every picture is asked for and the handle made before counting, so that the objects
    // of the Windows list itself belong to the starting figures.
    list.Reserve(300);
    ASSERT_TRUE(list.Handle());
    const int gdiBefore = testsupport::GdiObjects(), userBefore = testsupport::UserObjects();
    std::vector<PicturePtr> pictures;
    for (int i = 0; i < 300; ++i) {
        // The cast keeps the low byte, so 298 becomes 42 and 299 becomes 43. The check below
        // repeats the same cast to get the expected colour.
        const auto shade = static_cast<BYTE>(i);
        pictures.push_back(i % 2 ? SolidBitmapPicture(RGB(shade, 0, 0)) : TwoColourIconPicture(32, RGB(0, shade, 0),
                                                                                                RGB(0, 0, shade)));
        list.Add(std::to_wstring(i) + L"_", pictures.back());
    }

    EXPECT_EQ(testsupport::GdiObjects(), gdiBefore);
    EXPECT_EQ(testsupport::UserObjects(), userBefore);
    // The first and last picture of both kinds: 0 and 298 are icons with two colours, 1 and 299
    // bitmaps of one colour, hence the same shade on both sides for odd numbers.
    for (int i : {0, 1, 298, 299}) {
        Surface surface(32, 32);
        pictures[static_cast<size_t>(i)]->Draw(surface.Dc(), 0, 0);
        const auto shade = static_cast<BYTE>(i);
        EXPECT_EQ(surface.At(4, 16), i % 2 ? RGB(shade, 0, 0) : RGB(0, shade, 0)) << i;
        EXPECT_EQ(surface.At(28, 16), i % 2 ? RGB(shade, 0, 0) : RGB(0, 0, shade)) << i;
    }
}

// The keyed image list over a real HIMAGELIST: adding, removing, lookup and the places of images.
#include "platform/Error.h"
#include "platform/ImageList.h"

#include "TestPictures.h"

#include "support/Errors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using testsupport::ErrorNumberOf;
using namespace testing_pictures;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

// The colour the Windows list draws at (x, y) of its image `index`.
COLORREF DrawnAt(const ImageList& list, int index, int x, int y)
{
    Surface surface(list.ImageWidth(), list.ImageHeight());
    ImageList_Draw(list.Handle(), index, surface.Dc(), 0, 0, ILD_NORMAL);
    return surface.At(x, y);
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
    EXPECT_EQ(DrawnAt(list, 1, 8, 8), kGreen);
}

TEST(ImageList, FailuresCarryTheirNumbers)
{
    ImageList list(16, 16);
    list.Add(L"FOLD", SolidBitmapPicture(kRed));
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
    list.Remove(L"B");
    ASSERT_EQ(list.IndexOf(L"C"), 1);
    EXPECT_EQ(DrawnAt(list, 1, 8, 8), kBlue);
    EXPECT_EQ(list.IndexOf(L"B"), -1);

    auto renewed = SolidBitmapPicture(RGB(255, 255, 0));
    list.Add(L"B", renewed);
    EXPECT_EQ(list.IndexOf(L"B"), 2);
    EXPECT_EQ(DrawnAt(list, 2, 8, 8), RGB(255, 255, 0));
    EXPECT_EQ(list.Picture(L"B"), renewed);
    EXPECT_EQ(list.Count(), 3);
}

TEST(ImageList, PicturesAreScaledToTheListSizeNotCut)
{
    ImageList list(16, 16);
    list.Add(L"bitmap", Picture::FromBitmap(TwoColourBitmap(32, 32, kRed, kBlue)));
    list.Add(L"icon", TwoColourIconPicture(32, kRed, kBlue));
    for (int index : {0, 1}) {
        EXPECT_EQ(DrawnAt(list, index, 2, 8), kRed) << index;
        EXPECT_EQ(DrawnAt(list, index, 13, 8), kBlue) << index;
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
    EXPECT_EQ(DrawnAt(list, 0, 15, 16), kRed);
    EXPECT_EQ(DrawnAt(list, 0, 16, 16), kBlue);
}

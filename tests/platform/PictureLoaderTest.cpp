// The picture loader on icon files written here: the image chosen by colour depth, and files that are no picture.
#include "platform/Error.h"
#include "platform/IconLibrary.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"

#include "TestPictures.h"
#include "support/BitmapFile.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string_view>
#include <vector>

using namespace platform;
using namespace testing_pictures;

namespace {

// Builds icon and bitmap files byte by byte, writes them to a temporary folder and judges the
// loader by the kind, size and centre colour of the picture it returns, or by the error number it
// raises. IconFile puts a directory in front of the bodies that IconImageBytes makes. Each body is
// filled with one colour, so a single pixel tells which image of a file was chosen. LoadError
// turns the exception of a failed load into a number to compare. The last test leaves files of
// this making and asks a system library for icons.
struct Image {
    int size;
    int bitsPerPixel;
    COLORREF colour;
};

// Writes the lowest byte first, as these formats store numbers: 0x0102 with a count of 2 gives 02
// 01.
void PutBytes(std::vector<uint8_t>& out, uint32_t v, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint32_t v) { PutBytes(out, v, 2); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { PutBytes(out, v, 4); }

// One image of an icon file: header, palette, every pixel in `colour`, and an opaque mask.
std::vector<uint8_t> IconImageBytes(const Image& im)
{
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, im.size);
    // An icon's header counts the rows of the colour image and of the mask together, so a 32 pixel
    // image states 64.
    Put32(out, im.size * 2);
    Put16(out, 1);
    Put16(out, im.bitsPerPixel);
    // The remaining six header fields. Zero for the number of colours used means a full palette
    // for the depth, which is what the loop below writes.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    uint8_t r = GetRValue(im.colour), g = GetGValue(im.colour), b = GetBValue(im.colour);
    // Rows are padded to a multiple of four bytes. For 16 pixels of 8 bits that is (128 + 31) / 32
    // * 4 = 16, for 8 pixels of 24 bits it is 24.
    int rowBytes = ((im.size * im.bitsPerPixel + 31) / 32) * 4;
    std::vector<uint8_t> row(rowBytes, 0);
    if (im.bitsPerPixel <= 8) {
        for (int i = 0; i < (1 << im.bitsPerPixel); ++i)
            Put32(out, i == 1 ? RGB(b, g, r) : 0); // stored blue, green, red, 0
        // Every pixel must be palette entry 1, the only one with the colour. At 4 bits a byte
        // holds two pixels, hence 0x11; at 1 bit it holds eight, hence 0xff.
        uint8_t fill = im.bitsPerPixel == 8 ? 0x01 : im.bitsPerPixel == 4 ? 0x11 : 0xff;
        std::fill(row.begin(), row.begin() + (im.size * im.bitsPerPixel + 7) / 8, fill);
    } else {
        for (int x = 0; x < im.size; ++x) {
            // The fourth byte is alpha, copied only at 32 bits and set to full so that the image
            // is opaque. At 24 bits the copy stops after three bytes.
            uint8_t px[4] = {b, g, r, 0xff};
            std::copy(px, px + im.bitsPerPixel / 8, row.begin() + x * (im.bitsPerPixel / 8));
        }
    }
    for (int y = 0; y < im.size; ++y)
        out.insert(out.end(), row.begin(), row.end());
    // The mask has one bit a pixel and the same padding: 48 pixels need 8 bytes a row. Zero bits
    // mean opaque.
    int maskRow = ((im.size + 31) / 32) * 4;
    out.insert(out.end(), static_cast<size_t>(maskRow * im.size), 0);
    return out;
}

std::vector<uint8_t> IconFile(const std::vector<Image>& images)
{
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(images.size()));
    std::vector<std::vector<uint8_t>> bodies;
    // The first body follows the 6 byte header and one 16 byte entry for each image, so with two
    // images it starts at 38.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    // Multiplying by 0x101 puts the size into the width byte and the height byte at once, 48
    // giving 0x3030. This holds for sizes below 256.
    for (const Image& im : images) {
        bodies.push_back(IconImageBytes(im));
        // Depth and colour count left 0, as many icon files do: the loader must read the image.
        Put16(out, static_cast<uint32_t>(im.size * 0x101));
        Put16(out, 0);
        Put16(out, 1);
        Put16(out, 0);
        Put32(out, static_cast<uint32_t>(bodies.back().size()));
        Put32(out, offset);
        // A 16 pixel image of 8 bits takes 40 + 1024 + 256 + 64 = 1384 bytes for header, palette,
        // pixels and mask. After a start at 38 the next body lies at 1422. The bodies must later
        // be appended in this same order.
        offset += static_cast<uint32_t>(bodies.back().size());
    }
    for (const auto& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}

void WriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    // The length is passed along because the bytes contain zeros, which would end a plain C
    // string.
    testsupport::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

COLORREF CentreColour(const PicturePtr& picture)
{
    Surface surface(picture->Width(), picture->Height());
    picture->Draw(surface.Dc(), 0, 0);
    return surface.At(picture->Width() / 2, picture->Height() / 2);
}

// Gives 0 when nothing is thrown, which also covers a load that returns no picture. Exceptions of
// other types pass through and fail the test.
int LoadError(const std::wstring& path, int depth = vbLPColor)
{
    try {
        (void)LoadPicture(path, depth);
    } catch (const Error& e) {
        return e.Number();
    }
    return 0;
}

// Named by depth and size. The six colours differ from one another, so the centre pixel identifies
// the image without a look at its header.
constexpr COLORREF k8bpp32 = RGB(0, 128, 0), k32bpp32 = RGB(0, 0, 200), k4bpp32 = RGB(128, 0, 0);
constexpr COLORREF k8bpp48 = RGB(128, 128, 0), k32bpp16 = RGB(200, 0, 200), k8bpp16 = RGB(0, 128, 128);

} // namespace

TEST(PictureLoader, ChoosesTheImageByColourDepthThenTheStandardSize)
{
    // Depth is weighed before size. Asked for 256 colours with only 32 and 4 bits at hand, the
    // loader takes 4, which is 4 bits away and not 24. Between 16 and 48 pixels, both 16 away from
    // 32, the larger wins.
    struct Case {
        const char* what;
        std::vector<Image> images;
        int depth;
        int size;
        COLORREF colour;
    } cases[] = {
        {"256 colours from a mixed file",
         {{16, 32, k32bpp16}, {32, 4, k4bpp32}, {48, 8, k8bpp48}, {32, 8, k8bpp32}, {32, 32, k32bpp32}},
         vbLPColor, 32, k8bpp32},
        {"the best from the same file",
         {{16, 32, k32bpp16}, {32, 4, k4bpp32}, {48, 8, k8bpp48}, {32, 8, k8bpp32}, {32, 32, k32bpp32}},
         vbLPDefault, 32, k32bpp32},
        {"256 colours, nearest depth when there is none", {{32, 32, k32bpp32}, {32, 4, k4bpp32}}, vbLPColor, 32,
         k4bpp32},
        {"256 colours, no 32 x 32: the nearer size, the larger on a tie", {{16, 8, k8bpp16}, {48, 8, k8bpp48}},
         vbLPColor, 48, k8bpp48},
        {"a single image whatever the depth asked", {{16, 32, k32bpp16}}, vbLPColor, 16, k32bpp16},
    };
    testsupport::TempTree folder;
    for (const Case& c : cases) {
        std::wstring path = folder.Path(L"アイコン.ico");
        WriteFile(path, IconFile(c.images));
        PicturePtr picture = LoadPicture(path, c.depth);
        ASSERT_TRUE(picture) << c.what;
        EXPECT_EQ(picture->GetKind(), Picture::Kind::Icon) << c.what;
        EXPECT_EQ(picture->Width(), c.size) << c.what;
        EXPECT_EQ(picture->Height(), c.size) << c.what;
        EXPECT_EQ(CentreColour(picture), c.colour) << c.what;
    }
}

TEST(PictureLoader, ABitmapFileGivesItsBitmap)
{
    testsupport::TempTree folder;
    std::wstring path = folder.Path(L"picture.bmp");
    // Eight pixels of 24 bits fill exactly 24 bytes, so the rows have no padding and the pixels
    // take 8 * 8 * 3 bytes.
    std::vector<uint8_t> body = IconImageBytes({8, 24, RGB(10, 20, 30)});
    body.resize(40 + 8 * 8 * 3); // the header and pixels alone, without the mask
    std::vector<uint8_t> bytes{'B', 'M'};
    Put32(bytes, static_cast<uint32_t>(14 + body.size()));
    Put32(bytes, 0);
    // The offset of the pixels: 14 bytes of file header and 40 of bitmap header, with no palette
    // between them at 24 bits.
    Put32(bytes, 14 + 40);
    // The icon form had stored 16 here, twice the height. Left so, the header would claim rows
    // that the file does not hold.
    body[8] = 8; // height of the bitmap itself
    bytes.insert(bytes.end(), body.begin(), body.end());
    WriteFile(path, bytes);

    PicturePtr picture = LoadPicture(path, vbLPColor);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetKind(), Picture::Kind::Bitmap);
    EXPECT_EQ(picture->Width(), 8);
    EXPECT_EQ(CentreColour(picture), RGB(10, 20, 30));
}

TEST(PictureLoader, FilesThatHoldNoPictureFailWith481)
{
    testsupport::TempTree folder;
    std::vector<uint8_t> good = IconFile({{32, 8, k8bpp32}});
    // The whole file has 2238 bytes, so the first 1119 hold the directory, header and palette
    // complete and only 33 bytes of pixels. The damage is thus found only by comparing lengths.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> noImages(good.begin(), good.begin() + 6);
    // Byte 4 is the low byte of the image count. The file is then a valid header that announces
    // nothing.
    noImages[4] = 0;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"an HTML error page", [] {
             std::string html = "<!DOCTYPE html><html><head><title>404 Not Found</title></head></html>\r\n";
             return std::vector<uint8_t>(html.begin(), html.end());
         }()},
        {"an empty file", {}},
        {"an icon file cut short", cut},
        {"an icon directory without images", noImages},
    };
    for (const Case& c : cases) {
        std::wstring path = folder.Path(L"favicon.ico");
        WriteFile(path, c.bytes);
        EXPECT_EQ(LoadError(path), errInvalidPicture) << c.what;
        EXPECT_EQ(LoadError(path, vbLPDefault), errInvalidPicture) << c.what;
    }

    // The running test program is itself a real file at a known path. It must be refused as a
    // picture, even though programs can carry icons.
    char self[MAX_PATH]{};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    EXPECT_EQ(LoadError(FromAnsi(self)), errInvalidPicture) << "an executable";
}

TEST(PictureLoader, AMissingFileOrFolderFailsWith53AndAnEmptyPathGivesNone)
{
    testsupport::TempTree folder;
    EXPECT_EQ(LoadError(folder.Path(L"無い.ico")), errFileNotFound);
    EXPECT_EQ(LoadError(folder.Path(L"無いフォルダ\\a.ico")), errFileNotFound);
    // An empty path is no error: the result is null, and an exception would fail the test here.
    EXPECT_EQ(LoadPicture(L"", vbLPColor), nullptr);
}

// Bitmap files are read by the system only once their header agrees with the file: every lie is "no picture".
TEST(PictureLoader, ABitmapWhoseHeaderDisagreesWithTheFileIsNoPicture)
{
    using testsupport::BitmapFile;
    // Starts from a default bitmap that loads and applies one change, so that a refusal can be
    // traced to the field named in the case.
    auto with = [](auto change) {
        BitmapFile f;
        change(f);
        return f;
    };
    // Each row is a run of eight pixels of entry 0 followed by the end-of-row code, and 00 01 ends
    // the bitmap: 34 bytes in all. The explicit lengths keep the zero bytes, at which a plain
    // literal would stop.
    std::string rle8;
    for (int row = 0; row < 8; ++row)
        rle8 += std::string("\x08\x00\x00\x00", 4); // eight pixels of entry 0, then the row's end
    rle8 += std::string("\x00\x01", 2);
    // Several cases sit just past a limit: 1025 pixels against the 1024 that load below, 17
    // colours against the 16 of 4 bits. The header said to be longer than the file claims 0x7c =
    // 124 bytes where 24 remain.
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"118 bytes claiming 30000 x 30000 pixels of 32 bits", testsupport::OversizedBitmapBytes()},
        {"pixels that start beyond the file", BitmapBytes(with([](BitmapFile& f) { f.pixelOffset = 5000; }))},
        {"pixels that start inside the header", BitmapBytes(with([](BitmapFile& f) { f.pixelOffset = 20; }))},
        {"fewer pixel bytes than the rows need", BitmapBytes(with([](BitmapFile& f) { f.pixelBytes = 100; }))},
        {"a header of no known size", BitmapBytes(with([](BitmapFile& f) { f.headerSize = 20; }))},
        {"a header longer than the file", "BM" + std::string(12, '\0') + std::string("\x7c\x00\x00\x00", 4) + std::string(20, '\0')},
        {"no width", BitmapBytes(with([](BitmapFile& f) { f.width = 0; }))},
        {"a negative width", BitmapBytes(with([](BitmapFile& f) { f.width = -8; }))},
        {"wider than any icon the loader takes",
         BitmapBytes(with([](BitmapFile& f) { f.width = 1025, f.height = 1; }))},
        {"two planes", BitmapBytes(with([](BitmapFile& f) { f.planes = 2; }))},
        {"7 bits a pixel", BitmapBytes(with([](BitmapFile& f) { f.bitsPerPixel = 7; }))},
        {"a colour table cut short",
         BitmapBytes(with([](BitmapFile& f) { f.bitsPerPixel = 8, f.colourEntries = 4, f.pixelBytes = 0; }))},
        {"more colours than the depth holds", BitmapBytes(with([](BitmapFile& f) { f.bitsPerPixel = 4, f.coloursUsed = 17; }))},
        {"compressed rows running past the file",
         BitmapBytes(with([&](BitmapFile& f) { f.bitsPerPixel = 8, f.compression = BI_RLE8, f.data = rle8, f.sizeImage = 5000; }))},
        {"compressed rows from the top down",
         BitmapBytes(with([&](BitmapFile& f) { f.bitsPerPixel = 8, f.compression = BI_RLE8, f.data = rle8,
                                                f.sizeImage = static_cast<uint32_t>(rle8.size()), f.height = -8; }))},
        {"a JPEG inside", BitmapBytes(with([](BitmapFile& f) { f.compression = BI_JPEG; }))},
        {"the two letters alone", "BM"},
    };
    testsupport::TempTree folder;
    // The name says icon while the contents are bitmaps. The good ones must still come out as
    // bitmaps, so the kind is settled by the bytes and not by the extension.
    const std::wstring path = folder.Path(L"favicon.ico");
    for (const Case& c : cases) {
        testsupport::WriteBytes(path, c.bytes);
        EXPECT_EQ(LoadError(path), errInvalidPicture) << c.what;
        EXPECT_EQ(LoadError(path, vbLPDefault), errInvalidPicture) << c.what;
    }

    // The checks refuse no honest bitmap of the depths and headers in use.
    const struct Good {
        const char* what;
        BitmapFile file;
    } good[] = {
        {"32 bits from the top down", with([](BitmapFile& f) { f.bitsPerPixel = 32, f.height = -8; })},
        {"1 bit with its two colours", with([](BitmapFile& f) { f.bitsPerPixel = 1; })},
        {"8 bits with the colours it uses", with([](BitmapFile& f) { f.bitsPerPixel = 8, f.coloursUsed = 3; })},
        {"the oldest header", with([](BitmapFile& f) { f.headerSize = 12; })},
        {"the newest header", with([](BitmapFile& f) { f.headerSize = 124; })},
        {"compressed rows", with([&](BitmapFile& f) { f.bitsPerPixel = 8, f.compression = BI_RLE8, f.data = rle8,
                                                      f.sizeImage = static_cast<uint32_t>(rle8.size()); })},
        {"as large as the loader takes", with([](BitmapFile& f) { f.width = 1024, f.height = 1024; })},
    };
    for (const Good& c : good) {
        testsupport::WriteBytes(path, BitmapBytes(c.file));
        PicturePtr picture;
        // Caught here so that a refused bitmap is reported by name and the remaining ones still
        // run.
        try {
            picture = LoadPicture(path, vbLPColor);
        } catch (const Error& e) {
            ADD_FAILURE() << c.what << ": error " << e.Number();
            continue;
        }
        ASSERT_TRUE(picture) << c.what;
        EXPECT_EQ(picture->GetKind(), Picture::Kind::Bitmap) << c.what;
        EXPECT_EQ(picture->Width(), c.file.width) << c.what;
        EXPECT_EQ(CentreColour(picture), RGB(10, 20, 30)) << c.what;
    }
}

TEST(IconLibrary, OnlyAnIconTheLibraryGaveIsOwned)
{
    char system[MAX_PATH]{};
    GetSystemDirectoryA(system, MAX_PATH);
    const std::wstring shell32 = FromAnsi(system) + L"\\shell32.dll";
    // With UINT_MAX as the index ExtractIconW returns the number of icons and no handle. The cast
    // makes that number comparable, and nothing has to be destroyed.
    ASSERT_GT(reinterpret_cast<INT_PTR>(ExtractIconW(nullptr, shell32.c_str(), UINT_MAX)), 1)
        << "the library counts its icons";
    testsupport::TempTree folder;
    const std::wstring text = folder.Path(L"text.dll");
    testsupport::WriteBytes(text, "no icons here");
    // The number -1 becomes UINT_MAX when made unsigned, so the system answers with a count. For a
    // file that holds no icons of a known form it answers 1. Neither value is an icon, and
    // wrapping it would end in destroying a handle that does not exist.
    const struct Case {
        const char* what;
        std::wstring file;
        int32_t number;
        bool icon;
    } cases[] = {
        {"the first icon", shell32, 0, true},
        {"the count of icons, asked with -1", shell32, -1, false},
        {"a number the library lacks", shell32, 30000, false},
        {"a file that is no icon source", text, 0, false},
    };
    for (const Case& c : cases) {
        const IconHandle icon = ExtractLibraryIcon(c.file, c.number);
        EXPECT_EQ(static_cast<bool>(icon), c.icon) << c.what;
        ICONINFO info{};
        // A handle that is not null proves little, so the system is asked about the icon behind
        // it. GetIconInfo makes new bitmaps for the caller, which have to be deleted here.
        if (icon && GetIconInfo(icon.get(), &info)) {
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        } else {
            // Reached with an empty handle or with one the system does not know. Either is right
            // only where no icon was expected.
            EXPECT_FALSE(c.icon) << c.what << ": no icon behind the handle";
        }
    }
}

// The picture loader: reads icon directories itself to choose an image, and loads bitmaps.
#include "platform/PictureLoader.h"

#include "platform/Error.h"
#include "platform/Text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// Anything larger is no picture this program deals with, and is not read into memory.
constexpr LONGLONG kMaxFileBytes = 64LL * 1024 * 1024;

// Returns the bytes actually read. An empty file gives an empty vector, which LoadPicture passes
// to IconFromFile, where it ends as errInvalidPicture.
std::vector<uint8_t> ReadWholeFile(const std::wstring& path)
{
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        DWORD code = GetLastError();
        // A path cut short names a missing folder as often as a missing file; both are "not found".
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME)
            Raise(errFileNotFound);
        RaiseWin32(code);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        RaiseLastError();
    // Checked before the buffer is allocated. The limit also keeps the later cast of the size to
    // DWORD lossless.
    if (size.QuadPart > kMaxFileBytes)
        Raise(errInvalidPicture);
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        RaiseLastError();
    // ReadFile may deliver fewer bytes than the size asked for, so the buffer is cut to what
    // arrived and later bounds checks see real data.
    bytes.resize(read);
    return bytes;
}

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is cast before the shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint32_t Be32(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// The offset and size come from the directory entry; DescribeImage fills the rest from the image's
// own header.
struct IconImage {
    uint32_t offset;
    uint32_t size;
    int width;
    int height;
    int bitsPerPixel;
};

// Width, height and depth from the image itself, since directories often leave the depth 0.
bool DescribeImage(const uint8_t* data, uint32_t size, IconImage& image)
{
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum), so the reads up to offset 25 stay inside the image.
    if (size >= 33 && std::memcmp(data, png, 8) == 0) {
        // Samples per pixel, indexed by PNG colour type; 0 marks types 1 and 5, which PNG does not
        // define. Type 6 at 8 bits gives 8 * 4 = 32 bits per pixel; at 16 bits it gives 64 and
        // fails the range check below.
        static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
        int colourType = data[25];
        if (colourType > 6 || channels[colourType] == 0)
            return false;
        image.width = static_cast<int>(Be32(data + 16));
        image.height = static_cast<int>(Be32(data + 20));
        image.bitsPerPixel = data[24] * channels[colourType];
    } else {
        // The second test refuses headers shorter than BITMAPINFOHEADER, whose fields would not
        // lie at the offsets read here.
        if (size < sizeof(BITMAPINFOHEADER) || Le32(data) < sizeof(BITMAPINFOHEADER))
            return false;
        image.width = static_cast<int32_t>(Le32(data + 4));
        image.height = static_cast<int32_t>(Le32(data + 8)) / 2; // colour and mask stacked
        image.bitsPerPixel = static_cast<int>(Le16(data + 12) * Le16(data + 14));
    }
    // The lower bounds also refuse negative sizes, such as a top-down bitmap's height or a PNG
    // size too large for int.
    return image.width > 0 && image.width <= 1024 && image.height > 0 && image.height <= 1024 &&
           image.bitsPerPixel > 0 && image.bitsPerPixel <= 32;
}

// The images of an icon file; empty when the bytes are no icon file or one cut short.
std::vector<IconImage> ReadIconDirectory(const std::vector<uint8_t>& bytes)
{
    // The length test comes first so that the header reads stay in range. Type 1 means icons; a
    // cursor file has 2 and is refused.
    if (bytes.size() < 6 || Le16(&bytes[0]) != 0 || Le16(&bytes[2]) != 1)
        return {};
    size_t count = Le16(&bytes[4]);
    if (count == 0 || bytes.size() < 6 + 16 * count)
        return {};
    std::vector<IconImage> images;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = &bytes[6 + 16 * i];
        IconImage image{Le32(entry + 12), Le32(entry + 8), 0, 0, 0};
        // Written as a subtraction because offset + size could wrap in 32 bits. One bad entry
        // rejects the whole file.
        if (image.offset > bytes.size() || image.size > bytes.size() - image.offset)
            return {};
        if (!DescribeImage(&bytes[image.offset], image.size, image))
            return {};
        images.push_back(image);
    }
    return images;
}

// Depth first, then the size nearest the standard 32 x 32, the larger on a tie.
const IconImage& ChooseImage(const std::vector<IconImage>& images, int colourDepth)
{
    auto depthDistance = [&](const IconImage& im) {
        // The smaller result wins. For vbLPColor, 8 bits gives -8, 4 bits gives 252 and 24 bits
        // gives 1000; subtracting the depth favours the deeper of two equally distant ones.
        // Otherwise 32 bits (-32) beats 8 (-8).
        return colourDepth == vbLPColor ? std::abs(im.bitsPerPixel - 8) * 64 - im.bitsPerPixel : -im.bitsPerPixel;
    };
    auto sizeDistance = [](const IconImage& im) { return std::abs(im.width - 32) + std::abs(im.height - 32); };
    // Needs a non-empty list, and the reference returned points into it, so the list must outlive
    // the result.
    const IconImage* best = &images.front();
    for (const IconImage& im : images) {
        int d = depthDistance(im) - depthDistance(*best);
        int s = sizeDistance(im) - sizeDistance(*best);
        // Images equal in depth, size distance and width keep the earlier one. At equal depth, 48
        // x 48 and 16 x 16 are both 32 away, so the wider 48 wins.
        if (d < 0 || (d == 0 && (s < 0 || (s == 0 && im.width > best->width))))
            best = &im;
    }
    return *best;
}

PicturePtr IconFromFile(std::vector<uint8_t>& bytes, int colourDepth)
{
    std::vector<IconImage> images = ReadIconDirectory(bytes);
    if (images.empty())
        Raise(errInvalidPicture);
    const IconImage& chosen = ChooseImage(images, colourDepth);
    // Passing the image's own width and height keeps it from being scaled.
    IconHandle icon(CreateIconFromResourceEx(&bytes[chosen.offset], chosen.size, TRUE, 0x00030000, chosen.width,
                                             chosen.height, LR_DEFAULTCOLOR));
    if (!icon)
        Raise(errInvalidPicture);
    return Picture::FromIcon(std::move(icon));
}

// Opens the file again by path, as LoadImageW takes no buffer. LoadPicture has checked only the
// first bytes and the length, so a damaged bitmap is refused here.
PicturePtr BitmapFromFile(const std::wstring& path)
{
    BitmapHandle bitmap(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!bitmap)
        Raise(errInvalidPicture);
    return Picture::FromBitmap(std::move(bitmap));
}

} // namespace

PicturePtr LoadPicture(std::wstring_view path, int colourDepth)
{
    // Checked before the path, so a wrong depth is an error even with an empty path.
    if (colourDepth != vbLPDefault && colourDepth != vbLPColor)
        Raise(errInvalidArgument);
    if (path.empty())
        return nullptr;
    // A string_view need not end in a NUL, which the Windows calls rely on.
    const std::wstring widePath(path);
    std::vector<uint8_t> bytes = ReadWholeFile(widePath);
    // A "BM" file too short for this test goes the icon way and fails there, as its first two
    // bytes are not zero.
    if (bytes.size() >= 2 + sizeof(BITMAPFILEHEADER) && bytes[0] == 'B' && bytes[1] == 'M')
        return BitmapFromFile(widePath);
    return IconFromFile(bytes, colourDepth);
}

} // namespace platform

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
// The largest width and height of an image the loader takes, an icon's image or a bitmap.
constexpr int kMaxImageSide = 1024;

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
    if (size >= 33 && std::memcmp(data, png, 8) == 0) {
        static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
        int colourType = data[25];
        if (colourType > 6 || channels[colourType] == 0)
            return false;
        image.width = static_cast<int>(Be32(data + 16));
        image.height = static_cast<int>(Be32(data + 20));
        image.bitsPerPixel = data[24] * channels[colourType];
    } else {
        if (size < sizeof(BITMAPINFOHEADER) || Le32(data) < sizeof(BITMAPINFOHEADER))
            return false;
        image.width = static_cast<int32_t>(Le32(data + 4));
        image.height = static_cast<int32_t>(Le32(data + 8)) / 2; // colour and mask stacked
        image.bitsPerPixel = static_cast<int>(Le16(data + 12) * Le16(data + 14));
    }
    return image.width > 0 && image.width <= kMaxImageSide && image.height > 0 && image.height <= kMaxImageSide &&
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
    return Picture::FromIconImage(&bytes[chosen.offset], chosen.size, chosen.width, chosen.height);
}

// Where a bitmap file's parts lie, once its header agrees with the file.
struct BitmapLayout {
    size_t info;   // the bitmap header, followed by its masks and colours
    size_t pixels; // the pixel data
};

// The header of a ".bmp" file against the file itself, before any system function reads it: a header of a known
// size, dimensions and depth the loader takes for icons too, colours and pixels inside the file. Error 481 otherwise.
BitmapLayout CheckBitmapFile(const std::vector<uint8_t>& bytes)
{
    constexpr size_t kFileHeader = 14;
    if (bytes.size() < kFileHeader + 12)
        Raise(errInvalidPicture);
    const size_t pixels = Le32(&bytes[10]);
    const size_t headerSize = Le32(&bytes[kFileHeader]);
    const uint8_t* h = &bytes[kFileHeader];
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        Raise(errInvalidPicture);
    if (bytes.size() < kFileHeader + headerSize)
        Raise(errInvalidPicture);
    const int64_t width = core ? int64_t{Le16(h + 4)} : int64_t{static_cast<int32_t>(Le32(h + 4))};
    const int64_t rawHeight = core ? int64_t{Le16(h + 6)} : int64_t{static_cast<int32_t>(Le32(h + 8))};
    const uint32_t planes = Le16(h + (core ? 8 : 12)), bits = Le16(h + (core ? 10 : 14));
    const uint32_t compression = core ? BI_RGB : Le32(h + 16);
    const int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide || planes != 1)
        Raise(errInvalidPicture);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Raise(errInvalidPicture);
    if (core && bits == 16)
        Raise(errInvalidPicture);
    // Compressed rows are only stored from the bottom up.
    const bool rle = (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4);
    const bool fields = compression == BI_BITFIELDS && (bits == 16 || bits == 32);
    if (compression != BI_RGB && !((rle && rawHeight > 0) || fields))
        Raise(errInvalidPicture);

    const size_t used = core ? 0 : Le32(h + 32);
    const size_t maxColours = bits <= 8 ? size_t{1} << bits : 256;
    if (used > maxColours)
        Raise(errInvalidPicture);
    const size_t colours = bits <= 8 && used == 0 ? maxColours : used;
    const size_t masks = fields && headerSize == 40 ? 12 : 0;
    const size_t tableEnd = kFileHeader + headerSize + masks + colours * (core ? 3 : 4);
    if (tableEnd > bytes.size() || pixels < kFileHeader + headerSize || pixels >= bytes.size())
        Raise(errInvalidPicture);
    const size_t available = bytes.size() - pixels;
    if (rle) {
        const size_t sizeImage = Le32(h + 20);
        if (sizeImage == 0 || sizeImage > available)
            Raise(errInvalidPicture);
    } else {
        const size_t stride = static_cast<size_t>((width * bits + 31) / 32) * 4;
        if (stride * static_cast<size_t>(height) > available)
            Raise(errInvalidPicture);
    }
    if (headerSize == 124) {
        // A colour profile named by the header is read from its place after the header.
        // The colour space tags "LINK" and "MBED".
        constexpr uint32_t kLinked = 0x4C494E4B, kEmbedded = 0x4D424544;
        const uint32_t space = Le32(h + 56);
        if (space == kLinked || space == kEmbedded) {
            const size_t at = Le32(h + 112), size = Le32(h + 116);
            if (at > bytes.size() - kFileHeader || size > bytes.size() - kFileHeader - at)
                Raise(errInvalidPicture);
        }
    }
    return BitmapLayout{kFileHeader, pixels};
}

PicturePtr BitmapFromFile(const std::vector<uint8_t>& bytes)
{
    const BitmapLayout layout = CheckBitmapFile(bytes);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&bytes[layout.info]);
    const WindowDc screen(nullptr);
    BitmapHandle bitmap(CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, &bytes[layout.pixels], info,
                                       DIB_RGB_COLORS));
    if (!bitmap)
        Raise(errInvalidPicture);
    return Picture::FromBitmap(std::move(bitmap));
}

} // namespace

PicturePtr LoadPicture(std::wstring_view path, int colourDepth)
{
    if (colourDepth != vbLPDefault && colourDepth != vbLPColor)
        Raise(errInvalidArgument);
    if (path.empty())
        return nullptr;
    const std::wstring widePath(path);
    std::vector<uint8_t> bytes = ReadWholeFile(widePath);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return BitmapFromFile(bytes);
    return IconFromFile(bytes, colourDepth);
}

} // namespace platform

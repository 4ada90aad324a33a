// Pictures held as bytes, made into system icons and bitmaps only for the moment they are needed.
#include "platform/Picture.h"

#include "platform/Error.h"

#include <new>

namespace platform {

namespace {

// Made at the first picture and kept for the whole run.
HANDLE PictureHeap()
{
    static const HANDLE heap = HeapCreate(0, 0, 0);
    return heap;
}

// The header of a 32-bit bitmap of these pixels, the top row first.
BITMAPINFO TopDown32(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return info;
}

// A bitmap header with room for the two colours of a mask.
struct MaskInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
};

size_t MaskStride(int width) { return static_cast<size_t>((width + 31) / 32) * 4; }

// The rows of a bitmap, the bottom row first as an icon file stores them, in the depth the header asks.
void AppendRows(std::vector<uint8_t>& out, HDC dc, HBITMAP bitmap, BITMAPINFOHEADER header, size_t bytes)
{
    MaskInfo info{header, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    const size_t at = out.size();
    out.resize(at + bytes);
    if (!GetDIBits(dc, bitmap, 0, static_cast<UINT>(header.biHeight), out.data() + at,
                   reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS))
        Raise(errInvalidPicture);
}

void AppendHeader(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

} // namespace

template <typename T>
T* Picture::Allocator<T>::allocate(size_t n)
{
    void* p = PictureHeap() ? HeapAlloc(PictureHeap(), 0, n * sizeof(T)) : nullptr;
    if (!p)
        throw std::bad_alloc();
    return static_cast<T*>(p);
}

template <typename T>
void Picture::Allocator<T>::deallocate(T* p, size_t) noexcept
{
    HeapFree(PictureHeap(), 0, p);
}

template struct Picture::Allocator<uint8_t>;

Picture::Picture(Kind kind, Bytes bytes, int width, int height)
    : m_kind(kind), m_bytes(std::move(bytes)), m_width(width), m_height(height)
{
}

std::shared_ptr<Picture> Picture::FromIcon(IconHandle icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon.get(), &info))
        Raise(errInvalidPicture);
    const BitmapHandle colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bm{};
    if (!GetObjectW(mask.get(), sizeof(bm), &bm))
        Raise(errInvalidPicture);
    // A monochrome icon stacks its mask over its image in one bitmap, the order an icon file keeps them in.
    const int width = bm.bmWidth, height = colour ? bm.bmHeight : bm.bmHeight / 2;
    const size_t maskBytes = MaskStride(width) * static_cast<size_t>(height);
    const WindowDc screen(nullptr);
    std::vector<uint8_t> image;
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), width, 2 * height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    if (colour) {
        AppendHeader(image, &header, sizeof(header));
        BITMAPINFOHEADER rows = header;
        rows.biHeight = height;
        AppendRows(image, screen.get(), colour.get(), rows, static_cast<size_t>(width) * height * 4);
        rows.biBitCount = 1;
        AppendRows(image, screen.get(), mask.get(), rows, maskBytes);
    } else {
        header.biBitCount = 1;
        const RGBQUAD blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        AppendHeader(image, &header, sizeof(header));
        AppendHeader(image, blackWhite, sizeof(blackWhite));
        AppendRows(image, screen.get(), mask.get(), header, 2 * maskBytes);
    }
    return FromIconImage(image.data(), image.size(), width, height);
}

std::shared_ptr<Picture> Picture::FromIconImage(const uint8_t* image, size_t size, int width, int height)
{
    auto picture = std::make_shared<Picture>(Kind::Icon, Bytes(image, image + size), width, height);
    // Made once here, so that a picture that exists is one the system can show.
    if (!picture->MakeIcon())
        Raise(errInvalidPicture);
    return picture;
}

std::shared_ptr<Picture> Picture::FromBitmap(BitmapHandle bitmap)
{
    BITMAP bm{};
    if (!bitmap || !GetObjectW(bitmap.get(), sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        Raise(errInvalidPicture);
    const int width = bm.bmWidth, height = bm.bmHeight;
    Bytes pixels(static_cast<size_t>(width) * height * 4);
    BITMAPINFO info = TopDown32(width, height);
    const WindowDc screen(nullptr);
    if (!GetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS))
        Raise(errInvalidPicture);
    return std::make_shared<Picture>(Kind::Bitmap, std::move(pixels), width, height);
}

std::shared_ptr<Picture> Picture::FromPixels(const uint32_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        Raise(errInvalidPicture);
    const auto* first = reinterpret_cast<const uint8_t*>(pixels);
    Bytes bytes(first, first + static_cast<size_t>(width) * height * 4);
    return std::make_shared<Picture>(Kind::Bitmap, std::move(bytes), width, height);
}

IconHandle Picture::MakeIcon() const
{
    if (m_kind != Kind::Icon)
        return {};
    // The image is read only; the function merely wants a writable pointer.
    auto* bits = const_cast<uint8_t*>(m_bytes.data());
    return IconHandle(CreateIconFromResourceEx(bits, static_cast<DWORD>(m_bytes.size()), TRUE, 0x00030000, m_width,
                                               m_height, LR_DEFAULTCOLOR));
}

BitmapHandle Picture::MakeBitmap() const
{
    if (m_kind != Kind::Bitmap)
        return {};
    return BitmapHandle(CreateBitmap(m_width, m_height, 1, 32, m_bytes.data()));
}

void Picture::Draw(HDC dc, int x, int y, int cx, int cy) const
{
    const int w = cx > 0 ? cx : m_width, h = cy > 0 ? cy : m_height;
    if (m_kind == Kind::Icon) {
        const IconHandle icon = MakeIcon();
        if (icon)
            DrawIconEx(dc, x, y, icon.get(), w, h, 0, nullptr, DI_NORMAL);
        return;
    }
    const BITMAPINFO info = TopDown32(m_width, m_height);
    if (w == m_width && h == m_height)
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                          static_cast<UINT>(m_height), m_bytes.data(), &info, DIB_RGB_COLORS);
    else
        StretchDIBits(dc, x, y, w, h, 0, 0, m_width, m_height, m_bytes.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

} // namespace platform

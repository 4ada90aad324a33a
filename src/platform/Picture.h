// A picture: a reference-counted icon or bitmap held in memory; "none" is an empty pointer.
#pragma once

#include "platform/Handle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A picture keeps its image as bytes, not as a system object: a system icon or bitmap is made from it only while
// it is drawn or handed to a Windows control, so that any number of pictures costs no GDI or USER object.
class Picture {
public:
    enum class Kind { Icon, Bitmap };

    // Copies the handle's image; the handle itself is destroyed.
    static std::shared_ptr<Picture> FromIcon(IconHandle icon);
    static std::shared_ptr<Picture> FromBitmap(BitmapHandle bitmap);
    // A copy of an icon image as an icon file holds it (a bitmap header, colour and mask bits, or a PNG), of that
    // size. Error 481 when the system makes no icon of it.
    static std::shared_ptr<Picture> FromIconImage(const uint8_t* image, size_t size, int width, int height);
    // A bitmap of a copy of width x height 32-bit pixels (blue, green, red and a fourth byte), the top row first.
    static std::shared_ptr<Picture> FromPixels(const uint32_t* pixels, int width, int height);

    [[nodiscard]] Kind GetKind() const noexcept { return m_kind; }
    // Size in pixels.
    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }

    // A system icon made now, the caller's to destroy; none for a bitmap, or when the system makes none.
    [[nodiscard]] IconHandle MakeIcon() const;
    // A system bitmap of the pixels made now, the caller's to delete; none for an icon, or when there is no room.
    [[nodiscard]] BitmapHandle MakeBitmap() const;

    // Draws the picture at (x, y), at its own size or stretched to (cx, cy) when they are given.
    void Draw(HDC dc, int x, int y, int cx = 0, int cy = 0) const;

    // Bytes from a heap that holds pictures alone: when thousands go at once (a new reading of the favorites), their
    // room merges again instead of lying scattered among other blocks, and the next pictures find it at once.
    template <typename T>
    struct Allocator {
        using value_type = T;
        Allocator() noexcept = default;
        template <typename U>
        Allocator(const Allocator<U>&) noexcept {}
        [[nodiscard]] T* allocate(size_t n);
        void deallocate(T* p, size_t) noexcept;
        friend bool operator==(const Allocator&, const Allocator&) noexcept { return true; }
    };
    using Bytes = std::vector<uint8_t, Allocator<uint8_t>>;

    Picture(Kind kind, Bytes bytes, int width, int height);

private:
    Kind m_kind;
    // An icon's image as its file holds it, or a bitmap's 32-bit pixels from the top row down.
    Bytes m_bytes;
    int m_width;
    int m_height;
};

using PicturePtr = std::shared_ptr<Picture>;

} // namespace platform

// A picture: a reference-counted icon or bitmap; "none" is an empty pointer.
#pragma once

#include "platform/Handle.h"

#include <memory>
#include <string_view>

namespace platform {

class Picture {
public:
    enum class Kind { Icon, Bitmap };

    // Takes ownership of the handle.
    static std::shared_ptr<Picture> FromIcon(IconHandle icon);
    static std::shared_ptr<Picture> FromBitmap(BitmapHandle bitmap);

    [[nodiscard]] Kind GetKind() const noexcept { return m_kind; }
    [[nodiscard]] HICON Icon() const noexcept { return m_icon.get(); }
    [[nodiscard]] HBITMAP Bitmap() const noexcept { return m_bitmap.get(); }
    // Size in pixels.
    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }

    // Draws the picture at (x, y), at its own size or stretched to (cx, cy) when they are given.
    void Draw(HDC dc, int x, int y, int cx = 0, int cy = 0) const;

    Picture(Kind kind, IconHandle icon, BitmapHandle bitmap, int width, int height);

private:
    Kind m_kind;
    IconHandle m_icon;
    BitmapHandle m_bitmap;
    int m_width;
    int m_height;
};

using PicturePtr = std::shared_ptr<Picture>;

} // namespace platform

// Test helpers: solid pictures and a 32-bit drawing surface whose pixels can be read.
#pragma once

#include "platform/Handle.h"
#include "platform/Picture.h"

#include <windows.h>

namespace testing_pictures {

// A top-down 32-bit DIB selected into a memory DC, filled white.
class Surface {
public:
    Surface(int width, int height) : m_width(width), m_height(height)
    {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_dc.reset(CreateCompatibleDC(nullptr));
        m_bitmap.reset(CreateDIBSection(m_dc.get(), &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits),
                                        nullptr, 0));
        m_old = SelectObject(m_dc.get(), m_bitmap.get());
        for (int i = 0; i < width * height; ++i)
            m_bits[i] = 0x00ffffff;
    }
    ~Surface() { SelectObject(m_dc.get(), m_old); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    [[nodiscard]] HDC Dc() const { return m_dc.get(); }
    // The pixel as a COLORREF.
    [[nodiscard]] COLORREF At(int x, int y) const
    {
        GdiFlush();
        DWORD p = m_bits[y * m_width + x];
        return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
    }
    // How many pixels of the rectangle have exactly this colour.
    [[nodiscard]] int CountColour(const RECT& r, COLORREF colour) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom && y < m_height; ++y)
            for (int x = r.left; x < r.right && x < m_width; ++x)
                n += At(x, y) == colour;
        return n;
    }

private:
    int m_width;
    int m_height;
    platform::MemoryDc m_dc;
    platform::BitmapHandle m_bitmap;
    DWORD* m_bits = nullptr;
    HGDIOBJ m_old = nullptr;
};

// A bitmap whose left half is `left` and right half `right`.
inline platform::BitmapHandle TwoColourBitmap(int w, int h, COLORREF left, COLORREF right)
{
    platform::WindowDc screen(nullptr);
    platform::BitmapHandle bitmap(CreateCompatibleBitmap(screen.get(), w, h));
    platform::MemoryDc dc(CreateCompatibleDC(screen.get()));
    platform::ScopedSelect sel(dc.get(), bitmap.get());
    platform::BrushHandle a(CreateSolidBrush(left)), b(CreateSolidBrush(right));
    RECT l{0, 0, w / 2, h}, r{w / 2, 0, w, h};
    FillRect(dc.get(), &l, a.get());
    FillRect(dc.get(), &r, b.get());
    return bitmap;
}

inline platform::PicturePtr SolidBitmapPicture(COLORREF colour, int size = 32)
{
    return platform::Picture::FromBitmap(TwoColourBitmap(size, size, colour, colour));
}

// An opaque icon made of a two-colour bitmap.
inline platform::PicturePtr TwoColourIconPicture(int size, COLORREF left, COLORREF right)
{
    platform::BitmapHandle colour = TwoColourBitmap(size, size, left, right);
    platform::BitmapHandle mask(CreateBitmap(size, size, 1, 1, nullptr));
    {
        platform::MemoryDc dc(CreateCompatibleDC(nullptr));
        platform::ScopedSelect sel(dc.get(), mask.get());
        PatBlt(dc.get(), 0, 0, size, size, BLACKNESS);
    }
    ICONINFO info{TRUE, 0, 0, mask.get(), colour.get()};
    return platform::Picture::FromIcon(platform::IconHandle(CreateIconIndirect(&info)));
}

} // namespace testing_pictures

// Pictures over icons and bitmaps.
#include "platform/Picture.h"

namespace platform {

// Holds an icon or a bitmap together with its pixel size, which is measured once and then stays
// fixed. The factories take over the handle, read its size and leave the other handle empty, so
// m_kind tells which one is filled. Draw chooses its drawing call by that kind.
Picture::Picture(Kind kind, IconHandle icon, BitmapHandle bitmap, int width, int height)
    : m_kind(kind), m_icon(std::move(icon)), m_bitmap(std::move(bitmap)), m_width(width), m_height(height)
{
}

std::shared_ptr<Picture> Picture::FromIcon(IconHandle icon)
{
    // The system's icon size stands in when the icon's bitmaps cannot be read.
    int w = GetSystemMetrics(SM_CXICON), h = GetSystemMetrics(SM_CYICON);
    ICONINFO info{};
    if (GetIconInfo(icon.get(), &info)) {
        BITMAP bm{};
        HBITMAP ref = info.hbmColor ? info.hbmColor : info.hbmMask;
        if (GetObjectA(ref, sizeof(bm), &bm)) {
            w = bm.bmWidth;
            // An icon without a colour bitmap stacks two masks in one, so a 32 x 64 mask means a
            // 32 x 32 icon.
            h = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
        }
        // GetIconInfo creates these bitmaps for the caller, and they would leak if not deleted.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    return std::make_shared<Picture>(Kind::Icon, std::move(icon), BitmapHandle{}, w, h);
}

std::shared_ptr<Picture> Picture::FromBitmap(BitmapHandle bitmap)
{
    BITMAP bm{};
    GetObjectA(bitmap.get(), sizeof(bm), &bm);
    return std::make_shared<Picture>(Kind::Bitmap, IconHandle{}, std::move(bitmap), bm.bmWidth, bm.bmHeight);
}

void Picture::Draw(HDC dc, int x, int y, int cx, int cy) const
{
    // Each side falls back separately: cx = 32 with cy = 0 draws 32 wide at the picture's own
    // height.
    int w = cx > 0 ? cx : m_width, h = cy > 0 ? cy : m_height;
    if (m_kind == Kind::Icon) {
        DrawIconEx(dc, x, y, m_icon.get(), w, h, 0, nullptr, DI_NORMAL);
        return;
    }
    MemoryDc mem(CreateCompatibleDC(dc));
    ScopedSelect sel(mem.get(), m_bitmap.get());
    if (w == m_width && h == m_height)
        BitBlt(dc, x, y, w, h, mem.get(), 0, 0, SRCCOPY);
    else
        StretchBlt(dc, x, y, w, h, mem.get(), 0, 0, m_width, m_height, SRCCOPY);
}

} // namespace platform

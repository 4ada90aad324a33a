// Loading the program's resources.
#include "platform/Resources.h"

#include "platform/App.h"
#include "platform/Error.h"

namespace platform {

HCURSOR LoadCursorResource(int id)
{
    // With LR_DEFAULTSIZE, the zero width and height mean the system's cursor size, not the size
    // stored in the resource.
    auto cursor = static_cast<HCURSOR>(
        LoadImageA(Instance(), MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    if (!cursor)
        Raise(errInvalidPicture);
    return cursor;
}

HICON LoadIconResource(int id, int size)
{
    // A negative size counts as 0 and takes the system metrics.
    int cx = size > 0 ? size : GetSystemMetrics(SM_CXICON);
    int cy = size > 0 ? size : GetSystemMetrics(SM_CYICON);
    auto icon = static_cast<HICON>(LoadImageA(Instance(), MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, LR_SHARED));
    if (!icon)
        Raise(errInvalidPicture);
    return icon;
}

PicturePtr LoadBitmapResource(int id)
{
    // Loaded without LR_SHARED, so this handle owns the bitmap until it is moved into the picture.
    BitmapHandle bitmap(
        static_cast<HBITMAP>(LoadImageA(Instance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap)
        Raise(errInvalidPicture);
    return Picture::FromBitmap(std::move(bitmap));
}

} // namespace platform

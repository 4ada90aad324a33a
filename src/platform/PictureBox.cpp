// Picture boxes: background, picture, persistent image and their own horizontal scale.
#include "platform/PictureBox.h"

#include "platform/Error.h"
#include "platform/Twips.h"

#include <cmath>

namespace platform {

// Shows a box through an off-screen bitmap that stays selected in m_imageDc. ResetImage sizes it
// to the client area and fills it with the back colour and the picture; creation, a new size,
// colour or picture all lead there, and earlier drawing on the image is lost. hDC lends that
// context or the window's own, Image copies the bitmap, and PaintBackground puts it on the window.
// A colour or picture set before creation is only stored, and the first ResetImage uses it.
void PictureBox::Create(Container& parent, Place place, BoxBorder border, bool visible)
{
    DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    DWORD ex = 0;
    if (border == BoxBorder::FixedSingle)
        style |= WS_BORDER;
    else if (border == BoxBorder::Sunken)
        ex |= WS_EX_CLIENTEDGE;
    CreateCustom("platform.PictureBox", ex, style, TwipsToPixelRect(place), parent.hWnd(), {}, nullptr, CS_OWNDC);
    ResetImage();
}

void PictureBox::ResetImage()
{
    SIZE size = ClientSize();
    RECT rc{0, 0, std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1)};
    // An image of the same size is drawn over: pictures taken from it before are copies.
    if (!m_image || size.cx != m_imageSize.cx || size.cy != m_imageSize.cy) {
        // 32-bit pixels of its own, so that a copy of the image is a copy of memory.
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), rc.right, -rc.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        BitmapHandle image;
        {
            WindowDc screen(hWnd());
            if (!m_imageDc)
                m_imageDc.reset(CreateCompatibleDC(screen.get()));
            image.reset(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        }
        if (!image)
            RaiseLastError();
        SelectObject(m_imageDc.get(), image.get());
        m_image = std::move(image); // the previous image was just selected out, so it is free to go
        m_imageBits = static_cast<const uint32_t*>(bits);
        m_imageSize = size;
    }
    FillWithColor(m_imageDc.get(), rc, m_backColor);
    if (m_picture)
        m_picture->Draw(m_imageDc.get(), 0, 0);
    Redraw();
}

void PictureBox::OnSize()
{
    SIZE size = ClientSize();
    // Without an image there is nothing to rebuild yet, as Create makes it at its end. An
    // unchanged size is skipped because a reset would wipe what was drawn.
    if (m_imageDc && (size.cx != m_imageSize.cx || size.cy != m_imageSize.cy))
        ResetImage();
}

void PictureBox::SetBackColor(Color color)
{
    m_backColor = color;
    if (IsCreated())
        ResetImage();
}

void PictureBox::SetPicture(PicturePtr picture)
{
    m_picture = std::move(picture);
    if (!IsCreated())
        return;
    if (m_autoSize)
        FitToPicture();
    // Needed even after FitToPicture: a picture of the same size as the last changes no window
    // size and so would not reach the image.
    ResetImage();
}

void PictureBox::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (IsCreated() && autoSize)
        FitToPicture();
}

void PictureBox::FitToPicture()
{
    if (!m_picture)
        return;
    RECT rc{0, 0, m_picture->Width(), m_picture->Height()};
    AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongPtrA(hWnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(hWnd(), GWL_EXSTYLE)));
    // The rectangle now includes the borders and may start below zero: a picture 100 wide with
    // one-pixel borders spans -1 to 101, hence the subtraction for a width of 102.
    SetWindowPos(
        hWnd(), nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HDC PictureBox::hDC()
{
    if (!IsCreated())
        Raise(errNoObject);
    // Drawing on the image survives a repaint; drawing on the window lasts until PaintBackground
    // next covers it.
    if (m_autoRedraw) {
        DrawingChanged(); // the caller draws on the image
        return m_imageDc.get();
    }
    // The window's own device context: the class keeps one per window, so it needs no release.
    return GetDC(hWnd());
}

PicturePtr PictureBox::Image() const
{
    if (!m_imageDc || !m_imageBits)
        Raise(errNoObject);
    const int cx = std::max<LONG>(m_imageSize.cx, 1), cy = std::max<LONG>(m_imageSize.cy, 1);
    GdiFlush(); // the drawing so far is in the pixels
    return Picture::FromPixels(m_imageBits, cx, cy);
}

void PictureBox::SetScaleWidth(double units)
{
    // Zero would be a divisor in UnitsToPixels. Negative widths are allowed and count from right
    // to left.
    if (units == 0 || !std::isfinite(units))
        Raise(errInvalidArgument);
    m_scaleWidth = units;
    if (IsCreated())
        Redraw();
}

double PictureBox::ScaleWidth() const
{
    // Until a scale is set, the width follows the window's size; a set scale stays the same when
    // the box is resized.
    return m_scaleWidth ? *m_scaleWidth : PixelsToTwipsX(ClientSize().cx);
}

RECT PictureBox::UnitsToPixels(double left, double top, double width, double height) const
{
    RECT rc = TwipsToPixelRect(left, top, width, height);
    if (m_scaleWidth) {
        // A client 300 pixels wide with a scale of 100 gives 3 pixels per unit, so left 10 and
        // width 20 span 30 to 90. Heights stay in twips.
        double perUnit = static_cast<double>(ClientSize().cx) / *m_scaleWidth;
        rc.left = static_cast<LONG>(std::lround(left * perUnit));
        rc.right = static_cast<LONG>(std::lround((left + width) * perUnit));
        // A negative scale or width puts the edges in reverse order, and such a rectangle would
        // contain no point in hit-testing.
        if (rc.right < rc.left)
            std::swap(rc.left, rc.right);
    }
    return rc;
}

void PictureBox::PaintBackground(HDC dc, const RECT& client)
{
    // The fill comes first, to cover any part of the client area that the image does not reach.
    FillWithColor(dc, client, m_backColor);
    if (m_imageDc)
        BitBlt(dc, 0, 0, m_imageSize.cx, m_imageSize.cy, m_imageDc.get(), 0, 0, SRCCOPY);
}

} // namespace platform

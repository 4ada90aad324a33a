// A picture-box child window: a background colour, a picture at 0,0, a persistent image to draw on, and labels.
#pragma once

#include "platform/Color.h"
#include "platform/Container.h"
#include "platform/Handle.h"
#include "platform/Picture.h"
#include "platform/Twips.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

enum class BoxBorder { None, FixedSingle, Sunken };

class PictureBox : public Container {
public:
    PictureBox() = default;

    void Create(Container& parent, Place place, BoxBorder border = BoxBorder::Sunken, bool visible = true);

    void SetBackColor(Color color);
    [[nodiscard]] Color BackColor() const noexcept { return m_backColor; }
    // The picture drawn at 0,0 (nullptr: none, which clears the box to its background colour).
    void SetPicture(PicturePtr picture);
    [[nodiscard]] const PicturePtr& GetPicture() const noexcept { return m_picture; }
    // With AutoSize the box takes the picture's size whenever a picture is set.
    void SetAutoSize(bool autoSize);

    // The persistent image: while AutoRedraw is on, hDC is the image's device context and drawing on it
    // stays; while it is off, hDC draws on the window only. The image is what the box paints.
    void SetAutoRedraw(bool on) noexcept { m_autoRedraw = on; }
    [[nodiscard]] bool AutoRedraw() const noexcept { return m_autoRedraw; }
    [[nodiscard]] HDC hDC();
    // A copy of the persistent image as a new picture, which later drawing does not change.
    [[nodiscard]] PicturePtr Image() const;

    // A horizontal scale of its own: the client width counts as `units` (labels inside are placed in it).
    // Error 5 for 0, as such a scale has no size.
    void SetScaleWidth(double units);
    [[nodiscard]] double ScaleWidth() const;

    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(const MouseEvent&)> MouseDown;
    std::function<void(const MouseEvent&)> MouseMove;
    std::function<void(const MouseEvent&)> MouseUp;

    [[nodiscard]] RECT UnitsToPixels(double left, double top, double width, double height) const override;

protected:
    void PaintBackground(HDC dc, const RECT& client) override;
    void BackgroundMouseDown(const MouseEvent& e) override { if (MouseDown) MouseDown(e); }
    void BackgroundMouseMove(const MouseEvent& e) override { if (MouseMove) MouseMove(e); }
    void BackgroundMouseUp(const MouseEvent& e) override { if (MouseUp) MouseUp(e); }
    void BackgroundClick() override { if (Click) Click(); }
    void BackgroundDblClick() override { if (DblClick) DblClick(); }
    void OnSize() override;

private:
    // Makes the image the client's size: the background colour with the picture on it.
    void ResetImage();
    void FitToPicture();

    Color m_backColor = kWindowBackground;
    PicturePtr m_picture;
    bool m_autoSize = false;
    bool m_autoRedraw = false;
    std::optional<double> m_scaleWidth;
    BitmapHandle m_image; // declared first so that it outlives the DC it is selected into
    MemoryDc m_imageDc;
    const uint32_t* m_imageBits = nullptr; // the image's pixels, the top row first
    SIZE m_imageSize{};
};

} // namespace platform

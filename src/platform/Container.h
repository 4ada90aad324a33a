// A window of ours that hosts windowless labels and child controls: it paints its background and the labels,
// routes the mouse to the top-most label under it or to its own background, and hands control notifications
// back to the control objects that sent them.
#pragma once

#include "platform/Handle.h"
#include "platform/Label.h"
#include "platform/Window.h"

#include <optional>

namespace platform {

// A child control object that handles its own notifications, sent to its parent window.
class ReflectTarget {
public:
    virtual ~ReflectTarget() = default;
    virtual bool OnReflectedCommand(WORD /*code*/) { return false; }
    virtual std::optional<LRESULT> OnReflectedNotify(NMHDR*) { return std::nullopt; }
    virtual bool OnReflectedScroll(WORD /*code*/) { return false; }
};

// Ties a child HWND to the object that handles its notifications (nullptr unties it).
void AttachReflectTarget(HWND child, ReflectTarget* target);
[[nodiscard]] ReflectTarget* FindReflectTarget(HWND child);

class Container : public CustomWindow, public LabelHost {
public:
    [[nodiscard]] HWND HostHwnd() const override { return hWnd(); }

    // The cursor over the background (nullptr: the arrow).
    void SetMouseIcon(HCURSOR cursor) noexcept { m_cursor = cursor; }

    void LabelChanged(const RECT& clientRect) override;

protected:
    // Draws what lies under the labels, into the kept drawing of the client area.
    virtual void PaintBackground(HDC dc, const RECT& client) = 0;
    // What PaintBackground draws changed (client pixels; nullptr: all of it): that part of the kept drawing
    // is drawn again at the next paint. Redraw also asks for that paint.
    void DrawingChanged(const RECT* rc = nullptr);
    void Redraw(const RECT* rc = nullptr);
    // Mouse events of the background (not over a label), in twips on the client area.
    virtual void BackgroundMouseDown(const MouseEvent&) {}
    virtual void BackgroundMouseMove(const MouseEvent&) {}
    virtual void BackgroundMouseUp(const MouseEvent&) {}
    virtual void BackgroundClick() {}
    virtual void BackgroundDblClick() {}
    // Notifications of children without a control object of ours (a tree view, say).
    virtual std::optional<LRESULT> ChildNotify(NMHDR*) { return std::nullopt; }

    void OnPaint(HDC dc, const RECT& dirty) override;
    bool OnMouseButton(UINT msg, POINT pt, WPARAM keys) override;
    bool OnMouseMove(POINT pt, WPARAM keys) override;
    bool OnSetCursor(POINT pt) override;
    bool OnCommand(WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool OnNotify(NMHDR* nm, LRESULT& result) override;
    bool OnScroll(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnCaptureLost() override;

private:
    // Which target a press began on: the window holds the mouse capture, and that target gets the moves, any
    // further press and the releases until the last button is up or the capture is lost.
    struct Press {
        bool active = false;
        Label* label = nullptr; // nullptr: the background
        bool dblClick = false;
        int16_t buttons = 0; // the buttons pressed on it and not yet released
    };
    [[nodiscard]] MouseEvent MakeEvent(int16_t button, POINT pt, const Label* on) const;

    HCURSOR m_cursor = nullptr;
    Press m_press;
    // The background with the labels on it, as last drawn: a paint copies from it and draws again only
    // the part that changed since, so that a repaint of an unchanged window costs one copy.
    BitmapHandle m_drawn; // declared first so that it outlives the DC it is selected into
    MemoryDc m_drawnDc;
    SIZE m_drawnSize{};
    RECT m_stale{};
};

} // namespace platform

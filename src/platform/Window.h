// The base of every window of the forms layer: an owned HWND with its place in twips, and our window procedure.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Mouse arguments as the event handlers take them.
struct MouseEvent {
    int16_t button = 0; // 1 left, 2 right, 4 middle
    int16_t shift = 0;  // 1 Shift, 2 Ctrl, 4 Alt
    float x = 0;        // twips, on the control that receives the event
    float y = 0;
};

enum MouseButton : int16_t { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// Owns an HWND (destroyed with the object) and places it in twips: on the screen for a top-level
// window, on the parent's client area for a child.
class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    [[nodiscard]] HWND hWnd() const noexcept { return m_hwnd; }
    [[nodiscard]] bool IsCreated() const noexcept { return m_hwnd != nullptr; }

    [[nodiscard]] float Left() const;
    [[nodiscard]] float Top() const;
    [[nodiscard]] float Width() const;
    [[nodiscard]] float Height() const;
    void SetLeft(float twips);
    void SetTop(float twips);
    void SetWidth(float twips);
    void SetHeight(float twips);
    // Any size below 0 keeps the current one.
    void Move(float left, float top, float width = -1, float height = -1);

    // Client size in pixels.
    [[nodiscard]] SIZE ClientSize() const;

    [[nodiscard]] bool Visible() const;
    void SetVisible(bool visible);
    [[nodiscard]] bool Enabled() const;
    void SetEnabled(bool enabled);

    // Repaints the window and its children at once.
    void Refresh();
    // Paints at once what of the window waits to be painted; nothing when nothing changed.
    void Update();
    // Repaints the whole window at once, and of its children what waits to be painted: a child shows
    // all that changed in it, and what did not change is not drawn again.
    void Repaint();
    // Puts the window above its siblings, so that it is drawn over them and takes the mouse where they overlap.
    void BringToTop();

protected:
    // Takes ownership of a window made by the derived class.
    void Adopt(HWND hwnd) noexcept { m_hwnd = hwnd; }
    void Destroy() noexcept;
    // The window is gone (WM_NCDESTROY): forget the handle without destroying it again.
    void Forget() noexcept { m_hwnd = nullptr; }

private:
    [[nodiscard]] RECT PlaceInPixels() const;
    void SetPlaceInPixels(const RECT& rc);

    HWND m_hwnd = nullptr;
};

// A window of a class of ours: one static procedure finds the object in GWLP_USERDATA and calls
// HandleMessage, whose one switch dispatches to the typed handlers below. Nothing unwinds into Windows.
class CustomWindow : public Window {
public:
    ~CustomWindow() override;

protected:
    // Registers the class once (by name) and creates the window; errors are raised.
    void CreateCustom(const char* className, DWORD exStyle, DWORD style, const RECT& pixelRect, HWND parent,
                      std::wstring_view text = {}, HCURSOR classCursor = nullptr, UINT classStyle = 0);

    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Default(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hWnd(), msg, wp, lp); }

    // Typed handlers: return true when the message was handled (and its result set).
    virtual void OnPaint(HDC, const RECT&) {}
    virtual bool OnMouseButton(UINT /*msg*/, POINT /*pt*/, WPARAM /*keys*/) { return false; }
    virtual bool OnMouseMove(POINT /*pt*/, WPARAM /*keys*/) { return false; }
    virtual bool OnSetCursor(POINT /*clientPt*/) { return false; }
    virtual bool OnCommand(WPARAM, LPARAM, LRESULT&) { return false; }
    virtual bool OnNotify(NMHDR*, LRESULT&) { return false; }
    virtual bool OnScroll(UINT /*msg*/, WPARAM, LPARAM) { return false; }
    virtual bool OnClose() { return false; }
    virtual void OnQueryEndSession() {}
    virtual bool OnEndSession(bool /*ending*/) { return false; }
    virtual void OnActivate(bool /*active*/) {}
    virtual bool OnSetFocus() { return false; }
    virtual void OnSize() {}
    virtual void OnCaptureLost() {}
    virtual void OnDestroyed() {}

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
};

// The Shift argument of a mouse event (1 Shift, 2 Ctrl, 4 Alt) as the keys are held now.
[[nodiscard]] int16_t ShiftState();

} // namespace platform

// A top-level borderless window with a picture or colour background, hosting labels and child controls.
#pragma once

#include "platform/Color.h"
#include "platform/Container.h"
#include "platform/Handle.h"
#include "platform/Picture.h"

#include <string>

namespace platform {

struct FormOptions {
    std::wstring caption;
    float width = 4800;  // twips
    float height = 3600;
    float left = 0;
    float top = 0;
    bool showInTaskbar = false;  // an app window, or a tool window without a taskbar button
    int iconResource = 0;        // the program's icon by resource id (0: none)
    Color backColor = kButtonFace;
    // A dialog that its owner alone unloads: close requests (Alt+F4, WM_CLOSE, the session's end) are ignored.
    bool ignoresClose = false;
};

class Form : public Container {
public:
    explicit Form(FormOptions options) : m_options(std::move(options)) {}
    ~Form() override;

    // Creates the window hidden, then runs CreateControls and Form_Load. Nothing when already loaded.
    void Load();
    // Runs Form_Unload (which cannot refuse), then destroys the window. Nothing when not loaded.
    void Unload();
    [[nodiscard]] bool IsLoaded() const noexcept { return IsCreated(); }

    void Show(); // modeless; loads first when needed
    void Hide();
    // Gives the window the focus; error 5 when it is hidden or disabled, as such a request is refused.
    void SetFocus();

    void SetCaption(const std::wstring& caption);
    void SetBackColor(Color color);
    // The background picture, drawn from the top-left corner over the back colour (nullptr: none).
    void SetPicture(PicturePtr picture);
    // The window keeps only the part inside the region; the window owns the region from then on.
    void SetRegion(RegionHandle region, bool redraw);
    // Unloading this form ends the message loop (the program's main window).
    void SetQuitOnUnload(bool quit) noexcept { m_quitOnUnload = quit; }

    // Held for as long as the form runs a long operation or waits on a question, both of which run passes of the
    // event queue. A close request arriving meanwhile (WM_CLOSE, Alt+F4, a session that ends) does not unload the
    // form inside the operation: it is held, an open question ends unanswered, and once the outermost scope has
    // ended the form closes from the message loop. The session's end being asked (WM_QUERYENDSESSION) only ends
    // the waits: the user may still cancel the log-off. Scopes nest.
    class Busy {
    public:
        explicit Busy(Form& form) noexcept;
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        Form& m_form;
    };
    [[nodiscard]] bool IsBusy() const noexcept { return m_busy > 0; }
    // The running operation's waits end at once: a close request is held, or the session's end is asked or held.
    [[nodiscard]] bool ClosePending() const noexcept { return m_closeHeld || SessionEnding(); }
    // The session's end is asked or held: the operation's passes of the event queue handle nothing more, so that
    // the session's last message (WM_ENDSESSION) reaches the form only in the message loop, where the form closes
    // before answering it, or goes on when the session goes on.
    [[nodiscard]] bool SessionEnding() const noexcept { return m_sessionAsked || m_sessionEnded; }

protected:
    // Creates the child controls and adds the labels; runs before Form_Load.
    virtual void CreateControls() {}
    virtual void Form_Load() {}
    virtual void Form_Unload() {}
    virtual void Form_MouseDown(const MouseEvent&) {}
    virtual void Form_MouseMove(const MouseEvent&) {}
    virtual void Form_MouseUp(const MouseEvent&) {}
    virtual void Form_Click() {}
    virtual void Form_DblClick() {}

    void PaintBackground(HDC dc, const RECT& client) override;
    void BackgroundMouseDown(const MouseEvent& e) override { Form_MouseDown(e); }
    void BackgroundMouseMove(const MouseEvent& e) override { Form_MouseMove(e); }
    void BackgroundMouseUp(const MouseEvent& e) override { Form_MouseUp(e); }
    void BackgroundClick() override { Form_Click(); }
    void BackgroundDblClick() override { Form_DblClick(); }

    bool OnClose() override;
    void OnQueryEndSession() override;
    bool OnEndSession(bool ending) override;
    void OnActivate(bool active) override;
    bool OnSetFocus() override;
    void OnDestroyed() override;

private:
    FormOptions m_options;
    PicturePtr m_picture;
    HWND m_lastFocus = nullptr;
    bool m_unloading = false;
    bool m_quitOnUnload = false;
    int m_busy = 0;
    bool m_closeHeld = false;    // WM_CLOSE while busy: the form closes once the operation ends
    bool m_sessionAsked = false; // WM_QUERYENDSESSION while busy: the waits end, nothing closes
    bool m_sessionEnded = false; // WM_ENDSESSION with TRUE while busy: the form closes once the operation ends
};

// Runs the thread's message loop until the quit message; returns its exit code.
int RunMessageLoop();

} // namespace platform

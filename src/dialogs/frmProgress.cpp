// The progress window: its controls, and the counting that callers drive step by step.
#include "dialogs/frmProgress.h"

#include "platform/App.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Int16.h"
#include "platform/Label.h"
#include "platform/PictureBox.h"
#include "platform/Window.h"

namespace dialogs {

using namespace platform;

namespace {
constexpr Color kBarColor = Color::Rgb(153, 0, 0);
const FontSpec kLargeBold{L"ＭＳ ゴシック", 18.0f, true};
} // namespace

struct frmProgress::Impl : Form {
    Impl() : Form(FormOptions{L"", 4200, 4305, 0, 0, false, 0, kWindowBackground, true}) {}
    ~Impl() override { Unload(); }

    ProgressBar prgLoad;
    Label lblMessage{L"lblMessage"};
    PictureBox picProgress;
    Label lblProgress{L"lblProgress"};
    Label lblLoadNum{L"lblLoadNum"};
    int16_t m_iProgress = 0;

protected:
    void CreateControls() override
    {
        prgLoad.Create(*this, Place{120, 480, 3855, 615}, false);

        lblMessage.Move(120, 1320, 3255, 375);
        lblMessage.SetBackStyle(BackStyle::Transparent);
        lblMessage.SetFont(kLargeBold);
        lblMessage.SetCaption(L"Now Loading...");
        AddLabel(lblMessage);

        picProgress.Create(*this, Place{120, 1800, 3855, 615});
        lblProgress.Move(0, 0, 0, 615);
        lblProgress.SetBackColor(kBarColor);
        lblProgress.SetVisible(false);
        picProgress.AddLabel(lblProgress);

        lblLoadNum.Move(120, 2520, 3855, 375);
        lblLoadNum.SetBackStyle(BackStyle::Transparent);
        lblLoadNum.SetAlignment(Alignment::Center);
        lblLoadNum.SetFont(kLargeBold);
        lblLoadNum.SetCaption(L"0/0");
        AddLabel(lblLoadNum);
    }
};

frmProgress::frmProgress() = default;
frmProgress::~frmProgress() = default;

frmProgress& frmProgress::Instance()
{
    static frmProgress instance;
    return instance;
}

void frmProgress::Load() { (void)Loaded(); }

frmProgress::Impl& frmProgress::Loaded() { return *m_form.Loaded(); }

void frmProgress::Show() { Loaded().Show(); }

void frmProgress::Unload() { m_form.Unload(); }

bool frmProgress::IsLoaded() const { return m_form.IsLoaded(); }

void frmProgress::Refresh() { Loaded().Refresh(); }

void frmProgress::SetPosition(int16_t iX, int16_t iY)
{
    Impl& f = Loaded();
    f.SetLeft(iX);
    f.SetTop(iY);
}

void frmProgress::SetProgress(int16_t iMax)
{
    // The first refused setting ends the count's set-up; the caller goes on either way.
    try {
        Impl& f = Loaded();
        int16_t total = Sub16(iMax, 1);
        f.prgLoad.SetMax(static_cast<float>(total));
        f.lblLoadNum.SetCaption(L"0/" + std::to_wstring(total));
        f.lblLoadNum.Refresh();
        f.picProgress.SetScaleWidth(total);
        f.lblProgress.SetWidth(0);
        f.lblProgress.SetVisible(true);
        f.m_iProgress = 0;
    } catch (...) {
    }
}

void frmProgress::AddProgress()
{
    // Past the 16-bit count nothing more happens, silently.
    try {
        Impl& f = Loaded();
        f.m_iProgress = Add16(f.m_iProgress, 1);
        f.lblProgress.SetWidth(f.m_iProgress);
        const std::wstring& text = f.lblLoadNum.Caption();
        size_t slash = text.find(L'/');
        std::wstring total = slash == std::wstring::npos ? text : text.substr(slash + 1);
        f.lblLoadNum.SetCaption(std::to_wstring(f.m_iProgress) + L"/" + total);
        // A hidden window has nothing to paint. The bar is painted with the counter: only the strip it grew
        // by, and nothing while it grows by less than a pixel.
        if (f.Visible()) {
            f.lblLoadNum.Refresh();
            f.picProgress.Update();
        }
        // The operations that drive the window never run the event queue, so the main window is painted here.
        if (Window* main = MainForm())
            main->Repaint();
    } catch (...) {
    }
}

void frmProgress::SetMessage(const std::wstring& sMessage) { Loaded().lblMessage.SetCaption(sMessage); }

void frmProgress::SetNumLabelVisible(bool bVisible) { Loaded().lblLoadNum.SetVisible(bVisible); }

std::wstring frmProgress::CounterText() { return Loaded().lblLoadNum.Caption(); }
std::wstring frmProgress::MessageText() { return Loaded().lblMessage.Caption(); }
bool frmProgress::NumLabelVisible() { return Loaded().lblLoadNum.Visible(); }
bool frmProgress::BarVisible() { return Loaded().lblProgress.Visible(); }
RECT frmProgress::BarRect() { return Loaded().lblProgress.ClientRect(); }
SIZE frmProgress::BoxSize() { return Loaded().picProgress.ClientSize(); }
HWND frmProgress::hWnd() { return Loaded().hWnd(); }

} // namespace dialogs

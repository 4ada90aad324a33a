// The message window: its text and answer hot spots, and the wait that runs the event queue until a click.
#include "dialogs/frmMessage.h"

#include "platform/App.h"
#include "platform/Form.h"
#include "platform/Resources.h"
#include "resources/resource.h"

#include <optional>

namespace dialogs {

using namespace platform;

namespace {
// Asks a question in a window and waits for the answer while events keep running. ShowMessage sets
// the text and the hot spots, shows the form and loops until a click is recorded or the main
// window has a close pending. A click on a label calls the owner's handler, which stores the code
// and sets the flag that the loop tests, both through Answer. The form is made on demand by the
// slot and reused for later messages while it stays loaded.
constexpr int16_t vbOK = 1;
constexpr int16_t vbYes = 6;
constexpr int16_t vbNo = 7;
// The kinds of question passed as iType, as opposed to the answer codes above.
constexpr int16_t vbOKOnly = 0;
constexpr int16_t vbYesNo = 4;

// The hot spots share one row and size. "OK" spans 1440 to 2655 and so overlaps "はい" (600 to 1815)
// and "いいえ" (from 2280), which works because it is never shown together with them. All start
// hidden until ShowMessage picks.
void MakeHotSpot(Label& label, const std::wstring& caption, double left, HCURSOR cursor)
{
    label.Move(left, 3600, 1215, 255);
    label.SetBorder(LabelBorder::FixedSingle);
    label.SetBackStyle(BackStyle::Transparent);
    label.SetAlignment(Alignment::Center);
    label.SetForeColor(kWindowText);
    label.SetFont(FontSpec{L"ＭＳ ゴシック", 12.0f, false});
    label.SetMouseIcon(cursor);
    label.SetCaption(caption);
    label.SetVisible(false);
}
} // namespace

struct frmMessage::Impl : Form {
    explicit Impl(frmMessage& owner)
        : Form(FormOptions{L"", 4200, 4305, 0, 0, false, 0, CaptionBackColor(), true}), m_owner(owner)
    {
    }
    ~Impl() override { Unload(); }

    Label lblMessage{L"lblMessage"};
    Label lblYes{L"lblYes"};
    Label lblOK{L"lblOK"};
    Label lblNo{L"lblNo"};
    bool m_bAnswered = false;
    int16_t m_iAnswer = 0;

protected:
    void CreateControls() override
    {
        lblMessage.Move(360, 840, 3375, 2415);
        lblMessage.SetBackStyle(BackStyle::Transparent);
        lblMessage.SetForeColor(Color::Rgb(255, 0, 0));
        lblMessage.SetFont(FontSpec{L"ＭＳ ゴシック", 12.0f, true});
        lblMessage.SetCaption(L"Message");
        AddLabel(lblMessage);

        HCURSOR hand = LoadCursorResource(IDC_HOTSPOT);
        MakeHotSpot(lblYes, L"はい", 600, hand);
        MakeHotSpot(lblOK, L"OK", 1440, hand);
        MakeHotSpot(lblNo, L"いいえ", 2280, hand);
        // Clicks go through the owner's public handlers, so code that calls lblOK_Click itself
        // takes the same path as the mouse.
        lblYes.Click = [this] { m_owner.lblYes_Click(); };
        lblOK.Click = [this] { m_owner.lblOK_Click(); };
        lblNo.Click = [this] { m_owner.lblNo_Click(); };
        AddLabel(lblYes);
        AddLabel(lblOK);
        AddLabel(lblNo);
    }

private:
    frmMessage& m_owner;
};

frmMessage::frmMessage() = default;
frmMessage::~frmMessage() = default;

frmMessage& frmMessage::Instance()
{
    static frmMessage instance;
    return instance;
}

std::shared_ptr<frmMessage::Impl> frmMessage::Loaded() { return m_form.Loaded(*this); }

void frmMessage::Load() { (void)Loaded(); }

void frmMessage::Unload() { m_form.Unload(); }

bool frmMessage::IsLoaded() const { return m_form.IsLoaded(); }

void frmMessage::Hide() { Loaded()->Hide(); }

int16_t frmMessage::ShowMessage(const std::wstring& sMessage, int16_t iType)
{
    try {
        // The program's window is closed only once the question has ended, and a close request ends it.
        Form* main = MainForm();
        // Stays empty without a loaded main window; otherwise it is held until the function
        // returns, whichever way it leaves.
        std::optional<Form::Busy> busy;
        if (main && main->IsLoaded())
            busy.emplace(*main);
        // Without a main window this stays false, and only an answer ends the wait.
        const auto closing = [main] { return main && main->ClosePending(); };

        // Held here, so that an unload while the queue runs cannot free the form under the wait.
        std::shared_ptr<Impl> f = Loaded();
        f->Hide();
        f->lblMessage.SetCaption(sMessage);
        if (iType == vbOKOnly) {
            f->lblOK.SetVisible(true);
            f->lblYes.SetVisible(false);
            f->lblNo.SetVisible(false);
        } else if (iType == vbYesNo) {
            f->lblOK.SetVisible(false);
            f->lblYes.SetVisible(true);
            f->lblNo.SetVisible(true);
        }
        f->Show();
        // The form may have served an earlier message, whose answer would otherwise end this wait
        // at once.
        f->m_bAnswered = false;
        while (!f->m_bAnswered && !closing()) {
            DoEvents();
            // The events just run may have brought the close request; leaving here avoids taking
            // the focus and sleeping with nothing left to wait for.
            if (closing())
                break;
            f->SetFocus();
            // Nothing changes on the screen until the next input or message: sleep till then.
            if (!f->m_bAnswered)
                WaitForEvents();
        }
        // Tests the answer and not the close, so a click that came in the same round as a close
        // request still counts.
        if (!f->m_bAnswered) {
            f->Hide();
            return -1; // unanswered: the program is closing
        }
        int16_t answer = f->m_iAnswer;
        f->Hide();
        return answer;
    } catch (...) {
        // Left as the failure found it; the caller takes -1 as "no".
        return -1;
    }
}

void frmMessage::SetPosition(int16_t iX, int16_t iY)
{
    // Loads the form if need be, so the position can be set before ShowMessage, which uses the
    // same form while it stays loaded.
    std::shared_ptr<Impl> f = Loaded();
    f->SetLeft(iX);
    f->SetTop(iY);
}

void frmMessage::Answer(int16_t iAnswer)
{
    // Takes the form as it is: an answer with no form is dropped instead of loading a new one.
    Impl* f = m_form.Current();
    if (!f)
        return;
    f->m_iAnswer = iAnswer;
    f->m_bAnswered = true;
}

void frmMessage::lblYes_Click() { Answer(vbYes); }
void frmMessage::lblOK_Click() { Answer(vbOK); }
void frmMessage::lblNo_Click() { Answer(vbNo); }

HWND frmMessage::hWnd() { return Loaded()->hWnd(); }
// The labels belong to the form, so a reference from these accessors must not be kept across an
// Unload.
const Label& frmMessage::MessageLabel() { return Loaded()->lblMessage; }
const Label& frmMessage::YesLabel() { return Loaded()->lblYes; }
const Label& frmMessage::OKLabel() { return Loaded()->lblOK; }
const Label& frmMessage::NoLabel() { return Loaded()->lblNo; }

} // namespace dialogs

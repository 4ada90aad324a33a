// Times save all and the shut-down whole, with the moment each ends taken from the messages of its windows.
#include "SaveAndShutdown.h"

#include "Clock.h"

#include "dialogs/frmMessage.h"
#include "platform/App.h"
#include "platform/PictureLoader.h"
#include "support/Pump.h"

#include <windows.h>

#include <map>
#include <stdexcept>

namespace bench {

namespace {

// The time at which a window of this thread first receives a message: the notice shown (WM_SHOWWINDOW), the main
// window destroyed (WM_DESTROY).
class MessageStamp {
public:
    MessageStamp(HWND hwnd, UINT message) : m_hwnd(hwnd), m_message(message)
    {
        s_current = this;
        m_hook = SetWindowsHookExA(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
        if (!m_hook)
            throw std::runtime_error("the benchmark cannot watch the windows' messages");
    }
    ~MessageStamp()
    {
        UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    MessageStamp(const MessageStamp&) = delete;
    MessageStamp& operator=(const MessageStamp&) = delete;

    [[nodiscard]] Clock::time_point At() const
    {
        if (!m_seen)
            throw std::runtime_error("the operation ended without the message that marks its end");
        return m_at;
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
        MessageStamp* self = s_current;
        if (code == HC_ACTION && self && !self->m_seen && call->hwnd == self->m_hwnd
            && call->message == self->m_message && (call->message != WM_SHOWWINDOW || call->wParam)) {
            self->m_at = Clock::now();
            self->m_seen = true;
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }

    static inline MessageStamp* s_current = nullptr;
    HWND m_hwnd;
    UINT m_message;
    HHOOK m_hook = nullptr;
    bool m_seen = false;
    Clock::time_point m_at = 0;
};

// Answers the message window as soon as it waits, as a click on "OK" would.
void CALLBACK AnswerNotice(HWND, UINT, UINT_PTR, DWORD)
{
    dialogs::frmMessage& message = dialogs::frmMessage::Instance();
    if (message.IsLoaded() && IsWindowVisible(message.hWnd()))
        message.lblOK_Click();
}

} // namespace

void UseFetchedIcons(frmMain& f, const std::vector<FetchedIcon>& icons)
{
    std::map<std::wstring, favorites::FavoriteData*> byName;
    for (favorites::FavoriteData& fav : f.m_tFavorites)
        if (!fav.sFavoriteName.empty())
            byName[fav.sFavoriteName] = &fav;
    for (const FetchedIcon& icon : icons) {
        const auto found = byName.find(icon.name);
        if (found == byName.end())
            throw std::runtime_error("a favorite with a fetched icon was not read");
        // The reading loads a fetched icon at the best depth the file holds.
        found->second->pBefore = platform::LoadPicture(icon.tempFile, platform::vbLPDefault);
        found->second->sIconFile = icon.tempFile;
    }
}

double SaveAllSeconds(frmMain& f, double pause)
{
    MessageStamp notice(dialogs::frmMessage::Instance().hWnd(), WM_SHOWWINDOW);
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, &AnswerNotice);
    const Clock::time_point start = Clock::now();
    f.cmdSaveAll_Click();
    KillTimer(nullptr, timer);
    testsupport::Pump();
    return Seconds(start, notice.At()) - pause;
}

double ShutdownSeconds(frmMain& f, double pause)
{
    MessageStamp destroyed(f.hWnd(), WM_DESTROY);
    const Clock::time_point start = Clock::now();
    f.Unload();
    const double seconds = Seconds(start, destroyed.At()) - pause;
    testsupport::Pump();
    return seconds;
}

double PauseSeconds()
{
    const Clock::time_point start = Clock::now();
    platform::SleepMs(500);
    return Seconds(start, Clock::now());
}

} // namespace bench

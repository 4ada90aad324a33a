// Times save all and the shut-down whole, with the moment each ends taken from the messages of its windows.
#include "SaveAndShutdown.h"

#include "Clock.h"

#include "dialogs/frmMessage.h"
#include "platform/App.h"
#include "support/Pump.h"
#include "support/StoreAccess.h"

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <stdexcept>

namespace bench {

namespace {

// The time at which a window first receives a message: the notice shown (WM_SHOWWINDOW), the main window
// destroyed (WM_DESTROY). Only that window's messages pass through the watch, so the repaints timed pay nothing for it.
class MessageStamp {
public:
    MessageStamp(HWND hwnd, UINT message) : m_hwnd(hwnd), m_message(message)
    {
        if (!SetWindowSubclass(m_hwnd, &Watch, kWatch, reinterpret_cast<DWORD_PTR>(this)))
            throw std::runtime_error("the benchmark cannot watch a window's messages");
    }
    // A destroyed window has dropped the watch itself.
    ~MessageStamp() { RemoveWindowSubclass(m_hwnd, &Watch, kWatch); }
    MessageStamp(const MessageStamp&) = delete;
    MessageStamp& operator=(const MessageStamp&) = delete;

    [[nodiscard]] Clock::time_point At() const
    {
        if (!m_seen)
            throw std::runtime_error("the operation ended without the message that marks its end");
        return m_at;
    }

private:
    static constexpr UINT_PTR kWatch = 0xBE7C;

    static LRESULT CALLBACK Watch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data)
    {
        auto* self = reinterpret_cast<MessageStamp*>(data);
        if (!self->m_seen && msg == self->m_message && (msg != WM_SHOWWINDOW || wp)) {
            self->m_at = Clock::now();
            self->m_seen = true;
        }
        return DefSubclassProc(hwnd, msg, wp, lp);
    }

    HWND m_hwnd;
    UINT m_message;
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

// The record of each favorite of `icons`, with its icon; error when a favorite is missing.
template <typename Each>
void ForEachFetched(frmMain& f, const std::vector<FetchedIcon>& icons, Each each)
{
    std::map<std::wstring, favorites::FavoriteData*> byName;
    for (favorites::FavoriteData& fav : f.m_tFavorites)
        if (!fav.sFavoriteName.empty())
            byName[fav.sFavoriteName] = &fav;
    for (const FetchedIcon& icon : icons) {
        const auto found = byName.find(icon.name);
        if (found == byName.end())
            throw std::runtime_error("a favorite with a fetched icon was not read");
        each(*found->second, icon);
    }
}

} // namespace

void NoteFetchedIcons(frmMain& f, const std::vector<FetchedIcon>& icons)
{
    ForEachFetched(f, icons, [&](const favorites::FavoriteData& fav, const FetchedIcon& icon) {
        const std::wstring shortcut = f.m_sFavPath + fav.sSubFolder + L"\\" + icon.name + L".url";
        favorites::CFavoritesTestAccess::NoteFetched(*f.m_oFavorites, icon.name + L".url", shortcut);
    });
}

void UseFetchedIcons(frmMain& f, const std::vector<FetchedIcon>& icons)
{
    // The fetched file holds the icon that the reading loaded, which the record and the image list keep.
    ForEachFetched(f, icons,
                   [](favorites::FavoriteData& fav, const FetchedIcon& icon) { fav.sIconFile = icon.tempFile; });
    NoteFetchedIcons(f, icons);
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

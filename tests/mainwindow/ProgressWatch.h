// Watches the progress window from a second thread, for the long operations that handle no event while it shows.
#pragma once

#include "dialogs/frmProgress.h"
#include "mainwindow/frmMain.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace mainfixture {

// Whether the progress window of this thread showed, where, and what it read a while later, during the
// operation's closing pause (the window thread then sleeps, so nothing changes under the reading).
class ProgressWatch {
public:
    // `settle`: how long after the window shows the reading waits; the operation's steps end within it.
    explicit ProgressWatch(DWORD settle = 300) : m_ui(GetCurrentThreadId()), m_settle(settle)
    {
        // A window shown only for a moment (an operation that fails right after showing it) may come and go
        // between two looks of the watching thread; the hook on the window thread sees every showing.
        s_watch = this;
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, &OnMessage, nullptr, m_ui);
        m_thread = std::thread([this] { Run(); });
    }
    ~ProgressWatch() { Stop(); }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_hook) {
            UnhookWindowsHookEx(m_hook);
            m_hook = nullptr;
        }
        if (s_watch == this)
            s_watch = nullptr;
        seen = seen || m_shown;
    }

    bool seen = false;
    RECT rect{};
    std::wstring message, counter;
    bool counterVisible = true;
    bool mainEnabled = true;

private:
    void Run()
    {
        while (!m_stop && !seen) {
            if (HWND progress = FindProgress()) {
                seen = true;
                GetWindowRect(progress, &rect);
                Sleep(m_settle);
                dialogs::frmProgress& p = dialogs::frmProgress::Instance();
                if (IsWindow(progress) && p.IsLoaded()) {
                    mainEnabled = IsWindowEnabled(frmMain::Instance().hWnd()) != FALSE;
                    message = p.MessageText();
                    counter = p.CounterText();
                    counterVisible = p.NumLabelVisible();
                }
            }
            Sleep(5);
        }
    }
    static LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_watch && call) {
            const bool shown =
                (call->message == WM_SHOWWINDOW && call->wParam) ||
                (call->message == WM_WINDOWPOSCHANGED &&
                 (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_SHOWWINDOW));
            if (shown && FindWindowExA(call->hwnd, nullptr, "msctls_progress32", nullptr))
                s_watch->m_shown = true;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    [[nodiscard]] HWND FindProgress() const
    {
        HWND found = nullptr;
        EnumThreadWindows(
            m_ui,
            [](HWND w, LPARAM lp) -> BOOL {
                if (IsWindowVisible(w) && FindWindowExA(w, nullptr, "msctls_progress32", nullptr)) {
                    *reinterpret_cast<HWND*>(lp) = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    DWORD m_ui;
    DWORD m_settle;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_shown{false};
    HHOOK m_hook = nullptr;
    std::thread m_thread;
    static inline ProgressWatch* s_watch = nullptr;
};

} // namespace mainfixture

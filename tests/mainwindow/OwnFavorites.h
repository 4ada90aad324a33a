// What the tests of the main window's commands share: a Favorites folder of the test's own read by the window,
// its shortcuts' keys and the save folder's files, icons served from 127.0.0.1, the log's reports, and the message
// window answered by a script. Link the test with ws2_32.
#pragma once

#include "mainwindow/MainFixture.h"

#include "dialogs/frmMessage.h"
#include "favorites/CFavorites_.h"
#include "mainwindow/TreeKeys.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mainfixture {

inline size_t Reports(const std::wstring& where)
{
    return testsupport::Occurrences(testsupport::DebugLogBytes(), platform::ToAnsi(where + L" 関数でエラー発生"));
}

// Answers every question or notice of the message window in turn, by a click on the hot spot the script names,
// and keeps the texts shown. A message beyond the script is ended by hiding the window (its wait then fails).
class Answers {
public:
    enum Hotspot { OK, Yes, No };
    explicit Answers(std::vector<Hotspot> script = {})
        : m_script(std::move(script))
        , m_outer(s_current)
    {
        s_current = this;
        m_hook = SetWindowsHookExA(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
        m_timer = SetTimer(nullptr, 0, 10, &Tick);
    }
    ~Answers()
    {
        KillTimer(nullptr, m_timer);
        UnhookWindowsHookEx(m_hook);
        s_current = m_outer;
    }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    std::vector<std::wstring> shown;
    std::vector<bool> mainEnabled; // while each was shown

private:
    // Each showing of the message window counts once, also when two follow without a pass of the queue.
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp)
    {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && s_current && call->message == WM_WINDOWPOSCHANGED
            && (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_SHOWWINDOW)
            && dialogs::frmMessage::Instance().IsLoaded() && call->hwnd == dialogs::frmMessage::Instance().hWnd())
            ++s_current->m_showings;
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    // Only the innermost answers' own timer acts.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD)
    {
        if (s_current && s_current->m_timer == timer)
            s_current->Step();
    }
    void Step()
    {
        dialogs::frmMessage& message = dialogs::frmMessage::Instance();
        if (!message.IsLoaded() || !IsWindowVisible(message.hWnd()))
            return;
        if (m_answered == m_showings) {
            // A click that did not reach the window is given again after a while.
            if (++m_waited % 30 == 0 && m_last)
                Click(*m_last);
            return;
        }
        m_answered = m_showings;
        m_waited = 0;
        shown.push_back(message.MessageLabel().Caption());
        mainEnabled.push_back(IsWindowEnabled(frmMain::Instance().hWnd()) != FALSE);
        if (m_next >= m_script.size()) {
            m_last.reset();
            ShowWindow(message.hWnd(), SW_HIDE);
            return;
        }
        m_last = m_script[m_next++];
        Click(*m_last);
    }
    static void Click(Hotspot answer)
    {
        dialogs::frmMessage& message = dialogs::frmMessage::Instance();
        const platform::Label& label
            = answer == OK ? message.OKLabel() : answer == Yes ? message.YesLabel() : message.NoLabel();
        const POINT c = mainfixture::Centre(label.ClientRect());
        const LPARAM at = MAKELPARAM(c.x, c.y);
        PostMessageA(message.hWnd(), WM_MOUSEMOVE, 0, at);
        PostMessageA(message.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(message.hWnd(), WM_LBUTTONUP, 0, at);
    }

    static inline Answers* s_current = nullptr; // the innermost answers
    std::vector<Hotspot> m_script;
    Answers* m_outer;
    size_t m_next = 0;
    int m_showings = 0;
    int m_answered = 0;
    int m_waited = 0;
    std::optional<Hotspot> m_last;
    HHOOK m_hook = nullptr;
    UINT_PTR m_timer = 0;
};

inline std::wstring IniKey(const std::wstring& file, const wchar_t* key)
{
    wchar_t value[1024] = {};
    GetPrivateProfileStringW(L"InternetShortcut", key, L"(absent)", value, 1024, file.c_str());
    return value;
}

// Every file under a folder, as paths relative to it.
inline std::vector<std::wstring> FilesUnder(const std::wstring& folder)
{
    std::vector<std::wstring> out;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_regular_file())
            out.push_back(std::filesystem::relative(it->path(), folder).wstring());
    return out;
}

// A Favorites folder of the test's own with the save folder beside it, read by the main window as at start-up.
class OwnFavorites : public testing::Test {
protected:
    std::wstring Fav(std::wstring_view relative) const { return m_tree.Path(L"Favorites\\" + std::wstring(relative)); }
    std::wstring Saved(std::wstring_view relative) const
    {
        return m_tree.Path(L"SavedIEIcon\\" + std::wstring(relative));
    }
    // The shortcut, with its bytes kept for comparing.
    std::wstring Url(std::wstring_view relative, std::initializer_list<std::wstring_view> lines)
    {
        const std::wstring file = m_tree.WriteUrl(L"Favorites\\" + std::wstring(relative), lines);
        m_bytes[file] = testsupport::ReadBytes(file);
        return file;
    }
    bool Unchanged(const std::wstring& file) { return testsupport::ReadBytes(file) == m_bytes[file]; }
    std::wstring WebIcon(const std::string& path, uint8_t green)
    {
        m_server.Serve(path, testsupport::SolidIconBytes(0x20, green, 0x40));
        return m_server.WideUrl(path);
    }
    // Loaded first over the program's own Favorites folder, so that start-up asks nothing.
    frmMain& Read()
    {
        frmMain& f = Main();
        m_tree.MakeFolder(L"Favorites");
        if (!m_redirect)
            m_redirect = std::make_unique<testsupport::FavoritesRedirect>(m_tree.Path(L"Favorites"));
        EXPECT_TRUE(frmMainTestAccess::ReadFavoritesAgain(f));
        return f;
    }
    static frmMain& Main() { return frmMain::Instance().IsLoaded() ? frmMain::Instance() : LoadedMain(); }
    // A message that a test does not answer would wait for ever: it is ended, and the test fails.
    void TearDown() override
    {
        EXPECT_TRUE(m_unexpected.shown.empty()) << platform::ToAnsi(m_unexpected.shown.front());
    }
    static void Select(frmMain& f, int16_t index) { NodeOf(f, treekeys::FavoriteKey(index)).SetSelected(true); }
    static bool TreeHasFocus(frmMain& f) { return GetFocus() == f.tvwFavorites->Hwnd(); }
    static bool InTemp(const std::wstring& file)
    {
        return file.rfind(favorites::CFavorites_::TempFolderPath() + L"\\", 0) == 0;
    }

    Answers m_unexpected;
    testsupport::TempTree m_tree;
    testsupport::HttpServer m_server;
    std::unique_ptr<testsupport::FavoritesRedirect> m_redirect;
    std::map<std::wstring, std::string> m_bytes;
};

} // namespace mainfixture

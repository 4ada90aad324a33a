// Points the user's Favorites folder at a folder of the test, and puts the old registry values back.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Redirects by writing the "Favorites" value under two keys of the current user's registry, so
// other programs of that user see the change too while the object lives. Construction saves each
// old value before overwriting it, and destruction walks the saved list backwards to undo the
// writes. A key that cannot be opened is skipped and leaves no entry, so nothing is restored
// there.
class FavoritesRedirect {
public:
    explicit FavoritesRedirect(const std::wstring& folder)
    {
        // The shell answers from "User Shell Folders"; "Shell Folders" is its cache, kept in step.
        Point(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", REG_EXPAND_SZ, folder);
        Point(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", REG_SZ, folder);
    }
    ~FavoritesRedirect()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            Restore(*it);
    }
    FavoritesRedirect(const FavoritesRedirect&) = delete;
    FavoritesRedirect& operator=(const FavoritesRedirect&) = delete;

private:
    struct Saved {
        std::wstring key;
        // Kept because the value goes back under its own type, which may differ from the one
        // written here.
        std::optional<DWORD> type; // none: the value did not exist
        std::vector<BYTE> data;
    };

    void Point(const std::wstring& key, DWORD type, const std::wstring& folder)
    {
        HKEY h = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &h,
                            nullptr) != ERROR_SUCCESS)
            return;
        Saved saved{key, std::nullopt, {}};
        DWORD oldType = 0;
        DWORD size = 0;
        // The first query gives only the size, the second fills the buffer made to fit.
        if (RegQueryValueExW(h, L"Favorites", nullptr, &oldType, nullptr, &size) == ERROR_SUCCESS) {
            saved.data.resize(size);
            if (RegQueryValueExW(h, L"Favorites", nullptr, &oldType, saved.data.data(), &size) == ERROR_SUCCESS)
                saved.type = oldType;
        }
        m_saved.push_back(std::move(saved));
        // The size is in bytes and counts the closing null: a folder of 4 characters gives (4 + 1)
        // * 2 = 10.
        RegSetValueExW(h, L"Favorites", 0, type, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
    }

    static void Restore(const Saved& saved)
    {
        HKEY h = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, saved.key.c_str(), 0, KEY_WRITE, &h) != ERROR_SUCCESS)
            return;
        // Without a saved type the value is deleted, not left empty.
        if (saved.type)
            RegSetValueExW(h, L"Favorites", 0, *saved.type, saved.data.data(), static_cast<DWORD>(saved.data.size()));
        else
            RegDeleteValueW(h, L"Favorites");
        RegCloseKey(h);
    }

    std::vector<Saved> m_saved;
};

} // namespace testsupport

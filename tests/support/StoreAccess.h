// Reaches the store's private key readers from the tests.
#pragma once

#include "favorites/CFavorites_.h"

#include <string>

namespace favorites {

struct CFavoritesTestAccess {
    static std::wstring ReadIconIni(CFavorites_& store, const std::wstring& file, const std::wstring& key,
                                    const std::wstring& sDefault, const std::wstring& raw = L"False")
    {
        return store.ReadIconIni(file, L"InternetShortcut", key, sDefault, raw);
    }
    static std::wstring TrimData(CFavorites_& store, const std::wstring& value, const std::wstring& sDefault)
    {
        return store.TrimData(value, sDefault);
    }
    static bool CheckFileExist(CFavorites_& store, const std::wstring& folder, const std::wstring& name)
    {
        return store.CheckFileExist(folder, name);
    }
    static platform::PicturePtr GetIconPicture(CFavorites_& store, const std::wstring& path, const std::wstring& name)
    {
        return store.GetIconPicture(path, name);
    }
    static std::wstring GetPicFromURL(CFavorites_& store, const std::wstring& url, const std::wstring& name)
    {
        return store.GetPicFromURL(url, name);
    }
    // A file placed in the temporary folder under the name a fetch gives it counts as fetched by this run.
    static void NoteFetched(CFavorites_& store, const std::wstring& name, const std::wstring& shortcut)
    {
        store.NoteFetched(name, shortcut);
    }
    static std::wstring IconPath(const CFavorites_& store) { return store.m_sIconPath; }
    static int16_t FavoriteNum(const CFavorites_& store) { return store.m_iFavoriteNum; }
};

} // namespace favorites

// The store's set-up, its locations and the user's Favorites folder as the shell names it.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "platform/App.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <memory>

namespace favorites {

namespace {

struct ItemListFree {
    void operator()(ITEMIDLIST* list) const noexcept { CoTaskMemFree(list); }
};
// An item list from the shell, given back to the shell's allocator.
using ItemList = std::unique_ptr<ITEMIDLIST, ItemListFree>;

} // namespace

CFavorites_::CFavorites_()
{
    // No handler of its own: a temporary folder that can be neither found nor made stops the creation.
    platform::FileSystem fs;
    const std::wstring temp = TempFolderPath();
    if (!fs.FolderExists(temp))
        fs.CreateFolder(temp);
    PrepareSpecial();
}

std::wstring CFavorites_::TempFolderPath()
{
    std::wstring folder = platform::ProgramFolder();
    // At a drive's root the program's folder already ends in "\".
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    return folder + TempFolder();
}

std::wstring CFavorites_::IconLibraryFolder(const std::wstring& sWindowsFolder, const std::wstring& sSystemName)
{
    // The libraries lie on the Windows folder's own drive; a path without a drive root keeps "C:\".
    std::wstring root = std::filesystem::path(sWindowsFolder).root_path().wstring();
    if (root.empty() || root.back() != L'\\')
        root = L"C:\\";
    const std::wstring windowsName = platform::Folder(sWindowsFolder).Name();
    return root + windowsName + L"\\" + sSystemName + L"\\";
}

void CFavorites_::PrepareSpecial()
{
    try {
        platform::FileSystem fs;
        const std::wstring libraries =
            IconLibraryFolder(fs.GetSpecialFolder(0).Path(), fs.GetSpecialFolder(1).Name());
        m_sURLDLL = libraries + L"url.dll";
        m_sShell32DLL = libraries + L"shell32.dll";
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - PrepareSpecial", platform::CurrentError().description);
    }
}

std::wstring CFavorites_::GetFavoritesFolder()
{
    try {
        ITEMIDLIST* raw = nullptr;
        if (SHGetSpecialFolderLocation(nullptr, CSIDL_FAVORITES, &raw) != S_OK || !raw)
            return L"";
        ItemList list(raw);
        wchar_t buffer[MAX_PATH] = {};
        if (!SHGetPathFromIDListW(list.get(), buffer))
            return L"";
        return buffer;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - GetFavoritesFolder", L"");
        return L"";
    }
}

} // namespace favorites

// A favorite's current icon: the picture of its "IconFile", fetched first when it names a web address.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "favorites/ShortcutFile.h"
#include "platform/App.h"
#include "platform/FilePath.h"
#include "platform/FileSystem.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"

#include <windows.h>
#include <urlmon.h>

namespace favorites {

std::wstring CFavorites_::FetchName(const std::wstring& sFileName, const std::wstring& sShortcut) const
{
    // Same-named shortcuts of different folders would share one temporary file, so every later one
    // takes the next free "(n)": News.url, News.url(2), News.url(3) ... A shortcut fetched again keeps its own.
    const std::wstring owner = platform::UpperFileName(sShortcut);
    std::wstring name = sFileName;
    for (int n = 2;; ++n) {
        const auto taken = m_fetchedNames.find(platform::UpperFileName(name));
        if (taken == m_fetchedNames.end() || taken->second == owner)
            return name;
        name = sFileName + L"(" + std::to_wstring(n) + L")";
    }
}

std::wstring CFavorites_::FetchOwnIcon(const std::wstring& sURL, const std::wstring& sFileName,
                                       const std::wstring& sShortcut)
{
    const std::wstring name = FetchName(sFileName, sShortcut);
    std::wstring fetched = GetPicFromURL(sURL, name);
    if (!fetched.empty())
        m_fetchedNames[platform::UpperFileName(name)] = platform::UpperFileName(sShortcut);
    return fetched;
}

platform::PicturePtr CFavorites_::GetIconPicture(const std::wstring& sPath, const std::wstring& sFileName)
{
    std::wstring fetched;
    try {
        const std::wstring shortcut = ShortcutPath(sPath, sFileName);
        const std::wstring value = ReadIconIni(shortcut, kSection, L"IconFile", L"", L"False");
        NoteNamedIcon(value);
        // The web test comes first, so a web address that holds ".dll" is fetched all the same.
        if (platform::Contains(value, L"https://") || platform::Contains(value, L"http://")) {
            fetched = FetchOwnIcon(value, sFileName, shortcut);
            if (fetched.empty())
                return nullptr;
            platform::PicturePtr picture = platform::LoadPicture(fetched, platform::vbLPDefault);
            m_sIconPath = fetched;
            return picture;
        }
        if (!value.empty() && !platform::Contains(value, L".dll")) {
            platform::PicturePtr picture = platform::LoadPicture(value, platform::vbLPColor);
            m_sIconPath = value;
            return picture;
        }
        m_sIconPath = value.empty() ? m_sURLDLL : value;
        return nullptr;
    } catch (...) {
        ReportPathError(L"CFavorites_ - GetIconPicture", fetched);
        return nullptr;
    }
}

std::wstring CFavorites_::GetPicFromURL(const std::wstring& sURL, const std::wstring& sFileName)
{
    try {
        const std::wstring destination = TempFolderPath() + L"\\" + sFileName + L".ico";
        // A name the system takes for a device ("Con.Example.url.ico") would have the download write to the device.
        if (!platform::TakenAsItStands(destination))
            return L"";
        const HRESULT result = URLDownloadToFileW(nullptr, sURL.c_str(), destination.c_str(), 0, nullptr);
        // The download held the thread; let the windows repaint whatever came of it.
        platform::DoEvents();
        return result == S_OK ? destination : L"";
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - GetPicFromURL", sURL);
        return L"";
    }
}

} // namespace favorites

// A favorite's current icon: the picture of its "IconFile", fetched first when it names a web address.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "favorites/ShortcutFile.h"
#include "platform/App.h"
#include "platform/FileSystem.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"

#include <windows.h>
#include <urlmon.h>

namespace favorites {

std::wstring CFavorites_::ReadingFetchName(const std::wstring& sFileName) const
{
    // Same-named shortcuts of different folders would share one temporary file, so every later one
    // takes the next free "(n)": News.url, News.url(2), News.url(3) ...
    std::wstring name = sFileName;
    for (int n = 2; m_fetchedNames.count(platform::UpperFileName(name)) != 0; ++n)
        name = sFileName + L"(" + std::to_wstring(n) + L")";
    return name;
}

platform::PicturePtr CFavorites_::GetIconPicture(const std::wstring& sPath, const std::wstring& sFileName)
{
    std::wstring fetched;
    try {
        const std::wstring value =
            ReadIconIni(sPath + L"\\" + sFileName, kSection, L"IconFile", L"", L"False");
        // The web test comes first, so a web address that holds ".dll" is fetched all the same.
        if (platform::Contains(value, L"https://") || platform::Contains(value, L"http://")) {
            const std::wstring name = ReadingFetchName(sFileName);
            fetched = GetPicFromURL(value, name);
            if (fetched.empty())
                return nullptr;
            m_fetchedNames.insert(platform::UpperFileName(name));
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
        const HRESULT result = URLDownloadToFileA(nullptr, platform::ToAnsi(sURL).c_str(),
                                                  platform::ToAnsi(destination).c_str(), 0, nullptr);
        // The download held the thread; let the windows repaint whatever came of it.
        platform::DoEvents();
        return result == S_OK ? destination : L"";
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - GetPicFromURL", sURL);
        return L"";
    }
}

} // namespace favorites

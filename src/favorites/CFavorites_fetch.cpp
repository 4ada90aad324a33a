// A favorite's current icon: the picture of its "IconFile", fetched first when it names a web address.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "platform/App.h"
#include "platform/Error.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"

#include <windows.h>
#include <urlmon.h>

namespace favorites {

namespace {

[[nodiscard]] bool Contains(const std::wstring& text, const wchar_t* part)
{
    return text.find(part) != std::wstring::npos;
}

// File names compare without regard to case, as the file system does.
[[nodiscard]] std::wstring UpperName(const std::wstring& name)
{
    std::wstring upper = name;
    if (!upper.empty())
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

} // namespace

std::wstring CFavorites_::ReadingFetchName(const std::wstring& sFileName) const
{
    // Same-named shortcuts of different folders would share one temporary file, so every later one
    // takes the next free "(n)": News.url, News.url(2), News.url(3) ...
    std::wstring name = sFileName;
    for (int n = 2; m_fetchedNames.count(UpperName(name)) != 0; ++n)
        name = sFileName + L"(" + std::to_wstring(n) + L")";
    return name;
}

platform::PicturePtr CFavorites_::GetIconPicture(const std::wstring& sPath, const std::wstring& sFileName)
{
    std::wstring fetched;
    try {
        const std::wstring value =
            ReadIconIni(sPath + L"\\" + sFileName, L"InternetShortcut", L"IconFile", L"", L"False");
        // The web test comes first, so a web address that holds ".dll" is fetched all the same.
        if (Contains(value, L"https://") || Contains(value, L"http://")) {
            const std::wstring name = ReadingFetchName(sFileName);
            fetched = GetPicFromURL(value, name);
            if (fetched.empty())
                return nullptr;
            m_fetchedNames.insert(UpperName(name));
            platform::PicturePtr picture = platform::LoadPicture(fetched, platform::vbLPDefault);
            m_sIconPath = fetched;
            return picture;
        }
        if (!value.empty() && !Contains(value, L".dll")) {
            platform::PicturePtr picture = platform::LoadPicture(value, platform::vbLPColor);
            m_sIconPath = value;
            return picture;
        }
        m_sIconPath = value.empty() ? m_sURLDLL : value;
        return nullptr;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - GetIconPicture", fetched);
        if (platform::CurrentError().number == platform::errFileNotFound)
            diagnostics::WriteDebugLog(L"パス名が長すぎる可能性があります");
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

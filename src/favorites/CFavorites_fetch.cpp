// A favorite's current icon: the picture of its "IconFile", fetched first when it names a web address.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "favorites/ShortcutFile.h"
#include "platform/App.h"
#include "platform/FilePath.h"
#include "platform/Download.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Handle.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"

#include <windows.h>

namespace favorites {

namespace {

// The download's own wait and its grace together stay within 10 seconds, whatever the server does.
constexpr std::chrono::milliseconds kFetchTime{8000};
// No icon is that large; a larger answer is stopped, not stored.
constexpr size_t kFetchBytes = 4 * 1024 * 1024;

// The site a web address asks, as "HOST:PORT" (the scheme's own port when none is written), so that a site that
// timed out is known again under every address of it.
std::wstring SiteOf(const std::wstring& sURL)
{
    const size_t scheme = sURL.find(L"://");
    if (scheme == std::wstring::npos)
        return platform::UpperFileName(sURL);
    const size_t start = scheme + 3;
    std::wstring site = sURL.substr(start, sURL.find_first_of(L"/\\?#", start) - start);
    if (const size_t user = site.rfind(L'@'); user != std::wstring::npos)
        site.erase(0, user + 1);
    const size_t colon = site.rfind(L':');
    const size_t bracket = site.rfind(L']'); // an IPv6 address holds colons of its own
    if (colon == std::wstring::npos || (bracket != std::wstring::npos && colon < bracket)) {
        const bool secure = platform::UpperFileName(sURL.substr(0, scheme)).ends_with(L"HTTPS");
        site += secure ? L":443" : L":80";
    }
    return platform::UpperFileName(site);
}

bool HoldsPicture(const std::wstring& sPath)
{
    try {
        return static_cast<bool>(platform::LoadPicture(sPath, platform::vbLPDefault));
    } catch (...) {
        return false;
    }
}

// Writes the bytes into a file of the folder that did not exist before: `sBesides` followed by ".part" and a
// number. The file is deleted again when the write fails.
std::wstring WriteNewFile(const std::wstring& sBesides, const std::string& bytes)
{
    for (int n = 1; n <= 100; ++n) {
        const std::wstring path = sBesides + L".part" + std::to_wstring(n);
        platform::FileHandle file(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            platform::RaiseWin32(error);
        }
        DWORD written = 0;
        const bool whole = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                           written == bytes.size();
        const DWORD error = GetLastError();
        file.reset();
        if (!whole) {
            DeleteFileW(path.c_str());
            platform::RaiseWin32(error == ERROR_SUCCESS ? ERROR_DISK_FULL : error);
        }
        return path;
    }
    platform::Raise(platform::errFileExists);
}

} // namespace

std::wstring CFavorites_::FetchedPath(const std::wstring& sFileName)
{
    return TempFolderPath() + L"\\" + sFileName + L".ico";
}

bool CFavorites_::FetchedThisRun(const std::wstring& sTempFileName) const
{
    const std::wstring name = platform::UpperFileName(sTempFileName);
    constexpr std::wstring_view kIcon = L".ICO";
    return name.ends_with(kIcon) && m_fetchedNames.contains(name.substr(0, name.size() - kIcon.size()));
}

std::wstring CFavorites_::FetchName(const std::wstring& sFileName, const std::wstring& sShortcut) const
{
    // Same-named shortcuts of different folders would share one temporary file, so every later one
    // takes the next free "(n)": News.url, News.url(2), News.url(3) ... A shortcut fetched again keeps its own.
    // A file that this run did not fetch (the user's own, in a "Temp" folder of theirs) is never taken.
    const std::wstring owner = platform::UpperFileName(sShortcut);
    std::wstring name = sFileName;
    for (int n = 2;; ++n) {
        // A name the system takes for a device is one at every number; the fetch then refuses it.
        if (!platform::TakenAsItStands(FetchedPath(name)))
            return name;
        const auto taken = m_fetchedNames.find(platform::UpperFileName(name));
        if (taken == m_fetchedNames.end() ? GetFileAttributesW(FetchedPath(name).c_str()) == INVALID_FILE_ATTRIBUTES
                                          : taken->second == owner)
            return name;
        name = sFileName + L"(" + std::to_wstring(n) + L")";
    }
}

std::wstring CFavorites_::FetchOwnIcon(const std::wstring& sURL, const std::wstring& sFileName,
                                       const std::wstring& sShortcut, std::wstring* pDestination)
{
    const std::wstring name = FetchName(sFileName, sShortcut);
    if (pDestination)
        *pDestination = FetchedPath(name);
    std::wstring fetched = GetPicFromURL(sURL, name);
    if (!fetched.empty())
        NoteFetched(name, sShortcut);
    return fetched;
}

void CFavorites_::NoteFetched(const std::wstring& sFileName, const std::wstring& sShortcut)
{
    m_fetchedNames[platform::UpperFileName(sFileName)] = platform::UpperFileName(sShortcut);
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
            std::wstring destination;
            try {
                fetched = FetchOwnIcon(value, sFileName, shortcut, &destination);
            } catch (...) {
                fetched = destination; // an answer that is no picture is reported under the name it came for
                throw;
            }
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
    std::wstring staged;
    try {
        const std::wstring destination = FetchedPath(sFileName);
        // A name the system takes for a device ("Con.Example.url.ico") would have the fetch write to the device.
        if (!platform::TakenAsItStands(destination))
            return L"";
        // A site that let a fetch run out of time is not asked again: each of its favorites would wait as long.
        const std::wstring site = SiteOf(sURL);
        if (m_timedOutSites.contains(site))
            return L"";
        const platform::DownloadResult answer = platform::Download(sURL, kFetchTime, kFetchBytes);
        // The download held the thread; let the windows repaint whatever came of it.
        platform::DoEvents();
        if (answer.outcome == platform::DownloadOutcome::TimedOut)
            m_timedOutSites.insert(site);
        if (answer.outcome != platform::DownloadOutcome::Done)
            return L"";

        // The answer takes the icon's name only once it shows to be a picture, so that an error page never
        // replaces an icon fetched before it.
        staged = WriteNewFile(destination, answer.bytes);
        if (HoldsPicture(staged)) {
            // Only a file of this run's own fetches is replaced.
            const bool own = m_fetchedNames.contains(platform::UpperFileName(sFileName));
            if (!MoveFileExW(staged.c_str(), destination.c_str(), own ? MOVEFILE_REPLACE_EXISTING : 0))
                platform::RaiseLastError();
            return destination;
        }
        DeleteFileW(staged.c_str());
    } catch (...) {
        if (!staged.empty())
            DeleteFileW(staged.c_str());
        diagnostics::ReportError(L"CFavorites_ - GetPicFromURL", sURL);
        return L"";
    }
    // Outside the handler: the caller reports an answer that is no picture as its own failure.
    platform::Raise(platform::errInvalidPicture);
}

} // namespace favorites

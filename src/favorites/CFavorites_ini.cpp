// Reading and writing one key of an Internet Shortcut file through the Windows profile functions.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "favorites/ShortcutFile.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Int16.h"
#include "platform/Text.h"

#include <windows.h>

namespace favorites {

namespace {

// The profile buffer; the platform keeps one byte of it for the final NUL.
constexpr DWORD kIniBufferBytes = 255;

// A text read as a Boolean: "True" or "False" in any case, or a number (nonzero is true); else error 13.
bool ReadsAsTrue(const std::wstring& text)
{
    const std::wstring word = platform::TrimSpaces(text);
    if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, word.c_str(), -1, L"True", -1) == CSTR_EQUAL)
        return true;
    if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, word.c_str(), -1, L"False", -1) == CSTR_EQUAL)
        return false;
    return platform::TextToNumber(text) != 0.0;
}

} // namespace

std::wstring CFavorites_::ReadIconIni(const std::wstring& sFileName, const std::wstring& sSection,
                                      const std::wstring& sKey, const std::wstring& sDefault,
                                      const std::wstring& sRaw)
{
    try {
        std::string buffer(kIniBufferBytes, '\0');
        const DWORD n = GetPrivateProfileStringA(platform::ToAnsi(sSection).c_str(), platform::ToAnsi(sKey).c_str(),
                                                 platform::ToAnsi(sDefault).c_str(), buffer.data(), kIniBufferBytes,
                                                 platform::ToAnsi(sFileName).c_str());
        // An empty value gives the caller's default exactly as passed.
        if (n < 1)
            return sDefault;
        // n counts bytes; taking n characters of the whole buffer runs into its NULs for double-byte
        // text, and TrimData's first cut removes them.
        std::wstring value = platform::FromAnsi(buffer).substr(0, n);
        if (ReadsAsTrue(sRaw))
            return value;
        return TrimData(value, sDefault);
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - ReadIconIni", platform::CurrentError().description);
        return sDefault;
    }
}

std::wstring CFavorites_::TrimData(const std::wstring& sValue, const std::wstring& sDefault)
{
    try {
        std::wstring value = sValue;
        // A NUL ends the text read; ";" starts a remark; a tab ends the value.
        for (wchar_t cut : {L'\0', L';', L'\t'}) {
            const size_t at = value.find(cut);
            if (at != std::wstring::npos)
                value.erase(at);
        }
        return platform::TrimSpaces(value);
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - TrimData", platform::CurrentError().description);
        return sDefault;
    }
}

bool CFavorites_::PutIconIni(const std::wstring& sFileName, const std::wstring& sSection, const std::wstring& sKey,
                             const std::wstring& sStr)
{
    try {
        // A refused write (read-only file, missing folder) is an answer, not an error. A read-only
        // file is refused here as well, since not every file system beneath Wine refuses it.
        if (platform::IsReadOnlyFile(sFileName))
            return false;
        return WritePrivateProfileStringA(platform::ToAnsi(sSection).c_str(), platform::ToAnsi(sKey).c_str(),
                                          platform::ToAnsi(sStr).c_str(), platform::ToAnsi(sFileName).c_str()) != 0;
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - PutIconIni", platform::CurrentError().description);
        return false;
    }
}

} // namespace favorites

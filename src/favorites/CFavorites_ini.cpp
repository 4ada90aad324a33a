// Reading and writing one key of an Internet Shortcut file through the Windows profile functions.
#include "favorites/CFavorites_.h"

#include "diagnostics/Common.h"
#include "favorites/ShortcutFile.h"
#include "platform/Error.h"
#include "platform/Int16.h"
#include "platform/ProfileFile.h"
#include "platform/Text.h"

#include <windows.h>

namespace favorites {

namespace {

// The profile buffer, in bytes of the ANSI code page; the platform keeps one byte of it for the final NUL.
constexpr size_t kIniBufferBytes = kValueBytes + 1;
// Wide characters enough for every value whose ANSI form fills the byte buffer, whatever it holds.
constexpr DWORD kIniWideChars = 1024;

// One profile value as the byte buffer holds it: at most 254 bytes of its ANSI form, NULs after them.
// The name and the texts cross in the wide form, so that a file of any name is found; the value is
// counted in ANSI bytes, which the utility's limits are given in. Returns that count.
size_t ReadProfileBytes(const std::wstring& sFileName, const std::wstring& sSection, const std::wstring& sKey,
                        const std::wstring& sDefault, std::string& buffer)
{
    std::wstring wide(kIniWideChars, L'\0');
    const DWORD n = GetPrivateProfileStringW(sSection.c_str(), sKey.c_str(), sDefault.c_str(), wide.data(),
                                             kIniWideChars, sFileName.c_str());
    const std::string bytes = platform::ToAnsiWithin(std::wstring_view(wide).substr(0, n), kIniBufferBytes - 1);
    buffer.assign(kIniBufferBytes, '\0');
    buffer.replace(0, bytes.size(), bytes);
    return bytes.size();
}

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

std::wstring CFavorites_::IniValue(const std::string& buffer, size_t n, const std::wstring& sDefault,
                                   const std::wstring& sRaw)
{
    // An empty value gives the caller's default exactly as passed.
    if (n < 1)
        return sDefault;
    // n counts bytes; taking n characters of the whole buffer runs into its NULs for double-byte
    // text, and TrimData's first cut removes them.
    std::wstring value = platform::FromAnsi(buffer).substr(0, n);
    if (ReadsAsTrue(sRaw))
        return value;
    return TrimData(value, sDefault);
}

std::wstring CFavorites_::ReadIconIni(const std::wstring& sFileName, const std::wstring& sSection,
                                      const std::wstring& sKey, const std::wstring& sDefault,
                                      const std::wstring& sRaw)
{
    try {
        std::string buffer;
        const size_t n = ReadProfileBytes(sFileName, sSection, sKey, sDefault, buffer);
        return IniValue(buffer, n, sDefault, sRaw);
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
    // A refused write (read-only file, missing folder) is an answer, not an error.
    if (!TakesWrites(sFileName))
        return false;
    platform::ProfileFile file(sFileName);
    return PutIconIniBytes(file, sSection, {{sKey, platform::ToAnsi(sStr)}});
}

bool CFavorites_::PutIconIniBytes(platform::ProfileFile& file, const std::wstring& sSection,
                                  const std::vector<platform::ProfileEntry>& entries)
{
    try {
        // Only the keys' own lines change: a shortcut keeps every other byte as the browser wrote it.
        return file.Write(sSection, entries);
    } catch (...) {
        // A shortcut whose lines the reader would take otherwise than the writer is left as it is.
        diagnostics::ReportError(L"CFavorites_ - PutIconIni", file.Path());
        return false;
    }
}

std::optional<std::wstring> CFavorites_::ReadKeptIcon(const std::wstring& sShortcut)
{
    // A key present but empty is the only read that gives no byte at all; an absent key gives the "-1".
    std::string buffer;
    const size_t n = ReadProfileBytes(sShortcut, kSection, L"OriginalIcon", L"-1", buffer);
    if (n == 0)
        return std::wstring();
    // The bytes read are taken as a read of the key would take them: one read of the file, not two.
    std::wstring kept;
    try {
        kept = IniValue(buffer, n, L"-1", L"False");
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - ReadIconIni", platform::CurrentError().description);
        kept = L"-1";
    }
    if (kept == L"-1")
        return std::nullopt;
    return kept;
}

} // namespace favorites

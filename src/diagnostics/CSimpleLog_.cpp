// The ring log's records, its header and the file writes behind each entry.
#include "diagnostics/CSimpleLog_.h"

#include "platform/App.h"
#include "platform/FileSystem.h"
#include "platform/Handle.h"
#include "platform/Text.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string_view>

namespace diagnostics {

namespace {

constexpr size_t kNoWidth = 6;        // five digits and ","
constexpr size_t kDateTimeWidth = 20; // "YYYY/MM/DD HH:NN:SS,"
constexpr size_t kTextWidth = 200;
constexpr size_t kPadWidth = 220;
constexpr std::string_view kCrLf = "\r\n";

// Fitted to `width` characters first, then converted and cut to `width` bytes; a character
// that the cut would halve gives way to a blank, so a field never ends in half a character.
std::string FitField(const std::wstring& text, size_t width)
{
    std::wstring fitted = text.substr(0, width);
    fitted.resize(width, L' ');
    std::string out = platform::ToAnsiWithin(fitted, width);
    out.resize(width, ' ');
    return out;
}

std::string NumberField(int32_t number)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%05ld,", static_cast<long>(number));
    return std::string(buf, kNoWidth);
}

std::string DateTimeField()
{
    // Fixed separators, so that the log reads the same whatever the user's regional settings.
    SYSTEMTIME t;
    GetLocalTime(&t);
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%04u/%02u/%02u %02u:%02u:%02u,", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return std::string(buf, kDateTimeWidth);
}

std::string EntryRecord(int32_t number, const std::wstring& sData)
{
    return NumberField(number) + DateTimeField() + FitField(sData, kTextWidth) + std::string(kCrLf);
}

std::string HeaderRecord(int32_t number)
{
    return NumberField(number) + std::string(kPadWidth, ' ') + std::string(kCrLf);
}

// The value of the header's first five characters: blanks around, an optional sign, digits.
std::optional<int32_t> ParseHeaderNumber(std::string_view five)
{
    size_t first = five.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    size_t last = five.find_last_not_of(' ');
    std::string_view s = five.substr(first, last - first + 1);
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    int32_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

bool WriteRecord(HANDLE file, int32_t recordNumber, const std::string& record)
{
    LONG offset = static_cast<LONG>(recordNumber - 1) * CSimpleLog_::kRecordLength;
    if (SetFilePointer(file, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return false;
    DWORD written = 0;
    return WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) &&
           written == record.size();
}

} // namespace

CSimpleLog_::CSimpleLog_()
{
    FileName(L"Log.txt");
}

void CSimpleLog_::FileName(const std::wstring& sNoPathFileName) noexcept
{
    try {
        std::wstring path = platform::ProgramFolder();
        if (path.empty() || path.back() != L'\\')
            path += L'\\';
        path += sNoPathFileName;
        FilePath(std::move(path));
    } catch (...) {
        // The bare name, which the system resolves against the current folder.
        try {
            m_sFileName = L"Log.txt";
        } catch (...) {
        }
    }
}

void CSimpleLog_::FilePath(std::wstring sFullPath) noexcept
{
    m_sFileName = std::move(sFullPath);
    m_lNumber = -1;
}

bool CSimpleLog_::WriteData(const std::wstring& sData) noexcept
{
    if (m_bNoLog)
        return true;
    try {
        if (m_lNumber == -1)
            ReadLastNumber();
        std::string entry = EntryRecord(m_lNumber + 1, sData);
        // Windows refuses to write a read-only file even to an administrator; so does the log,
        // on every system, rather than rely on the file system's permissions.
        if (platform::IsReadOnlyFile(m_sFileName))
            return false;
        platform::FileHandle file(CreateFileW(m_sFileName.c_str(), GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        if (!WriteRecord(file.get(), m_lNumber + 2, entry))
            return false;
        m_lNumber = (m_lNumber + 1) % kRingSize;
        return WriteRecord(file.get(), 1, HeaderRecord(m_lNumber));
    } catch (...) {
        return false;
    }
}

void CSimpleLog_::ReadLastNumber() noexcept
{
    m_lNumber = 0;
    try {
        // A short file leaves the rest of the preset "0" and blanks in place; an empty one reads as 0.
        char sNo[kNoWidth] = {'0', ' ', ' ', ' ', ' ', ' '};
        platform::FileHandle file(CreateFileW(m_sFileName.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return;
        DWORD read = 0;
        if (!ReadFile(file.get(), sNo, sizeof(sNo), &read, nullptr))
            return;
        std::optional<int32_t> number = ParseHeaderNumber(std::string_view(sNo, 5));
        // A negative number only comes from a damaged header: start the ring again.
        if (!number || *number < 0)
            return;
        m_lNumber = *number % kRingSize;
    } catch (...) {
        m_lNumber = 0;
    }
}

} // namespace diagnostics

// TEMPORARY stand-in for the error report so that the store links; the ring log's version replaces it.
#include "diagnostics/Common.h"

#include "platform/App.h"
#include "platform/Error.h"
#include "platform/Text.h"

#include <windows.h>

namespace diagnostics {

namespace {

void AppendLine(const std::wstring& text)
{
    const std::string line = platform::ToAnsi(text) + "\r\n";
    const std::string path = platform::ToAnsi(platform::ProgramFolder() + L"\\DebugLog.txt");
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace

bool InitDebugLog() { return true; }

void ReportError(const std::wstring& sWhere, const std::wstring& sInfo)
{
    try {
        const platform::ErrorInfo error = platform::CurrentError();
        std::wstring line = sWhere + L" 関数でエラー発生（" + std::to_wstring(error.number) + L"） :" + error.description;
        if (!sInfo.empty())
            line += L",[ 付加情報: " + sInfo + L" ]";
        AppendLine(line);
    } catch (...) {
    }
}

void WriteDebugLog(const std::wstring& sData)
{
    try {
        AppendLine(sData);
    } catch (...) {
    }
}

} // namespace diagnostics

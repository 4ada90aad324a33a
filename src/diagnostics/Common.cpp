// The program's one log object, the error report line and the plain log line.
#include "diagnostics/Common.h"

#include "diagnostics/CSimpleLog_.h"
#include "platform/Error.h"

#include <memory>

namespace diagnostics {

namespace {
// Lives from the first report to the end of the program.
std::unique_ptr<CSimpleLog_> g_oDebugLog;

// Location, the error's number and description, and the extra text only when there is one.
std::wstring ErrorReportLine(const std::wstring& sWhere, int32_t number, const std::wstring& description,
                             const std::wstring& sInfo)
{
    std::wstring line = sWhere + L" 関数でエラー発生（" + std::to_wstring(number) + L"） :" + description;
    if (!sInfo.empty())
        line += L",[ 付加情報: " + sInfo + L" ]";
    return line;
}

// The log object, created on first use; none when it cannot be created.
CSimpleLog_* DebugLog() noexcept
{
    if (!g_oDebugLog)
        InitDebugLog();
    return g_oDebugLog.get();
}
} // namespace

bool InitDebugLog() noexcept
{
    try {
        if (g_oDebugLog)
            return true;
        auto log = std::make_unique<CSimpleLog_>();
        log->FileName(L"DebugLog.txt");
        g_oDebugLog = std::move(log);
        return true;
    } catch (...) {
        return false;
    }
}

void ReportError(const std::wstring& sWhere, const std::wstring& sInfo) noexcept
{
    // A failing log has nowhere to report to: whatever fails here, the line is simply lost.
    try {
        platform::ErrorInfo error = platform::CurrentError();
        if (CSimpleLog_* log = DebugLog())
            log->WriteData(ErrorReportLine(sWhere, error.number, error.description, sInfo));
    } catch (...) {
    }
}

void WriteDebugLog(const std::wstring& sData) noexcept
{
    try {
        if (CSimpleLog_* log = DebugLog())
            log->WriteData(sData);
    } catch (...) {
    }
}

void ResetDebugLog() noexcept { g_oDebugLog.reset(); }

} // namespace diagnostics

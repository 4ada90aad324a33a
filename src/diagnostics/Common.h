// The error report and the plain log line, written into "DebugLog.txt" in the program's folder.
#pragma once

#include <string>

namespace diagnostics {

bool InitDebugLog() noexcept;
// Writes the report line for the error being handled (call it inside a catch block); never throws.
void ReportError(const std::wstring& sWhere, const std::wstring& sInfo) noexcept;
void WriteDebugLog(const std::wstring& sData) noexcept;

// Drops the log object, so that the next report creates it again and rereads the header (tests only).
void ResetDebugLog() noexcept;

} // namespace diagnostics

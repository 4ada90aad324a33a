// The error report and the plain log line, written into "DebugLog.txt" in the program's folder.
#pragma once

#include <string>

namespace diagnostics {

bool InitDebugLog();
// Writes the report line for the error being handled (call it inside a catch block); never throws.
void ReportError(const std::wstring& sWhere, const std::wstring& sInfo);
void WriteDebugLog(const std::wstring& sData);

} // namespace diagnostics

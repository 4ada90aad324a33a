// The program's "DebugLog.txt" as the tests read it: its place, its bytes, a fresh start, and counting in it.
#pragma once

#include "diagnostics/Common.h"
#include "platform/App.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include <string>
#include <vector>

namespace testsupport {

inline std::wstring DebugLogPath() { return platform::ProgramFolder() + L"\\DebugLog.txt"; }

inline std::string DebugLogBytes() { return ReadBytes(DebugLogPath()); }

// The log closed and its file gone, as before the program's first run.
inline void ClearDebugLog()
{
    diagnostics::ResetDebugLog();
    SetFileAttributesW(DebugLogPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(DebugLogPath().c_str());
}

// The text fields of the log's entries in the ANSI bytes it keeps, blanks at the end dropped; the header left out.
// The log is the tests' own, or the one at `path` (the program's, beside it).
inline std::vector<std::string> DebugLogTexts(const std::wstring& path = DebugLogPath())
{
    constexpr size_t kRecord = 228; // number, time, 200 bytes of text, CR LF
    const std::string file = ReadBytes(path);
    std::vector<std::string> texts;
    for (size_t start = kRecord; start + kRecord <= file.size(); start += kRecord) {
        std::string text = file.substr(start + 26, 200);
        text.erase(text.find_last_not_of(' ') + 1);
        texts.push_back(text);
    }
    return texts;
}

// How often `part` stands in `text`, the places not overlapping.
template <typename Text>
size_t Occurrences(const Text& text, const Text& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != Text::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// A report's extra text is `info`, or as much of it as the log's 200-byte field kept: however deep the
// folder the tests run from, the start of the path is there and nothing else.
inline testing::AssertionResult CarriesInfo(const std::wstring& entry, const std::wstring& info)
{
    const std::wstring mark = L"付加情報: ";
    const size_t at = entry.find(mark);
    if (at == std::wstring::npos)
        return testing::AssertionFailure() << "no extra text in the report";
    std::wstring extra = entry.substr(at + mark.size());
    while (!extra.empty() && extra.back() == L' ')
        extra.pop_back();
    if (extra.size() >= 2 && extra.compare(extra.size() - 2, 2, L" ]") == 0)
        extra.erase(extra.size() - 2);
    if (extra.size() < std::min<size_t>(info.size(), 40) || info.rfind(extra, 0) != 0)
        return testing::AssertionFailure() << "the extra text is not the expected path";
    return testing::AssertionSuccess();
}

} // namespace testsupport

// Helpers of the log tests: fixed records, their fields, and the files of the test's own folders.
#pragma once

#include "support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace logtest {

using testsupport::ReadBytes;
using testsupport::TempTree;
using testsupport::WriteBytes;

constexpr size_t kRecord = 228;

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Record r, counted from 1 ("" when the file is too short to hold it).
inline std::string Record(const std::string& file, size_t r)
{
    size_t start = (r - 1) * kRecord;
    return start + kRecord <= file.size() ? file.substr(start, kRecord) : std::string();
}

inline std::string Header(const char* fiveDigits)
{
    return std::string(fiveDigits) + "," + std::string(220, ' ') + "\r\n";
}

// Removes a file even when it was made read-only.
inline void RemoveFile(const std::wstring& path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

// The local time as the log writes it, "YYYY/MM/DD HH:NN:SS".
inline std::string NowText()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    char buf[32];
    snprintf(buf, sizeof(buf), "%04u/%02u/%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    return buf;
}

// Checks one entry record byte for byte: number, a time between `before` and `after`, the text field, CR LF.
inline void ExpectEntry(const std::string& record, const char* fiveDigits, const std::string& text200,
                        const std::string& before, const std::string& after)
{
    ASSERT_EQ(record.size(), kRecord);
    EXPECT_EQ(record.substr(0, 6), std::string(fiveDigits) + ",");
    std::string when = record.substr(6, 19);
    EXPECT_GE(when, before);
    EXPECT_LE(when, after);
    EXPECT_EQ(when[4], '/');
    EXPECT_EQ(when[7], '/');
    EXPECT_EQ(when[10], ' ');
    EXPECT_EQ(when[13], ':');
    EXPECT_EQ(when[16], ':');
    EXPECT_EQ(record[25], ',');
    EXPECT_EQ(record.substr(26, 200), text200);
    EXPECT_EQ(record.substr(226), "\r\n");
}

// The folder of the test program, which is its program folder, with a final "\".
inline std::wstring ProgramFolderOfTest()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring full(path, n);
    return full.substr(0, full.find_last_of(L'\\') + 1);
}

} // namespace logtest

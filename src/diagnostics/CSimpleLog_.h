// The ring log: numbered, time-stamped entries in a file of fixed 228-byte records.
#pragma once

#include <cstdint>
#include <string>

namespace diagnostics {

// Record 1 holds the number of the last entry (modulo 10000); records 2 to 10001 hold a ring of
// 10000 entries. Every failure inside is silent: the log is the end of the reporting chain.
class CSimpleLog_ {
public:
    static constexpr int kRecordLength = 228;
    static constexpr int32_t kRingSize = 10000;

    // The file is "Log.txt" in the program's folder until a name is set.
    CSimpleLog_();

    // The file `sNoPathFileName` in the program's folder; its header is read at the next entry.
    void FileName(const std::wstring& sNoPathFileName) noexcept;
    // When true, WriteData writes nothing and reports success.
    void NoLog(bool bNoLog) noexcept { m_bNoLog = bNoLog; }
    [[nodiscard]] bool NoLog() const noexcept { return m_bNoLog; }

    // Writes `sData` as the next entry, then the header; false after any failure.
    bool WriteData(const std::wstring& sData) noexcept;

protected:
    // Any full path, so that tests can keep their files in a folder of their own.
    void FilePath(std::wstring sFullPath) noexcept;

private:
    void ReadLastNumber() noexcept;

    int32_t m_lNumber = -1; // -1 until the header of the current file has been read
    std::wstring m_sFileName;
    bool m_bNoLog = false;
};

} // namespace diagnostics

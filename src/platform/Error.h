// The one error type of the program: a number in the classic runtime numbering and a short description.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace platform {

// Numbers that carry a meaning in the program.
enum ErrNo : int32_t {
    errInvalidArgument = 5,
    errOverflow = 6,
    errOutOfMemory = 7,
    errSubscript = 9,
    errTypeMismatch = 13,
    errFileNotFound = 53,
    errFileAlreadyOpen = 55,
    errFileExists = 58,
    errPermissionDenied = 70,
    errPathFileAccess = 75,
    errPathNotFound = 76,
    errNoObject = 91,
    errInvalidPicture = 481,
    errElementNotFound = 35601,
    errKeyNotUnique = 35602,
};

class Error : public std::exception {
public:
    Error(int32_t number, std::wstring description);
    explicit Error(int32_t number);

    [[nodiscard]] int32_t Number() const noexcept { return m_number; }
    [[nodiscard]] const std::wstring& Description() const noexcept { return m_description; }
    const char* what() const noexcept override { return "platform::Error"; }

private:
    int32_t m_number;
    std::wstring m_description;
};

// The short Japanese description of a number ("" for one without a text of its own).
[[nodiscard]] std::wstring DefaultDescription(int32_t number);

[[noreturn]] void Raise(int32_t number);
[[noreturn]] void Raise(int32_t number, std::wstring_view description);

// Maps a Windows error code onto the numbering above (75 for one without a closer match).
[[nodiscard]] int32_t ErrorFromWin32(unsigned long win32Code);
[[noreturn]] void RaiseWin32(unsigned long win32Code);
// Raises the mapped error of GetLastError().
[[noreturn]] void RaiseLastError();

struct ErrorInfo {
    int32_t number = 0;
    std::wstring description;
};

// Number and description of the error being handled (inside a catch block); anything that is
// not our error type becomes a number of its own, so a handler can always report it.
[[nodiscard]] ErrorInfo CurrentError();

} // namespace platform

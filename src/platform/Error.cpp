// Error numbers, their descriptions and the mapping from Windows error codes.
#include "platform/Error.h"

#include <windows.h>

#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

namespace platform {

// Carries failures as one exception type holding a number and a text. The throwing side goes
// through the Raise functions: a Windows code is first mapped to a number by ErrorFromWin32, and
// the number then receives its default text unless the caller supplies one. The catching side ends
// in CurrentError, which reduces the exception in flight to the same pair and reuses that mapping
// for std::filesystem errors. Nothing is remembered between calls.
Error::Error(int32_t number, std::wstring description) : m_number(number), m_description(std::move(description)) {}

Error::Error(int32_t number) : Error(number, DefaultDescription(number)) {}

std::wstring DefaultDescription(int32_t number)
{
    switch (number) {
    case errInvalidArgument: return L"プロシージャの呼び出し、または引数が不正です。";
    case errOverflow: return L"オーバーフローしました。";
    case errOutOfMemory: return L"メモリが不足しています。";
    case errSubscript: return L"インデックスが有効範囲にありません。";
    case errTypeMismatch: return L"型が一致しません。";
    case errFileNotFound: return L"ファイルが見つかりません。";
    case errFileAlreadyOpen: return L"ファイルは既に開かれています。";
    case errFileExists: return L"既に同名のファイルが存在しています。";
    case errPermissionDenied: return L"書き込みできません。";
    case errPathFileAccess: return L"パス名が無効です。";
    case errPathNotFound: return L"パスが見つかりません。";
    case errNoObject: return L"オブジェクト変数が設定されていません。";
    case errInvalidPicture: return L"ピクチャが不正です。";
    case errElementNotFound: return L"要素が見つかりません。";
    case errKeyNotUnique: return L"キーが固有ではありません。";
    default: return L"";
    }
}

void Raise(int32_t number) { throw Error(number); }

void Raise(int32_t number, std::wstring_view description) { throw Error(number, std::wstring(description)); }

// Several Windows codes share one number, so the mapping cannot be reversed: a sharing violation,
// a write-protected disk and a folder that is not empty all come out as 70.
int32_t ErrorFromWin32(unsigned long win32Code)
{
    switch (win32Code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_MOD_NOT_FOUND:
        return errFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
        return errPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DIR_NOT_EMPTY:
        return errPermissionDenied;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return errFileExists;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return errOutOfMemory;
    case ERROR_INVALID_PARAMETER:
        return errInvalidArgument;
    default:
        return errPathFileAccess;
    }
}

void RaiseWin32(unsigned long win32Code) { Raise(ErrorFromWin32(win32Code)); }

// The last error belongs to the thread and later API calls may overwrite it, so this has to be
// called directly after the failed call, before any cleanup.
void RaiseLastError() { RaiseWin32(GetLastError()); }

ErrorInfo CurrentError()
{
    auto current = std::current_exception();
    // Outside a catch block there is no exception to rethrow, and the result is number 0 with an
    // empty text.
    if (!current)
        return {};
    try {
        // Rethrowing lets the catch clauses below sort the exception by type; the clause for
        // everything else has to stay last.
        std::rethrow_exception(current);
    } catch (const Error& e) {
        // The stored text is kept, so a description given to Raise survives, while the other
        // branches use the default text of their number.
        return {e.Number(), e.Description()};
    } catch (const std::bad_alloc&) {
        return {errOutOfMemory, DefaultDescription(errOutOfMemory)};
    } catch (const std::filesystem::filesystem_error& e) {
        // std::filesystem reports Windows error codes in the system category.
        int32_t number = e.code().category() == std::system_category()
            ? ErrorFromWin32(static_cast<unsigned long>(e.code().value()))
            : errPathFileAccess;
        return {number, DefaultDescription(number)};
    } catch (const std::out_of_range&) {
        return {errSubscript, DefaultDescription(errSubscript)};
    } catch (...) {
        return {errInvalidArgument, DefaultDescription(errInvalidArgument)};
    }
}

} // namespace platform

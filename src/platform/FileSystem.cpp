// Folder tests, creation, sorted snapshot listings and plain deletion over the wide Win32 functions.
#include "platform/FileSystem.h"

#include "platform/Error.h"
#include "platform/Handle.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    if (!folder.empty() && folder.back() == L'\\')
        return folder + name;
    return folder + L'\\' + name;
}

// The absolute path the system makes of `path`, without a final "\" except at a drive's root.
std::wstring FullPath(const std::wstring& path)
{
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        RaiseLastError();
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0)
        RaiseLastError();
    full.resize(n);
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return full;
}

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

// Every entry directly in `folder` that is (or is not) a folder, sorted in the listing order.
std::vector<std::wstring> ListNames(const std::wstring& folder, bool wantFolders)
{
    WIN32_FIND_DATAW data{};
    FindHandle find(FindFirstFileW(JoinPath(folder, L"*").c_str(), &data));
    if (!find) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES)
            return {};
        RaiseWin32(code);
    }
    std::vector<std::wstring> names;
    do {
        std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == wantFolders)
            names.emplace_back(name);
    } while (FindNextFileW(find.get(), &data));
    DWORD code = GetLastError();
    if (code != ERROR_NO_MORE_FILES)
        RaiseWin32(code);

    // Ties (names differing only in case, possible off NTFS) fall back to the names as stored.
    std::vector<std::pair<std::wstring, std::wstring>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names)
        keyed.emplace_back(UpperFileName(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

void DeletePlainFile(const std::wstring& path)
{
    DWORD attributes = Attributes(path);
    if (attributes == kNoAttributes)
        RaiseLastError();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        Raise(errFileNotFound);
    // Not forced: a read-only file stays, whatever the file system underneath would allow.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        Raise(errPermissionDenied);
    if (!DeleteFileW(path.c_str()))
        RaiseLastError();
}

void DeleteTree(const std::wstring& path)
{
    DWORD attributes = Attributes(path);
    if (attributes == kNoAttributes || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        Raise(errPathNotFound);
    if (attributes & FILE_ATTRIBUTE_READONLY)
        Raise(errPermissionDenied);
    for (const auto& name : ListNames(path, false))
        DeletePlainFile(JoinPath(path, name));
    for (const auto& name : ListNames(path, true))
        DeleteTree(JoinPath(path, name));
    if (!RemoveDirectoryW(path.c_str()))
        RaiseLastError();
}

} // namespace

void File::Delete() const { DeletePlainFile(m_path); }

Folder::Folder(std::wstring path) : m_path(std::move(path)) {}

std::wstring Folder::Name() const
{
    size_t slash = m_path.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return m_path;
    return m_path.substr(slash + 1);
}

std::vector<File> Folder::Files() const
{
    std::vector<File> files;
    for (const auto& name : ListNames(m_path, false)) {
        const std::wstring path = JoinPath(m_path, name);
        files.emplace_back(path, name);
    }
    return files;
}

std::vector<Folder> Folder::SubFolders() const
{
    std::vector<Folder> folders;
    for (const auto& name : ListNames(m_path, true)) {
        const std::wstring path = JoinPath(m_path, name);
        folders.emplace_back(path);
    }
    return folders;
}

void Folder::Delete() const { DeleteTree(m_path); }

bool FileSystem::FolderExists(const std::wstring& path) const
{
    DWORD attributes = Attributes(path);
    return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Folder FileSystem::CreateFolder(const std::wstring& path) const
{
    if (!CreateDirectoryW(path.c_str(), nullptr))
        RaiseLastError();
    return Folder(FullPath(path));
}

Folder FileSystem::GetFolder(const std::wstring& path) const
{
    if (!FolderExists(path))
        Raise(errPathNotFound);
    return Folder(FullPath(path));
}

Folder FileSystem::GetSpecialFolder(int which) const
{
    wchar_t buffer[MAX_PATH + 1] = {};
    UINT n = 0;
    switch (which) {
    case 0: n = GetWindowsDirectoryW(buffer, MAX_PATH + 1); break;
    case 1: n = GetSystemDirectoryW(buffer, MAX_PATH + 1); break;
    default: Raise(errInvalidArgument);
    }
    if (n == 0 || n > MAX_PATH)
        RaiseLastError();
    return Folder(FullPath(std::wstring(buffer, n)));
}

void FileSystem::DeleteFileAt(const std::wstring& path) const { DeletePlainFile(path); }

void FileSystem::DeleteFolderAt(const std::wstring& path) const { DeleteTree(path); }

bool IsReadOnlyFile(const std::wstring& path)
{
    const DWORD attributes = Attributes(path);
    return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_READONLY);
}

std::wstring ShortPathOf(const std::wstring& path)
{
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring shortPath(size, L'\0');
    const DWORD n = GetShortPathNameW(path.c_str(), shortPath.data(), size);
    if (n == 0 || n >= size)
        return {};
    shortPath.resize(n);
    return shortPath;
}

std::wstring UpperFileName(const std::wstring& name)
{
    std::wstring key = name;
    if (!key.empty())
        CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

std::wstring ComparablePath(const std::wstring& path)
{
    std::wstring plain = path;
    if (plain.rfind(L"\\\\?\\UNC\\", 0) == 0)
        plain = L"\\\\" + plain.substr(8);
    else if (plain.rfind(L"\\\\?\\", 0) == 0)
        plain = plain.substr(4);
    std::wstring full;
    try {
        full = FullPath(plain);
    } catch (...) {
        full = plain;
    }
    // Every short element the system makes holds a "~"; a path without one is asked nothing, so that comparing
    // many paths costs no file access.
    if (full.find(L'~') != std::wstring::npos) {
        const DWORD size = GetLongPathNameW(full.c_str(), nullptr, 0);
        std::wstring longPath(size, L'\0');
        const DWORD n = size == 0 ? 0 : GetLongPathNameW(full.c_str(), longPath.data(), size);
        if (n > 0 && n < size) {
            longPath.resize(n);
            full = std::move(longPath);
        }
    }
    return UpperFileName(full);
}

} // namespace platform

// Folder tests, creation, sorted snapshot listings and plain deletion over the wide Win32 functions.
#include "platform/FileSystem.h"

#include "platform/Error.h"
#include "platform/FilePath.h"
#include "platform/Handle.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <tuple>

namespace platform {

namespace {

// Works on paths through the wide Win32 calls and turns most failures into thrown errors, while
// the plain queries answer false or an empty string. Listings all come from ListNames, which reads
// the folder to its end and sorts before returning, so callers hold no open search. Deletion by
// object or by path ends in DeletePlainFile or DeleteTree, which calls itself for subfolders.
// Folders handed out by FileSystem carry an absolute path from FullPath.
constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    // A drive's root already ends in a backslash: "C:\" and "a" give "C:\a", while "C:\x" and "a"
    // give "C:\x\a".
    if (!folder.empty() && folder.back() == L'\\')
        return folder + name;
    return folder + L'\\' + name;
}

// The absolute path of `path`, its elements as written, without a final "\" except at a drive's root.
std::wstring FullPath(const std::wstring& path)
{
    std::wstring full = ResolvedPath(path);
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return full;
}

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(SystemPath(path).c_str()); }

enum class EntryKind { File, Folder, Link };

struct Entry {
    std::wstring name;
    EntryKind kind;
};

// A folder entry that leads elsewhere is a link: a junction or a symbolic link, or a reparse point whose kind the
// listing leaves open (Wine gives no tag for a link of the host's). Other reparse points (cloud placeholders)
// are folders of their own.
EntryKind KindOf(const WIN32_FIND_DATAW& data)
{
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return EntryKind::File;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return EntryKind::Folder;
    const DWORD tag = data.dwReserved0;
    return tag == 0 || IsReparseTagNameSurrogate(tag) ? EntryKind::Link : EntryKind::Folder;
}

// Every entry directly in `folder`, sorted in the listing order.
std::vector<Entry> ListEntries(const std::wstring& folder)
{
    WIN32_FIND_DATAW data{};
    FindHandle find(FindFirstFileW(SystemPath(JoinPath(folder, L"*")).c_str(), &data));
    if (!find) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES)
            return {};
        RaiseWin32(code);
    }
    std::vector<Entry> entries;
    do {
        std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        entries.push_back({std::wstring(name), KindOf(data)});
    } while (FindNextFileW(find.get(), &data));
    DWORD code = GetLastError();
    if (code != ERROR_NO_MORE_FILES)
        RaiseWin32(code);

    // Ties (names differing only in case, possible off NTFS) fall back to the names as stored.
    std::vector<std::pair<std::wstring, Entry>> keyed;
    keyed.reserve(entries.size());
    for (auto& entry : entries)
        keyed.emplace_back(UpperFileName(entry.name), std::move(entry));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.name) < std::tie(b.first, b.second.name);
    });
    entries.clear();
    for (auto& [key, entry] : keyed)
        entries.push_back(std::move(entry));
    return entries;
}

// The names of the entries of one kind; a walk that asks for folders is never given a link.
std::vector<std::wstring> ListNames(const std::wstring& folder, EntryKind kind)
{
    std::vector<std::wstring> names;
    for (auto& entry : ListEntries(folder)) {
        if (entry.kind == kind)
            names.push_back(std::move(entry.name));
    }
    return names;
}

// Deletes a link itself, through a handle shown to be the link: Wine opens (and would delete) what a host's link
// leads to, so there the link stays and the deletion fails with 75.
void DeleteLink(const std::wstring& path)
{
    FileHandle link(CreateFileW(SystemPath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!link)
        RaiseLastError();
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(link.get(), FileAttributeTagInfo, &tag, sizeof(tag)))
        RaiseLastError();
    if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        Raise(errPathFileAccess);
    if (tag.FileAttributes & FILE_ATTRIBUTE_READONLY)
        Raise(errPermissionDenied);
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!SetFileInformationByHandle(link.get(), FileDispositionInfo, &disposition, sizeof(disposition)))
        RaiseLastError();
}

// The kind of the entry `path` names, as its folder lists it.
EntryKind KindAt(const std::wstring& path)
{
    WIN32_FIND_DATAW data{};
    FindHandle find(FindFirstFileW(SystemPath(path).c_str(), &data));
    if (!find)
        RaiseLastError();
    return KindOf(data);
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
    // A link to a file goes, not the file it leads to.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return DeleteLink(path);
    if (!DeleteFileW(SystemPath(path).c_str()))
        RaiseLastError();
}

void DeleteTree(const std::wstring& path)
{
    DWORD attributes = Attributes(path);
    if (attributes == kNoAttributes || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        Raise(errPathNotFound);
    if (attributes & FILE_ATTRIBUTE_READONLY)
        Raise(errPermissionDenied);
    // A link is deleted as a link: what it leads to is no part of the folder.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && KindAt(path) == EntryKind::Link)
        return DeleteLink(path);
    // Files first, then links, then the subfolders.
    const std::vector<Entry> entries = ListEntries(path);
    for (const EntryKind kind : {EntryKind::File, EntryKind::Link, EntryKind::Folder}) {
        for (const auto& entry : entries) {
            if (entry.kind != kind)
                continue;
            const std::wstring inner = JoinPath(path, entry.name);
            if (kind == EntryKind::File)
                DeletePlainFile(inner);
            else if (kind == EntryKind::Link)
                DeleteLink(inner);
            else
                DeleteTree(inner);
        }
    }
    if (!RemoveDirectoryW(SystemPath(path).c_str()))
        RaiseLastError();
}

} // namespace

void File::Delete() const { DeletePlainFile(m_path); }

Folder::Folder(std::wstring path) : m_path(std::move(path)) {}

std::wstring Folder::Name() const
{
    size_t slash = m_path.find_last_of(L'\\');
    // "C:\a\b" gives "b", and a path without a backslash is its own name.
    if (slash == std::wstring::npos)
        return m_path;
    return m_path.substr(slash + 1);
}

std::vector<File> Folder::Files() const
{
    std::vector<File> files;
    for (const auto& name : ListNames(m_path, EntryKind::File)) {
        const std::wstring path = JoinPath(m_path, name);
        files.emplace_back(path, name);
    }
    return files;
}

std::vector<Folder> Folder::SubFolders() const
{
    std::vector<Folder> folders;
    for (const auto& name : ListNames(m_path, EntryKind::Folder)) {
        const std::wstring path = JoinPath(m_path, name);
        folders.emplace_back(path);
    }
    return folders;
}

void Folder::Delete() const { DeleteTree(m_path); }

bool FileSystem::FolderExists(const std::wstring& path) const
{
    DWORD attributes = Attributes(path);
    // The failure value has all bits set, so it must be ruled out before the bit test; otherwise a
    // missing path would pass as a folder.
    return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Folder FileSystem::CreateFolder(const std::wstring& path) const
{
    if (!CreateDirectoryW(SystemPath(path).c_str(), nullptr))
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
    const std::wstring systemPath = SystemPath(path);
    const DWORD size = GetShortPathNameW(systemPath.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring shortPath(size, L'\0');
    const DWORD n = GetShortPathNameW(systemPath.c_str(), shortPath.data(), size);
    if (n == 0 || n >= size)
        return {};
    shortPath.resize(n);
    return systemPath == path ? shortPath : WithoutLiteralPrefix(shortPath);
}

std::wstring ReachablePath(const std::wstring& path)
{
    if (TakenAsItStands(path))
        return path;
    std::wstring shortPath = ShortPathOf(path);
    if (!shortPath.empty() && TakenAsItStands(shortPath))
        return shortPath;
    return {};
}

std::wstring UpperFileName(const std::wstring& name)
{
    std::wstring key = name;
    if (!key.empty())
        CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

std::optional<FileIdentity> IdentityOf(const std::wstring& path)
{
    const FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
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

// File-system services of the store: folder tests, creation, snapshot listings and plain deletion.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A file found in a listing: its name as stored, with extension, and its full path. Paths here keep every element
// as the listing gives it; the services reach such an entry even where the system would take the path for another.
class File {
public:
    File(std::wstring path, std::wstring name) : m_path(std::move(path)), m_name(std::move(name)) {}

    [[nodiscard]] const std::wstring& Name() const noexcept { return m_name; }
    [[nodiscard]] const std::wstring& Path() const noexcept { return m_path; }
    // Plain delete: a read-only file is not forced and gives error 70.
    void Delete() const;

private:
    std::wstring m_path;
    std::wstring m_name;
};

// A folder that existed when it was taken. Files() and SubFolders() list it anew on each call and
// return a snapshot, so deleting an element while walking one does not disturb the walk.
class Folder {
public:
    explicit Folder(std::wstring path);

    [[nodiscard]] const std::wstring& Path() const noexcept { return m_path; }
    // The last path element, without "\" ("" for a drive's root).
    [[nodiscard]] std::wstring Name() const;
    // Sorted the way NTFS lists a folder: ordinal order of the upper-cased names.
    [[nodiscard]] std::vector<File> Files() const;
    // A folder link (a junction or a symbolic link) is no subfolder, so that no walk enters it.
    [[nodiscard]] std::vector<Folder> SubFolders() const;
    [[nodiscard]] std::size_t FileCount() const { return Files().size(); }
    // The folder and everything in it; read-only content is not forced and gives error 70, and what was deleted
    // before the failure stays deleted. A link inside is deleted as a link, never through it (75 where the
    // system gives no way to delete the link itself, as under Wine).
    void Delete() const;

private:
    std::wstring m_path;
};

// An existing file or folder marked read-only. Deletes and writes test it themselves, since Wine running
// as root would otherwise go through with them where Windows refuses.
[[nodiscard]] bool IsReadOnlyFile(const std::wstring& path);
// The short (8.3) form of an existing file's or folder's path as the file system gives it, every element that
// has one shortened; "" when the path names nothing or the file system gives no such form.
[[nodiscard]] std::wstring ShortPathOf(const std::wstring& path);
// A path through which every Win32 function, the profile functions included, reaches the very entry that `path`
// names element by element: `path` itself when the system takes it as it stands, else the short form of the
// existing entry when the system takes that; "" when neither does (a device's name, or a final dot on a volume
// without short names). The profile functions under Wine shorten even a "\\?\" path, so that form is no answer.
[[nodiscard]] std::wstring ReachablePath(const std::wstring& path);
// A file as the file system tells it apart, whatever the spelling of its path: its volume and file number.
struct FileIdentity {
    unsigned long volume = 0;
    unsigned long indexHigh = 0;
    unsigned long indexLow = 0;
    bool operator==(const FileIdentity&) const = default;
};
// None when the file cannot be opened (missing or locked).
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const std::wstring& path);
// A name as the file system compares it: upper-cased, so that names differing only in case are one.
[[nodiscard]] std::wstring UpperFileName(const std::wstring& name);
// A path as the file system tells files apart, for comparing two spellings of one file without opening it:
// absolute ("\..\" steps and a "\\?\" prefix resolved), every short (8.3) element of an existing path in its
// long form, upper-cased.
[[nodiscard]] std::wstring ComparablePath(const std::wstring& path);

class FileSystem {
public:
    // True only for an existing folder; a "\..\" step is resolved by the system.
    [[nodiscard]] bool FolderExists(const std::wstring& path) const;
    // Creates one folder: 76 when the parent is missing, 58 when the name is taken, 70 without access.
    Folder CreateFolder(const std::wstring& path) const;
    // 76 when no such folder exists.
    [[nodiscard]] Folder GetFolder(const std::wstring& path) const;
    // 0: the Windows folder, 1: the system folder; 5 for any other number.
    [[nodiscard]] Folder GetSpecialFolder(int which) const;
    // 53 when no such file exists, 70 for a read-only or locked file.
    // (Not DeleteFile: windows.h makes that name a macro.)
    void DeleteFileAt(const std::wstring& path) const;
    // The folder and everything in it, as Folder::Delete.
    void DeleteFolderAt(const std::wstring& path) const;
};

} // namespace platform

// A fresh folder tree under the user's temporary folder, removed with all it holds at the end of a test.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

// Text in code page 932, the bytes a Japanese system writes into a shortcut file.
inline std::string ToCp932(std::wstring_view text)
{
    if (text.empty())
        return {};
    int n = WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

inline std::string ReadBytes(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(h, chunk, sizeof(chunk), &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(h);
    return bytes;
}

inline void WriteBytes(const std::wstring& path, std::string_view bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write a fixture file");
    DWORD written = 0;
    bool ok
        = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(h);
    if (!ok)
        throw std::runtime_error("cannot write a fixture file");
}

inline void SetReadOnly(const std::wstring& path, bool readOnly)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    attributes = readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(path.c_str(), attributes);
}

// Deletes the files directly inside `folder`, read-only ones too: a test that fetches icons starts as a fresh run
// does, without the files that earlier runs of the test program left in its temporary folder.
inline void RemoveFilesOf(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::wstring path = folder + L"\\" + found.cFileName;
        SetReadOnly(path, false);
        DeleteFileW(path.c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// GetTempPathW, then a name unique to this process and this tree. Paths given and taken are
// relative to the root with "\" between the parts.
class TempTree {
public:
    TempTree()
    {
        static std::atomic<unsigned> counter{0};
        wchar_t base[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, base);
        m_root = std::wstring(base) + L"yurapento-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++);
        std::filesystem::create_directories(m_root);
    }
    ~TempTree()
    {
        std::error_code ignored;
        // A walk that fails (a name the plain path cannot reach) stops rather than stepping on the spot.
        for (auto it = std::filesystem::recursive_directory_iterator(m_root, ignored);
             !ignored && it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            SetReadOnly(it->path().wstring(), false);
        SetReadOnly(m_root, false);
        std::filesystem::remove_all(m_root, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    [[nodiscard]] const std::wstring& Root() const { return m_root; }
    [[nodiscard]] std::wstring Path(std::wstring_view relative) const
    {
        return relative.empty() ? m_root : m_root + L"\\" + std::wstring(relative);
    }
    // Makes the folder and every missing folder above it.
    std::wstring MakeFolder(std::wstring_view relative) const
    {
        std::wstring path = Path(relative);
        std::filesystem::create_directories(path);
        return path;
    }
    // Writes the bytes exactly (garbage, a BOM, overlong values), making the folders above.
    std::wstring WriteRaw(std::wstring_view relative, std::string_view bytes) const
    {
        std::wstring path = Path(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteBytes(path, bytes);
        return path;
    }
    // Writes the text in code page 932.
    std::wstring WriteText(std::wstring_view relative, std::wstring_view text) const
    {
        return WriteRaw(relative, ToCp932(text));
    }
    // A shortcut file: "[InternetShortcut]" and the given lines ("Key=Value"), CR LF after each line.
    std::wstring WriteUrl(std::wstring_view relative, std::initializer_list<std::wstring_view> lines) const
    {
        std::wstring text = L"[InternetShortcut]\r\n";
        for (auto line : lines)
            text.append(line).append(L"\r\n");
        return WriteText(relative, text);
    }

private:
    std::wstring m_root;
};

} // namespace testsupport

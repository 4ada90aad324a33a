// A folder link as Windows users meet one (a junction), removed again as a link when the test ends.
#pragma once

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// What the system lists a junction or a directory symbolic link as: a folder that is a reparse point.
inline bool IsFolderLink(const std::wstring& path)
{
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Makes `link` (a full path whose parent exists) lead to the folder `target` (a full path). Windows makes a junction,
// as "mklink /J" does; Wine makes none (and its CreateSymbolicLinkW only answers yes), so there the link is one of
// the host's, which Wine lists as a folder reparse point. Ok() tells whether the system now shows a folder link.
class FolderLink {
public:
    FolderLink(std::wstring link, const std::wstring& target)
        : m_link(std::move(link))
    {
        if (MakeJunction(target)) {
            m_junction = true;
            return;
        }
        RunHost({L"/bin/ln", L"-s", UnixName(target), UnixName(m_link)});
        WaitFor(true);
    }
    ~FolderLink()
    {
        if (!IsFolderLink(m_link))
            return;
        // Only the link goes: RemoveDirectoryW takes a junction itself, and the host's rm a host link.
        if (m_junction)
            RemoveDirectoryW(m_link.c_str());
        else
            RunHost({L"/bin/rm", L"-f", UnixName(m_link)});
        WaitFor(false);
    }
    FolderLink(const FolderLink&) = delete;
    FolderLink& operator=(const FolderLink&) = delete;

    [[nodiscard]] bool Ok() const { return IsFolderLink(m_link); }
    [[nodiscard]] const std::wstring& Path() const { return m_link; }

private:
    // A host program may end before Wine sees its change; 5 s at most.
    void WaitFor(bool linked) const
    {
        for (int i = 0; i < 100 && IsFolderLink(m_link) != linked; ++i)
            Sleep(50);
    }

    bool MakeJunction(const std::wstring& target) const
    {
        if (!CreateDirectoryW(m_link.c_str(), nullptr))
            return false;
        const std::wstring substitute = L"\\??\\" + target;
        const size_t substituteBytes = substitute.size() * sizeof(wchar_t);
        const size_t printBytes = target.size() * sizeof(wchar_t);
        // The mount-point form of REPARSE_DATA_BUFFER: tag, length, reserved, four name offsets and lengths, names.
        const size_t nameBytes = substituteBytes + sizeof(wchar_t) + printBytes + sizeof(wchar_t);
        std::vector<BYTE> buffer(8 + 8 + nameBytes, 0);
        auto put16 = [&](size_t at, size_t value) {
            buffer[at] = static_cast<BYTE>(value & 0xff);
            buffer[at + 1] = static_cast<BYTE>(value >> 8);
        };
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        memcpy(buffer.data(), &tag, sizeof(tag));
        put16(4, 8 + nameBytes);
        put16(8, 0);
        put16(10, substituteBytes);
        put16(12, substituteBytes + sizeof(wchar_t));
        put16(14, printBytes);
        memcpy(buffer.data() + 16, substitute.data(), substituteBytes);
        memcpy(buffer.data() + 16 + substituteBytes + sizeof(wchar_t), target.data(), printBytes);

        HANDLE h = CreateFileW(m_link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        DWORD returned = 0;
        const bool made = h != INVALID_HANDLE_VALUE
            && DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, 0,
                &returned, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        // Still a plain empty folder when the system made no junction of it.
        if (!made)
            RemoveDirectoryW(m_link.c_str());
        return made;
    }

    // The host's name of a path under Wine, "" elsewhere.
    static std::wstring UnixName(const std::wstring& path)
    {
        using UnixFileName = char*(CDECL*)(LPCWSTR);
        const auto unixName = reinterpret_cast<UnixFileName>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
        if (!unixName)
            return {};
        char* name = unixName(path.c_str());
        if (!name)
            return {};
        const int n = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
        std::wstring wide(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), n);
        HeapFree(GetProcessHeap(), 0, name);
        return wide;
    }

    // Runs a program of the host (Wine starts one given by its host path) and waits, at most 10 s, for its end.
    static void RunHost(std::initializer_list<std::wstring> arguments)
    {
        std::wstring command;
        for (const std::wstring& argument : arguments) {
            if (argument.empty())
                return;
            command += (command.empty() ? L"\"" : L" \"") + argument + L"\"";
        }
        STARTUPINFOW startup {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process {};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return;
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    std::wstring m_link;
    bool m_junction = false;
};

} // namespace testsupport

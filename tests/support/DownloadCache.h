// What the system's download cache holds, for tests of fetches that must leave nothing there.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// The files of the system's download cache whose names begin with `stem`; -1 when the cache has no folder.
inline int CacheFilesNamed(const std::wstring& stem)
{
    wchar_t folder[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_INTERNET_CACHE, nullptr, 0, folder) != S_OK)
        return -1;
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().wstring().rfind(stem, 0) == 0)
            ++n;
    return n;
}

} // namespace testsupport

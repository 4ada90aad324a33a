// The system's reading of a path compared with the path's own elements, and the "\\?\" form that keeps them.
#include "platform/FilePath.h"

#include "platform/Error.h"

#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

namespace {

constexpr std::wstring_view kLiteral = L"\\\\?\\";
constexpr std::wstring_view kLiteralShare = L"\\\\?\\UNC\\";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool StartsWith(std::wstring_view text, std::wstring_view start) { return text.substr(0, start.size()) == start; }

// "\\?\" and "\\.\" paths go to the system as they are written.
bool IsDevicePath(std::wstring_view path)
{
    return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.')
        && IsSeparator(path[3]);
}

std::optional<std::wstring> SystemFullPath(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size)
        return std::nullopt;
    full.resize(n);
    return full;
}

// The elements after `from`, with "." dropped, ".." taking the element before it away, and empty ones skipped.
std::vector<std::wstring_view> Elements(std::wstring_view path, size_t from)
{
    std::vector<std::wstring_view> elements;
    while (from < path.size()) {
        size_t end = from;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::wstring_view element = path.substr(from, end - from);
        if (element == L"..") {
            if (!elements.empty())
                elements.pop_back();
        } else if (!element.empty() && element != L".") {
            elements.push_back(element);
        }
        from = end + 1;
    }
    return elements;
}

// The drive ("C:") or share ("\\server\share") a full path starts with, and where its elements begin;
// none for any other path.
std::optional<std::pair<std::wstring, size_t>> RootOf(std::wstring_view path)
{
    if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])
        && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
        return std::pair {std::wstring(path.substr(0, 2)), size_t {3}};
    if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1]) || IsDevicePath(path))
        return std::nullopt;
    const std::vector<std::wstring_view> parts = [&] {
        std::vector<std::wstring_view> found;
        size_t from = 2;
        while (found.size() < 2 && from < path.size()) {
            size_t end = from;
            while (end < path.size() && !IsSeparator(path[end]))
                ++end;
            found.push_back(path.substr(from, end - from));
            from = end + 1;
        }
        return found;
    }();
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty())
        return std::nullopt;
    const size_t next = static_cast<size_t>(parts[1].data() - path.data()) + parts[1].size() + 1;
    return std::pair {L"\\\\" + std::wstring(parts[0]) + L"\\" + std::wstring(parts[1]), next};
}

// The full path built from the path's own elements, as GetFullPathNameW gives it for an ordinary one: "" for a
// path that names no drive or share.
std::wstring OwnFullPath(std::wstring_view path)
{
    const auto root = RootOf(path);
    if (!root)
        return {};
    std::wstring full = root->first;
    const std::vector<std::wstring_view> elements = Elements(path, root->second);
    for (const std::wstring_view element : elements)
        full.append(L"\\").append(element);
    if (elements.empty() || IsSeparator(path.back()))
        full += L'\\';
    return full;
}

// Names compare without case, as the file system compares them; a final "\" is no difference.
bool SameFullPath(std::wstring_view a, std::wstring_view b)
{
    while (a.size() > 3 && IsSeparator(a.back()))
        a.remove_suffix(1);
    while (b.size() > 3 && IsSeparator(b.back()))
        b.remove_suffix(1);
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE)
        == CSTR_EQUAL;
}

} // namespace

bool TakenAsItStands(const std::wstring& path)
{
    if (IsDevicePath(path))
        return true;
    const std::wstring own = OwnFullPath(path);
    if (own.empty())
        return true;
    const std::optional<std::wstring> system = SystemFullPath(path);
    return system && SameFullPath(*system, own);
}

std::wstring SystemPath(const std::wstring& path)
{
    if (TakenAsItStands(path))
        return path;
    const std::wstring own = OwnFullPath(path);
    if (StartsWith(own, L"\\\\"))
        return std::wstring(kLiteralShare) + own.substr(2);
    return std::wstring(kLiteral) + own;
}

std::wstring WithoutLiteralPrefix(const std::wstring& path)
{
    if (StartsWith(path, kLiteralShare))
        return L"\\\\" + path.substr(kLiteralShare.size());
    if (StartsWith(path, kLiteral))
        return path.substr(kLiteral.size());
    return path;
}

std::wstring ResolvedPath(const std::wstring& path)
{
    if (!TakenAsItStands(path))
        return OwnFullPath(path);
    const std::optional<std::wstring> system = SystemFullPath(path);
    if (!system)
        RaiseLastError();
    return *system;
}

} // namespace platform

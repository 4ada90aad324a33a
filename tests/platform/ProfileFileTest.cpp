// The key writer over real files in code page 932, checked with the system's own profile reader.
#include "platform/ProfileFile.h"

#include "platform/Error.h"
#include "support/ShortcutLines.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::string_literals;
using testsupport::ReadBytes;
using testsupport::ShowBytes;
using testsupport::TempTree;
using testsupport::ToCp932;

namespace {

constexpr const wchar_t* kSection = L"InternetShortcut";

// A key as the system's profile reader reads it, "<default>" when it finds none.
std::wstring Read(const std::wstring& path, const wchar_t* key)
{
    wchar_t value[1024] = {};
    const DWORD n = GetPrivateProfileStringW(kSection, key, L"<default>", value, 1024, path.c_str());
    // The returned count leaves out the closing NUL. The default text makes a missing key look
    // different from a key with an empty value.
    return std::wstring(value, n);
}

// The names of the folder's entries, so that a stray file left by a write shows.
std::vector<std::wstring> Entries(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    // A folder that cannot be listed gives no names, which fails against the expected single
    // entry.
    if (find == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileW has already delivered the first entry, so it is handled before the next one
    // is asked for.
    do {
        if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

struct WriteCase {
    const char* what;
    // A std::string and not a pointer, because some cases hold NUL bytes; their literals carry the
    // s suffix so that the length is kept.
    std::string before;
    std::string after; // the file's bytes after writing "IconFile" as "new"
};

std::vector<WriteCase> WriteCases()
{
    // The expected bytes follow from how the reader splits a file. Where 0x81, a lead byte in code
    // page 932, stands before a line feed, it takes the line feed as its second half. The IconFile
    // line after it then belongs to the URL value, so a new key is added and the old text stays. A
    // replaced key keeps its own line end, and an added one takes the kind used in its section.
    return {
        {"CR-only line ends", "[InternetShortcut]\rURL=http://a/\rIconFile=old\rIconIndex=1\r",
         "[InternetShortcut]\rURL=http://a/\rIconFile=new\rIconIndex=1\r"},
        {"CR-only line ends, key added", "[InternetShortcut]\rURL=http://a/\r",
         "[InternetShortcut]\rURL=http://a/\rIconFile=new\r"},
        {"one CR inside CR LF lines", "[InternetShortcut]\r\nURL=http://a/\rIconFile=old\r\nIconIndex=1\r\n",
         "[InternetShortcut]\r\nURL=http://a/\rIconFile=new\r\nIconIndex=1\r\n"},
        {"a CR-only section before the shortcut's",
         "[DEFAULT]\rBASEURL=http://b/\r[InternetShortcut]\r\nURL=http://a/\r\nIconFile=old\r\n",
         "[DEFAULT]\rBASEURL=http://b/\r[InternetShortcut]\r\nURL=http://a/\r\nIconFile=new\r\n"},
        {"a key line without an equals sign", "[InternetShortcut]\r\nURL=http://a/\r\nIconFile\r\nIconIndex=1\r\n",
         "[InternetShortcut]\r\nURL=http://a/\r\nIconFile=new\r\nIconIndex=1\r\n"},
        {"a section line ending in a character whose trail byte is ]",
         ToCp932(L"[InternetShortcut] ;ゾ\r\nURL=http://a/\r\nIconFile=old\r\n"),
         ToCp932(L"[InternetShortcut] ;ゾ\r\nURL=http://a/\r\nIconFile=new\r\n")},
        {"a key led by a vertical tab", "[InternetShortcut]\r\nURL=http://a/\r\n\vIconFile=old\r\n",
         "[InternetShortcut]\r\nURL=http://a/\r\nIconFile=new\r\n"},
        {"blanks of the reader around names", "[\f InternetShortcut\x1a]\r\n\tURL\v=http://a/\r\n IconFile\f =old\r\n",
         "[\f InternetShortcut\x1a]\r\n\tURL\v=http://a/\r\nIconFile=new\r\n"},
        // The reader takes no NUL for a blank: this file has no shortcut section for it, so one is added.
        {"a NUL before the section", "\0[InternetShortcut]\r\nURL=http://a/\r\nIconFile=old\r\n"s,
         "\0[InternetShortcut]\r\nURL=http://a/\r\nIconFile=old\r\n[InternetShortcut]\r\nIconFile=new\r\n"s},
        {"a name cut at its NUL", "[InternetShortcut\0 x]\r\nURL=http://a/\r\nIconFile\0 x=old\r\n"s,
         "[InternetShortcut\0 x]\r\nURL=http://a/\r\nIconFile=new\r\n"s},
        {"a key's lead byte taking the line feed", "[InternetShortcut]\r\nURL=http://a/\x81\nIconFile=old\r\n",
         "[InternetShortcut]\r\nURL=http://a/\x81\nIconFile=old\r\nIconFile=new\r\n"},
        {"a trail byte equal to = in a key's name", ToCp932(L"[InternetShortcut]\r\nURL=http://a/\r\n") +
         "IconFile\x81=old\r\n", ToCp932(L"[InternetShortcut]\r\nURL=http://a/\r\n") +
         "IconFile\x81=old\r\nIconFile=new\r\n"},
        {"the key of a second section of the same name",
         "[InternetShortcut]\r\nURL=http://a/\r\n[InternetShortcut]\r\nIconFile=old\r\n",
         "[InternetShortcut]\r\nURL=http://a/\r\nIconFile=new\r\n[InternetShortcut]\r\nIconFile=old\r\n"},
        {"a key replaced, its line end kept", "[InternetShortcut]\r\nIconFile=old\r\nURL = u \r\n\r\n[b]\r\nx=1",
         "[InternetShortcut]\r\nIconFile=new\r\nURL = u \r\n\r\n[b]\r\nx=1"},
        {"a key replaced on a last line without a line end", "[InternetShortcut]\nURL=u\nIconFile=old",
         "[InternetShortcut]\nURL=u\nIconFile=new"},
        {"a key added after the section's last line, before its blank lines",
         "[DEFAULT]\r\nBASEURL=u\r\n[InternetShortcut]\r\nURL=u\r\n\r\n[InternetShortcut.W]\r\nURL=+ZYtB-",
         "[DEFAULT]\r\nBASEURL=u\r\n[InternetShortcut]\r\nURL=u\r\nIconFile=new\r\n\r\n[InternetShortcut.W]\r\n"
         "URL=+ZYtB-"},
        {"a key added with the section's bare line feeds", "[InternetShortcut]\nURL=u\n",
         "[InternetShortcut]\nURL=u\nIconFile=new\n"},
        {"a key added before a last line without a line end", "[InternetShortcut]\r\nURL=u\r\nHotKey=0",
         "[InternetShortcut]\r\nURL=u\r\nIconFile=new\r\nHotKey=0"},
        {"a key added before the NUL that ends the file", "[InternetShortcut]\r\nURL=u\r\n\0"s,
         "[InternetShortcut]\r\nURL=u\r\nIconFile=new\r\n\0"s},
        {"a section added to an empty file", "", "[InternetShortcut]\r\nIconFile=new\r\n"},
        {"a section added before the NUL that ends the file", "[DEFAULT]\r\nBASEURL=u\r\n\0"s,
         "[DEFAULT]\r\nBASEURL=u\r\n[InternetShortcut]\r\nIconFile=new\r\n\0"s},
        {"the section and the key found in any case", "[internetshortcut]\r\niconfile=old\r\nurl=u\r\n",
         "[internetshortcut]\r\nIconFile=new\r\nurl=u\r\n"},
        {"a key of another section left alone",
         "[InternetShortcut.W]\r\nIconFile=w\r\n[InternetShortcut]\r\nURL=u\r\n",
         "[InternetShortcut.W]\r\nIconFile=w\r\n[InternetShortcut]\r\nURL=u\r\nIconFile=new\r\n"},
    };
}

TEST(ProfileFile, WritesTheKeyThatTheReaderReadsAndNothingElse)
{
    TempTree tree;
    int n = 0;
    for (const WriteCase& c : WriteCases()) {
        SCOPED_TRACE(c.what);
        // A file of its own for each case, so that no cached profile answers for another.
        const std::wstring path = tree.WriteRaw(L"Новости\\お気に入り" + std::to_wstring(n++) + L".url", c.before);
        // Read before the write and compared afterwards, so that the check holds whatever the
        // reader makes of an unusual file, the default text included.
        const std::wstring url = Read(path, L"URL");
        EXPECT_TRUE(platform::WriteProfileValue(path, kSection, L"IconFile", L"new"));
        EXPECT_EQ(ShowBytes(ReadBytes(path)), ShowBytes(c.after));
        EXPECT_EQ(Read(path, L"IconFile"), L"new");
        EXPECT_EQ(Read(path, L"URL"), url);
    }
}

// Where the reader would take the new file otherwise than the writer, the write is refused and changes nothing.
TEST(ProfileFile, RefusesAWriteThatTheReaderWouldReadOtherwise)
{
    struct Case {
        const char* what;
        std::string before;
        std::wstring value;
    };
    // The first value would bring a second URL line into the section. In the second file the final
    // 0x81 would pair with the first byte written after it, so the new section's heading would be
    // read as part of BASEURL.
    const Case cases[] = {
        {"a value holding a line end", "[InternetShortcut]\r\nURL=http://a/\r\n", L"x\r\nURL=http://evil/"},
        {"a last lead byte that would take the new section's line end", "[DEFAULT]\r\nBASEURL=http://a/\x81", L"x"},
    };
    TempTree tree;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = tree.WriteRaw(L"r" + std::to_wstring(n++) + L".url", c.before);
        // A refusal is an exception, whereas a failing disk operation makes the function return
        // false, as the fault test expects.
        try {
            (void)platform::WriteProfileValue(path, kSection, L"IconFile", c.value);
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.Number(), platform::errPathFileAccess);
        }
        EXPECT_EQ(ReadBytes(path), c.before);
    }
}

// Replaces, while it lives, the address through which this program calls one function of kernel32.
class ImportPatch {
public:
    // Walks the import table of the running program to the slot that holds the function's address
    // and overwrites it. Only calls that go through this module's table are diverted; other
    // modules have tables of their own.
    ImportPatch(const char* function, void* replacement)
    {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        // The list of imported libraries ends with a descriptor whose Name is zero.
        for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name; ++dll) {
            if (_stricmp(reinterpret_cast<const char*>(base + dll->Name), "kernel32.dll") != 0)
                continue;
            // Two parallel tables: the first still holds the names, while the loader has filled
            // the second with addresses. They must advance together, so that the slot belongs to
            // the name just compared.
            auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
            auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
            for (; name->u1.AddressOfData; ++name, ++slot) {
                // A function imported by ordinal has no name record, and its entry must not be
                // followed as if it were an offset.
                if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal))
                    continue;
                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
                if (strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0)
                    continue;
                m_slot = reinterpret_cast<void**>(&slot->u1.Function);
                m_original = *m_slot;
                // Kept in a static as well, because a replacement is a plain function with no
                // object to ask. Consequently only one patch may be alive at a time: a second
                // would overwrite this address.
                s_original = m_original;
                Put(replacement);
                return;
            }
        }
        // Without this a fault test would run with no fault at all. As the constructor does not
        // finish, the destructor is not run and the null slot is never written.
        throw std::runtime_error(std::string("the program does not import ") + function);
    }
    // Restoring on scope exit also covers a test that leaves the block early or throws.
    ~ImportPatch() { Put(m_original); }
    // The function itself, for the replacement to call (a call by name would come back to it).
    template <typename F>
    static F* Original()
    {
        // The caller supplies the function's type, as in decltype(WriteFile), since only a bare
        // address is stored.
        return reinterpret_cast<F*>(s_original);
    }
    // A copy would put the original address back when it dies, ending the fault while the first
    // object still counts on it.
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

private:
    void Put(void* address)
    {
        DWORD old = 0;
        // Import tables are commonly read-only once the program is loaded, so the page is opened
        // for the store and then given its former protection.
        VirtualProtect(m_slot, sizeof(void*), PAGE_READWRITE, &old);
        *m_slot = address;
        // The last argument must be a valid pointer even though its result is not used, otherwise
        // the call fails and the page stays writable.
        VirtualProtect(m_slot, sizeof(void*), old, &old);
    }
    void** m_slot = nullptr;
    void* m_original = nullptr;
    static inline void* s_original = nullptr;
};

// The faults: a disk that fills before the end of the content, reads that end early or fail, a flush or a move
// that fails.
BOOL WINAPI WriteUntilFull(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    // All but the last bytes reach the disk.
    if (!ImportPatch::Original<decltype(WriteFile)>()(file, data, size > 16 ? size - 16 : 0, written, overlapped))
        return FALSE;
    // The real write has succeeded for all but 16 bytes, and its count is in written. Of 100 bytes
    // 84 are on the disk, yet the caller hears of a failure; with 16 or fewer nothing is stored.
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}
BOOL WINAPI ReadShort(HANDLE file, LPVOID data, DWORD size, LPDWORD got, LPOVERLAPPED overlapped)
{
    // Ten bytes come, then the file seems to end.
    LARGE_INTEGER at{};
    // A move by zero from the current position changes nothing and reports where the file stands.
    // The limit therefore covers the whole file and not each single call.
    SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT);
    // At position 0 a request for 4096 bytes is cut to 10. At position 10 nothing is left, and a
    // successful read of zero bytes is how the end of a file looks.
    const DWORD left = at.QuadPart < 10 ? static_cast<DWORD>(10 - at.QuadPart) : 0;
    return ImportPatch::Original<decltype(ReadFile)>()(file, data, size < left ? size : left, got, overlapped);
}
BOOL WINAPI ReadFails(HANDLE, LPVOID, DWORD, LPDWORD got, LPOVERLAPPED)
{
    *got = 0;
    // The error code is set as the real function would set it, for a caller that asks
    // GetLastError.
    SetLastError(ERROR_IO_DEVICE);
    return FALSE;
}
BOOL WINAPI FlushFails(HANDLE)
{
    SetLastError(ERROR_IO_DEVICE);
    return FALSE;
}
BOOL WINAPI MoveFails(LPCWSTR, LPCWSTR, DWORD)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

TEST(ProfileFile, AWriteThatFailsAnywhereLeavesTheFileAsItWas)
{
    struct Case {
        const char* what;
        const char* function;
        // The replacements have different signatures, so they are held as bare addresses to fit
        // one table.
        void* fault;
    };
    const Case cases[] = {
        {"the disk fills during the write", "WriteFile", reinterpret_cast<void*>(&WriteUntilFull)},
        {"a read gives fewer bytes than the file holds", "ReadFile", reinterpret_cast<void*>(&ReadShort)},
        {"a read fails", "ReadFile", reinterpret_cast<void*>(&ReadFails)},
        {"the flush fails", "FlushFileBuffers", reinterpret_cast<void*>(&FlushFails)},
        {"the replacing move fails", "MoveFileExW", reinterpret_cast<void*>(&MoveFails)},
    };
    TempTree tree;
    // The path contains 表, whose second byte in code page 932 is 0x5C, the backslash. Its return
    // through the reader shows that the text survived as characters.
    const std::string before = ToCp932(L"[DEFAULT]\r\nBASEURL=http://例え.jp/\r\n[InternetShortcut]\r\n"
                                       L"URL=http://例え.jp/\r\nIconFile=C:\\旧\\表.ico\r\nIconIndex=1\r\nHotKey=0\r\n");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that a file left behind by one fault is not counted against
        // the next.
        const std::wstring folder = tree.MakeFolder(L"f" + std::to_wstring(n++));
        // WriteRaw is given a path below the root, so the root and the separator after it are cut
        // from the folder's full path.
        const std::wstring path = tree.WriteRaw(folder.substr(tree.Root().size() + 1) + L"\\ニュース.url", before);
        // Starts as true, so that only a false returned by the write itself can satisfy the check
        // below.
        bool written = true;
        {
            ImportPatch patch(c.function, c.fault);
            written = platform::WriteProfileValue(path, kSection, L"IconFile", L"C:\\新しいアイコンの保存先\\ニュース.ico");
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(ShowBytes(ReadBytes(path)), ShowBytes(before));
        EXPECT_EQ(Read(path, L"IconFile"), L"C:\\旧\\表.ico");
        // Only the original name may remain: a temporary file has to be removed on the failing
        // paths too.
        EXPECT_EQ(Entries(folder), std::vector<std::wstring>{L"ニュース.url"});
    }
}

// A file in a Unicode form keeps it, and is replaced whole as well.
TEST(ProfileFile, AFileInAUnicodeFormKeepsItsFormAndIsReplacedWhole)
{
    const std::wstring text = L"[InternetShortcut]\r\nURL=http://例え.jp/\r\nIconFile=old\r\n";
    // FF FE marks little-endian UTF-16, which is how Windows keeps wchar_t in memory, so the
    // text's own bytes can follow it, two for each unit.
    const std::string utf16 = "\xff\xfe" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    TempTree tree;
    const std::wstring path = tree.WriteRaw(L"u\\a.url", utf16);
    {
        ImportPatch patch("MoveFileExW", reinterpret_cast<void*>(&MoveFails));
        // The failure comes at the last step, when the new content would take the old file's
        // place. The old bytes must still be there and nothing beside them.
        EXPECT_FALSE(platform::WriteProfileValue(path, kSection, L"IconFile", L"新.ico"));
    }
    EXPECT_EQ(ReadBytes(path), utf16);
    EXPECT_EQ(Entries(tree.Path(L"u")), std::vector<std::wstring>{L"a.url"});

    EXPECT_TRUE(platform::WriteProfileValue(path, kSection, L"IconFile", L"新.ico"));
    // The mark has to stay in front: without it the reader would take the following bytes for text
    // in the code page.
    EXPECT_EQ(ReadBytes(path).substr(0, 2), "\xff\xfe");
    EXPECT_EQ(Read(path, L"IconFile"), L"新.ico");
    EXPECT_EQ(Read(path, L"URL"), L"http://例え.jp/");
    EXPECT_EQ(Entries(tree.Path(L"u")), std::vector<std::wstring>{L"a.url"});
}

// The new file takes the old one's place with its attributes, also under the "\\?\" form of a long path.
TEST(ProfileFile, KeepsTheAttributesAndTakesTheLongPathForm)
{
    TempTree tree;
    // Beyond MAX_PATH, in parts that a Linux file system still takes.
    const std::wstring part(80, L'長');
    // Three parts and two separators make 242 characters, and the temporary root has to supply the
    // rest. The assertion below stops the test if it is too short to pass MAX_PATH.
    const std::wstring folder = tree.MakeFolder(part + L"\\" + part + L"\\" + part);
    ASSERT_GT(folder.size(), size_t{MAX_PATH});
    const std::wstring path = L"\\\\?\\" + folder + L"\\隠し.url";
    testsupport::WriteBytes(path, "[InternetShortcut]\r\nURL=http://a/\r\n");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));

    EXPECT_TRUE(platform::WriteProfileValue(path, kSection, L"IconFile", L"C:\\a.ico"));
    EXPECT_EQ(ReadBytes(path), "[InternetShortcut]\r\nURL=http://a/\r\nIconFile=C:\\a.ico\r\n");
    // A file newly created in the old one's place would not be hidden by itself, so the attribute
    // must have been carried over.
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Entries(L"\\\\?\\" + folder), std::vector<std::wstring>{L"隠し.url"});

    // A new file, and no file where the folder is missing.
    const std::wstring created = L"\\\\?\\" + folder + L"\\新.url";
    // The file does not exist yet: the write creates it, with the section's heading before the
    // key.
    EXPECT_TRUE(platform::WriteProfileValue(created, kSection, L"IconIndex", L"0"));
    EXPECT_EQ(ReadBytes(created), "[InternetShortcut]\r\nIconIndex=0\r\n");
    // A missing folder is not created, and the write reports false rather than throwing.
    EXPECT_FALSE(platform::WriteProfileValue(folder + L"\\missing\\a.url", kSection, L"IconIndex", L"0"));
}

// The bytes after "=" of the key the reader reads, exactly; a write of them gives back the very line.
TEST(ProfileFile, ReadsAndWritesAValuesOwnBytes)
{
    struct Case {
        const char* what;
        std::string file;
        // No value means that the reader finds no key with an equals sign, which is something
        // other than a value of no bytes.
        std::optional<std::string> bytes;
    };
    const std::string cp1251 = "http://127.0.0.1/\xef\xf0\xe8\xec\xe5\xf0.ico";
    // The first matching key decides. With IconFile present as 1, 2 and 3 the answer is 1, and a
    // first IconFile line without an equals sign gives no value even though a later line has one.
    const Case cases[] = {
        {"blanks, a remark and a tab kept", "[InternetShortcut]\r\nIconFile=  a.ico ;r\tx  \r\n", "  a.ico ;r\tx  "},
        {"300 bytes", "[InternetShortcut]\r\nIconFile=" + std::string(300, 'a') + "\r\n", std::string(300, 'a')},
        {"bytes of another code page", "[InternetShortcut]\nIconFile=" + cp1251 + "\n", cp1251},
        {"the first key of the first section", "[internetshortcut]\rICONFILE=1\riconfile=2\r[InternetShortcut]\r"
                                              "IconFile=3\r", "1"},
        {"a key without an equals sign", "[InternetShortcut]\r\nIconFile\r\nIconFile=2\r\n", std::nullopt},
        {"no key", "[InternetShortcut]\r\nURL=u\r\n", std::nullopt},
    };
    TempTree tree;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = tree.WriteRaw(L"b" + std::to_wstring(n++) + L".url", c.file);
        EXPECT_EQ(platform::ReadProfileValueBytes(path, kSection, L"IconFile"), c.bytes);
        if (!c.bytes)
            continue;
        // The counter has already moved on, so the first case reads b0.url and writes c1.url. The
        // different first letter keeps the two from meeting.
        const std::wstring other = tree.WriteRaw(L"c" + std::to_wstring(n) + L".url", "[InternetShortcut]\r\n");
        EXPECT_TRUE(platform::WriteProfileValues(other, kSection, {{L"IconFile", *c.bytes}}));
        // Blanks, tabs and bytes of the other code page must arrive unchanged, with no trimming
        // and no conversion on the way in or out.
        EXPECT_EQ(ShowBytes(ReadBytes(other)), ShowBytes("[InternetShortcut]\r\nIconFile=" + *c.bytes + "\r\n"));
    }
    // A missing file is treated like a missing key and raises no error.
    EXPECT_EQ(platform::ReadProfileValueBytes(tree.Path(L"missing.url"), kSection, L"IconFile"), std::nullopt);
}

} // namespace

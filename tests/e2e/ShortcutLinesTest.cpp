// The line-by-line check of a shortcut file: what it lets through and what it catches.
#include "support/ShortcutLines.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

using testsupport::OnlyIconKeysDiffer;
using testsupport::SectionValue;

// The three sections let a lookup that strays into a neighbour show itself. The text ends without
// a line end, so "\r\nIconFile=x\r\n" appended to it lands in [InternetShortcut.W], not in the
// shortcut section.
const std::string kBefore = "[DEFAULT]\r\nBASEURL=http://a/\r\n[InternetShortcut]\r\nURL=http://a/\r\n"
                            "IconFile=http://a/i.ico\r\nIconIndex=1\r\n[InternetShortcut.W]\r\nURL=+ZYtB-";

// IconFile, IconIndex, OriginalIcon and OriginalIndex may change, appear or vanish within
// [InternetShortcut]; any other difference has to be refused, down to line ends, blanks and letter
// case.
TEST(ShortcutLines, LetsTheIconKeysOfTheShortcutSectionChangeAndNothingElse)
{
    struct Case {
        const char* what;
        // Held as std::string so that a text can carry a NUL: the case with one needs its s
        // suffix, as a plain literal would be cut at the NUL and the texts would then differ only
        // by an icon key.
        std::string before;
        std::string after;
        bool passes;
    };
    const Case cases[] = {
        {"unchanged", kBefore, kBefore, true},
        {"icon keys changed, kept icon added", kBefore,
         "[DEFAULT]\r\nBASEURL=http://a/\r\n[InternetShortcut]\r\nURL=http://a/\r\nIconFile=C:\\s\\a.ico\r\n"
         "IconIndex=0\r\nOriginalIcon=http://a/i.ico\r\nOriginalIndex=1\r\n[InternetShortcut.W]\r\nURL=+ZYtB-",
         true},
        {"icon keys gone", kBefore,
         "[DEFAULT]\r\nBASEURL=http://a/\r\n[InternetShortcut]\r\nURL=http://a/\r\n[InternetShortcut.W]\r\nURL=+ZYtB-",
         true},
        {"a final line end added",
         kBefore, kBefore + "\r\n", false},
        {"a blank line dropped", "[a]\r\nx=1\r\n\r\n[InternetShortcut]\r\nURL=u\r\n",
         "[a]\r\nx=1\r\n[InternetShortcut]\r\nURL=u\r\n", false},
        {"a final NUL dropped", "[InternetShortcut]\r\nURL=u\r\n\0"s,
         "[InternetShortcut]\r\nURL=u\r\nIconFile=x\r\n", false},
        {"an icon key written into another section", kBefore, kBefore + "\r\nIconFile=x\r\n", false},
        {"sections reordered", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "[b]\r\ny=2\r\n[a]\r\nx=1\r\n", false},
        {"blanks around an equals sign dropped", "[InternetShortcut]\r\nURL = u\r\n",
         "[InternetShortcut]\r\nURL=u\r\n", false},
        {"line ends of a bare LF made CR LF", "[InternetShortcut]\nURL=u\n", "[InternetShortcut]\r\nURL=u\r\n",
         false},
        {"an empty file given the section and the icon keys", "",
         "[InternetShortcut]\r\nIconFile=C:\\url.dll\r\nIconIndex=0\r\n", true},
        {"a file without the section given it at its end", "[DEFAULT]\r\nBASEURL=u\r\n",
         "[DEFAULT]\r\nBASEURL=u\r\n[InternetShortcut]\r\nIconFile=x\r\n", true},
        {"a new section with more than icon keys", "", "[InternetShortcut]\r\nIconFile=x\r\nURL=u\r\n", false},
        {"the section's own line changed", "[InternetShortcut]\r\nURL=u\r\n", "[internetshortcut]\r\nURL=u\r\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed expectation does not stop the loop, so the remaining cases still run, and the
        // trace tells which one failed.
        EXPECT_EQ(static_cast<bool>(OnlyIconKeysDiffer(c.before, c.after)), c.passes);
    }
}

TEST(ShortcutLines, ReadsAValueOfOneSection)
{
    EXPECT_EQ(SectionValue(kBefore, "InternetShortcut", "URL"), "http://a/");
    // Section and key names match in any letter case here, although the line check above refuses a
    // section line whose case changed.
    EXPECT_EQ(SectionValue(kBefore, "internetshortcut", "iconindex"), "1");
    // The section name has to match whole, and a last line without a line end still yields its
    // value.
    EXPECT_EQ(SectionValue(kBefore, "InternetShortcut.W", "URL"), "+ZYtB-");
    // A missing key gives no value, while a key with nothing after its equals sign gives an empty
    // one.
    EXPECT_EQ(SectionValue(kBefore, "InternetShortcut", "OriginalIcon"), std::nullopt);
    EXPECT_EQ(SectionValue("[InternetShortcut]\r\nOriginalIndex=\r\n", "InternetShortcut", "OriginalIndex"), "");
}

} // namespace

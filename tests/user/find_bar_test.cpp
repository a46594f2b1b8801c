// The find bar's two record forms: the text the host shows and reports is UTF-8; a wide record
// holds it as code points, a narrow one as Windows-1252 with '?' for what the code page lacks;
// both are cut to their buffer between whole characters, and WM_FINDREPLACE names the record.
#include <string>

#include "user_fixture.h"

namespace usertest {
namespace {

class FindBarTest : public UserTest {};

TEST_F(FindBarTest, AWideRecordTakesAnyScriptAndIsCutBetweenWholeCharacters) {
    HWND owner = makeWindow();
    char32_t buffer[6] = U"\u03B1\u03B2";  // room for five characters and the NUL
    FINDREPLACEW record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.Flags = FR_MATCHCASE;
    record.lpstrFindWhat = buffer;
    record.wFindWhatLen = 6;
    const HWND bar = FindTextW(&record);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(host.findBar.has_value());
    EXPECT_EQ(host.findBar->text, "\xCE\xB1\xCE\xB2");  // αβ as UTF-8
    EXPECT_TRUE(host.findBar->matchCase);

    struct Case {
        const char* what;
        std::string utf8;
        std::u32string stored;
    } cases[] = {
        {"Greek", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7", U"\u0395\u03BB\u03BB\u03B7"},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", U"\u65E5\u672C"},
        {"beyond the plane, cut at five", "\xF0\x9F\x98\x80" "abcdef", U"\U0001F600abcd"},
        {"a malformed byte is its code page character", "a\xE9z", U"a\u00E9z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        received.clear();
        user::findBarAction(bar, c.utf8, FR_EDITED | FR_FINDNEXT | FR_DOWN);
        drainQueue();
        EXPECT_EQ(std::u32string(buffer), c.stored);
        const std::vector<Received> posted = receivedOf(WM_FINDREPLACE);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].lParam, reinterpret_cast<LPARAM>(&record));
        EXPECT_EQ(record.Flags, FR_EDITED | FR_FINDNEXT | FR_DOWN);
    }
    EXPECT_TRUE(DestroyWindow(bar));
    EXPECT_FALSE(host.findBar.has_value());
    // A record without its size opens nothing.
    record.lStructSize = 0;
    EXPECT_EQ(FindTextW(&record), nullptr);
}

TEST_F(FindBarTest, ANarrowRecordKeepsItsCodePage) {
    HWND owner = makeWindow();
    char buffer[8] = "caf\xE9";
    FINDREPLACE record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.lpstrFindWhat = buffer;
    record.wFindWhatLen = 8;
    const HWND bar = FindText(&record);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(host.findBar->text, "caf\xC3\xA9");
    user::findBarAction(bar, "\xE2\x82\xAC \xCE\xB1 \xC3\xA9t\xC3\xA9s", FR_FINDNEXT);  // € α étés
    drainQueue();
    EXPECT_EQ(std::string(buffer), "\x80 ? \xE9t\xE9");  // seven characters and the NUL
    ASSERT_EQ(receivedOf(WM_FINDREPLACE).size(), 1u);
    EXPECT_EQ(receivedOf(WM_FINDREPLACE)[0].lParam, reinterpret_cast<LPARAM>(&record));
    DestroyWindow(bar);
}

}  // namespace
}  // namespace usertest

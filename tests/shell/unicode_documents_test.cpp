// Unicode documents through the shell: pasted text arrives as code points with its cap counted
// in UTF-8 bytes and cut between characters, the command line's encoding overrides detection
// for documents opened by name, and the demonstration text stays Windows-1252.
#include <gtest/gtest.h>

#include <string>

#include "shell/win_main.h"
#include "shell_fixture.h"
#include "store/text_container.h"
#include "textsrc/string_src.h"

namespace {

// Copies by the stored length rather than up to a terminator, and turns a null text pointer into
// an empty string so that callers can compare or join without a check.
std::u32string paragraphOf(const TextContainer& store, int p) {
    const ParagraphText paragraph = store.paragraphText(p, 0);
    return paragraph.text ? std::u32string(paragraph.text, std::size_t(paragraph.length)) : U"";
}

TEST_F(ShellTest, PastedTextArrivesAsUnicode) {
    start();
    // The bytes are UTF-8, with letters of two and three bytes. The line end after "next" closes
    // the second paragraph and does not open a third.
    host->clipboard = "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC\r\nnext\r\n";
    SendMessage(hwnd(), WM_COMMAND, 770, 0);
    EXPECT_TRUE(host->messageBoxes.empty());
    ASSERT_TRUE(window->view.store());
    const TextContainer& store = *window->view.store();
    ASSERT_EQ(store.count(), 2);
    EXPECT_EQ(paragraphOf(store, 0), U"Caf\u00E9 \u65E5\u672C \u20AC");
    EXPECT_EQ(store.encoding(), unicode::Encoding::Utf8);
}

TEST_F(ShellTest, ThePasteCapCountsUtf8BytesAndNeverCutsACharacter) {
    start();
    // Twice the cap makes sure that the paste has to be cut.
    std::string text;
    while (text.size() < 2 * kMaxStringSrcBytes) text += "\xC3\xA9";  // two bytes a letter
    host->clipboard = text;
    SendMessage(hwnd(), WM_COMMAND, 770, 0);
    ASSERT_TRUE(window->view.store());
    const TextContainer& store = *window->view.store();
    std::u32string all;
    // Joining the paragraphs keeps the check independent of how the store divides one long run of
    // text.
    for (int p = 0; p < store.count(); ++p) all += paragraphOf(store, p);
    EXPECT_EQ(all, std::u32string(kMaxStringSrcBytes / 2, U'\u00E9'))
        << "as many whole letters as the cap's bytes hold, nothing else";
    ASSERT_EQ(host->messageBoxes.size(), 1u) << "the user is told the paste was cut";
}

TEST_F(ShellTest, TheCommandLinesEncodingOverridesDetectionForFilesOpenedByName) {
    start();
    const std::string utf8 = writeDocument("utf8.txt", "Caf\xC3\xA9\r\n");
    // The length of 8 is needed because the text holds zero bytes; without it the string would end
    // after "h". Each character is two bytes, low byte first, with no byte order mark.
    const std::string utf16 = writeDocument("utf16.txt", std::string("h\0\xE9\0\r\0\n\0", 8));
    struct Case {
        unicode::EncodingChoice choice;
        const std::string& path;
        std::u32string first;
    };
    // The same UTF-8 file is read under three choices. As Windows-1252 its bytes C3 A9 become two
    // characters instead of one, which shows that the choice decides and not the content.
    const Case cases[] = {
        {unicode::EncodingChoice::Detect, utf8, U"Caf\u00E9"},
        {unicode::EncodingChoice::Windows1252, utf8, U"Caf\u00C3\u00A9"},
        {unicode::EncodingChoice::Utf16, utf16, U"h\u00E9"},
        {unicode::EncodingChoice::Utf8, utf8, U"Caf\u00E9"},
    };
    for (const Case& c : cases) {
        setDocumentEncoding(c.choice);
        ASSERT_EQ(window->openFileByName(c.path.c_str(), false), kNoProblem);
        EXPECT_EQ(paragraphOf(*window->view.store(), 0), c.first);
    }
    // Utf8 is set on purpose before the demonstration is loaded: the store must still report
    // Windows-1252.
    setDocumentEncoding(unicode::EncodingChoice::Utf8);
    SendMessage(hwnd(), WM_COMMAND, 103, 0);  // Help > Look at This!
    pump();
    EXPECT_EQ(window->view.store()->encoding(), unicode::Encoding::Windows1252)
        << "the demonstration text is not a document opened by name";
    // Returns to detection so that the forced choice does not outlast the test.
    setDocumentEncoding(unicode::EncodingChoice::Detect);
}

}  // namespace

// The Qt host's pure conversions: Windows-1252 text, file-system names shown in titles, key
// codes, and the Open dialog's filter pairs.
#include <gtest/gtest.h>

#include <QString>
#include <Qt>

#include "hosts/qt/dialogs.h"
#include "hosts/qt/key_map.h"
#include "hosts/qt/text_codec.h"

using namespace host::qt;

// Byte 0 is left out; the other 255 are covered, including the five codes such as 0x81 and 0x9D
// that Windows-1252 leaves unassigned. Those must survive the round trip too, so neither direction
// may turn them into a replacement character.
TEST(Windows1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(char(b));
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
}

TEST(Windows1252, ConvertsTheCodePageAndReplacesWhatItCannotHold) {
    struct Case {
        QString text;
        std::string bytes;
    };
    // The expected bytes are split as "\x80" "5" because a hex escape takes every hex digit after
    // it, so "\x805" would be read as one oversized character.
    const Case cases[] = {
        {QStringLiteral("plain"), "plain"},
        {QString::fromUtf8("caf\u00e9 \u20ac5 \u201cquoted\u201d \u2014"), "caf\xe9 \x80" "5 \x93quoted\x94 \x97"},
        {QString::fromUtf8("\u0416\u4e2d"), "??"},              // Cyrillic, CJK
        {QString::fromUtf8("a\U0001F600b"), "a?b"},             // one '?' for a surrogate pair
        {QStringLiteral("line\r\nnext"), "line\r\nnext"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toWindows1252(c.text), c.bytes) << c.text.toStdString();
    }
    // Bytes 0x80 to 0x9F are where Windows-1252 departs from Latin-1: 0x80 is the euro sign, not a
    // control character.
    EXPECT_EQ(fromWindows1252("\x80\x99\xe9"), QString::fromUtf8("\u20ac\u2122\u00e9"));
}

TEST(ProgramText, FileNamesInUtf8ShowAsTheyAreOtherTextAsWindows1252) {
    EXPECT_EQ(fromProgramText("Vellumix: /home/r\xc3\xa9mi/notes.txt"),
              QString::fromUtf8("Vellumix: /home/r\u00e9mi/notes.txt"));
    // A lone 0xE9 at the end is not valid UTF-8, so the whole text is read as Windows-1252. The
    // pair 0xC3 0xA9 above is valid and becomes a single é.
    EXPECT_EQ(fromProgramText("Caf\xe9"), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(fromProgramText("Vellumix (Pasted Text)"), QStringLiteral("Vellumix (Pasted Text)"));
}

TEST(KeyMap, QtKeysBecomeVirtualKeys) {
    struct Case {
        int qtKey;
        WPARAM vk;
    };
    // The mapping is many to one: Return and Enter share a code, as do Equal and Plus. Keys with
    // no counterpart, such as é or volume up, give 0.
    const Case cases[] = {
        {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_Up, VK_UP},
        {Qt::Key_Down, VK_DOWN},    {Qt::Key_Home, VK_HOME},     {Qt::Key_End, VK_END},
        {Qt::Key_Insert, VK_INSERT}, {Qt::Key_O, 'O'},           {Qt::Key_F, 'F'},
        {Qt::Key_7, '7'},           {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_F1, VK_F1},        {Qt::Key_F12, VK_F1 + 11},
        {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Eacute, 0},      {Qt::Key_VolumeUp, 0},
        {Qt::Key_Space, VK_SPACE},  {Qt::Key_F5, VK_F5},         {Qt::Key_Equal, VK_OEM_PLUS},
        {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_0, '0'},
    };
    for (const Case& c : cases) EXPECT_EQ(virtualKeyOf(c.qtKey), c.vk) << std::hex << c.qtKey;
}

TEST(FileFilters, PairsEndAtTheEmptyStringOrAtANameWithoutPatterns) {
    // The literal's own terminating zero follows the last written one, and together they form the
    // empty string that ends the list. The parser gets no length, so it depends on that ending.
    const char filter[] = "Document Files(*.DOC)\0*.doc\0Text Files(*.TXT)\0*.txt\0All Files(*.*)\0*.*\0";
    const std::vector<FileFilter> filters = parseFilterPairs(filter);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].name, "Document Files(*.DOC)");
    EXPECT_EQ(filters[0].patterns, "*.doc");
    EXPECT_EQ(filters[2].patterns, "*.*");

    EXPECT_TRUE(parseFilterPairs(nullptr).empty());
    EXPECT_TRUE(parseFilterPairs("").empty());
    // Here the name is followed directly by the empty string, so it has no patterns and yields no
    // filter.
    const char dangling[] = "Only a name\0";
    EXPECT_TRUE(parseFilterPairs(dangling).empty());
    EXPECT_EQ(fileTitleOf("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(fileTitleOf("c.txt"), "c.txt");
}

// The command lines of the viewer and the renderer: options, "--", the joined file name,
// file: URIs, and the refusals with their reasons.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/command_line/options.h"
#include "app/command_line/render_command_line.h"
#include "app/command_line/viewer_command_line.h"

namespace {

// argv for a parser: the program's name, then `words`.
class Argv {
public:
    // The pointers lead into the strings of words_, so words_ is filled first, in the initializer
    // list, and must not change afterwards. A copy of an Argv would still point into the strings
    // of the one it was copied from.
    explicit Argv(std::vector<std::string> words) : words_(std::move(words)) {
        pointers_.push_back("vellumix");
        for (const std::string& w : words_) pointers_.push_back(w.c_str());
    }
    // Counts the program's name too. No null pointer follows the last word, so a parser given this
    // argv has to stop at argc.
    int argc() const { return int(pointers_.size()); }
    const char* const* argv() const { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<const char*> pointers_;
};

// The Argv is gone once this returns, so the command has to hold its own copy of any text it took
// from the words.
ViewerCommand viewer(std::vector<std::string> words) {
    Argv a(std::move(words));
    return readViewerCommandLine(a.argc(), a.argv());
}

RenderCommand render(std::vector<std::string> words) {
    Argv a(std::move(words));
    return readRenderCommandLine(a.argc(), a.argv());
}

TEST(ViewerCommandLine, AnEncodingOverridesDetectionAndAnUnknownOneIsRefused) {
    struct Case {
        std::vector<std::string> words;
        ViewerAction action;
        // Empty when the words choose no encoding, and also in the rows that are refused.
        std::optional<unicode::EncodingChoice> encoding;
    };
    // Both spellings of the option are covered, with "=" and with the value as the next word, and
    // an upper-case name. An empty value and a missing one are refused like an unknown name; after
    // "--" the same text is a file name.
    const Case cases[] = {
        {{"notes.txt"}, ViewerAction::Run, std::nullopt},
        {{"--encoding=utf-8", "notes.txt"}, ViewerAction::Run, unicode::EncodingChoice::Utf8},
        {{"--encoding", "UTF-16", "notes.txt"}, ViewerAction::Run, unicode::EncodingChoice::Utf16},
        {{"--encoding=windows-1252"}, ViewerAction::Run, unicode::EncodingChoice::Windows1252},
        {{"--encoding=latin1", "notes.txt"}, ViewerAction::Refuse, std::nullopt},
        {{"--encoding=", "notes.txt"}, ViewerAction::Refuse, std::nullopt},
        {{"--encoding"}, ViewerAction::Refuse, std::nullopt},
        {{"--", "--encoding=utf-8"}, ViewerAction::Run, std::nullopt},
    };
    for (const Case& c : cases) {
        const ViewerCommand command = viewer(c.words);
        const std::string shown = ::testing::PrintToString(c.words);
        EXPECT_EQ(command.action, c.action) << shown;
        EXPECT_EQ(command.encoding, c.encoding) << shown;
    }
    const ViewerCommand refused = viewer({"--encoding=latin1"});
    EXPECT_NE(refused.message.find("unknown encoding 'latin1'"), std::string::npos)
        << refused.message;
    EXPECT_NE(viewer({"--help"}).message.find("--encoding=NAME"), std::string::npos);
    EXPECT_EQ(viewer({"--", "--encoding=utf-8"}).fileName, "--encoding=utf-8");

    // The renderer's style has a plain value where the viewer's command has an optional, so no
    // option reads as Detect here and as nullopt there.
    EXPECT_EQ(render({"doc.txt"}).style.encoding, unicode::EncodingChoice::Detect);
    EXPECT_EQ(render({"--encoding=utf-16", "doc.txt"}).style.encoding, unicode::EncodingChoice::Utf16);
    EXPECT_EQ(render({"--encoding", "windows-1252", "doc.txt"}).style.encoding,
              unicode::EncodingChoice::Windows1252);
    const RenderCommand bad = render({"--encoding=ascii", "doc.txt"});
    EXPECT_EQ(bad.action, RenderAction::Refuse);
    EXPECT_NE(bad.message.find("unknown encoding 'ascii'"), std::string::npos) << bad.message;
}

TEST(ViewerCommandLine, OptionsAndFileNames) {
    struct Case {
        std::vector<std::string> words;
        ViewerAction action;
        std::string fileName;
    };
    // Several words become one name joined by single blanks. In file: URIs the scheme may be in
    // capitals, the host may be empty or localhost, and %XX becomes one byte: %c3%a9 gives the two
    // bytes C3 A9. Another host, a relative path, a broken or cut-off escape and %00 are refused.
    const Case cases[] = {
        {{}, ViewerAction::Run, ""},
        {{"notes.txt"}, ViewerAction::Run, "notes.txt"},
        {{"my", "long", "notes.txt"}, ViewerAction::Run, "my long notes.txt"},
        {{"--", "--help"}, ViewerAction::Run, "--help"},
        {{"--", "-x", "y"}, ViewerAction::Run, "-x y"},
        {{"notes", "--help"}, ViewerAction::Run, "notes --help"},  // options end at the name
        {{"-"}, ViewerAction::Run, "-"},
        {{"--help"}, ViewerAction::ShowHelp, ""},
        {{"-h"}, ViewerAction::ShowHelp, ""},
        {{"--version"}, ViewerAction::ShowVersion, ""},
        {{"--version", "--", "x"}, ViewerAction::ShowVersion, ""},
        {{"--bogus"}, ViewerAction::Refuse, ""},
        {{"-q", "file"}, ViewerAction::Refuse, ""},
        {{"--help=yes"}, ViewerAction::Refuse, ""},
        {{"file:///tmp/a%20b.txt"}, ViewerAction::Run, "/tmp/a b.txt"},
        {{"file://localhost/tmp/x.txt"}, ViewerAction::Run, "/tmp/x.txt"},
        {{"FILE:///tmp/%c3%a9.txt"}, ViewerAction::Run, "/tmp/\xc3\xa9.txt"},
        {{"file://server/share/x.txt"}, ViewerAction::Refuse, ""},
        {{"file:///tmp/bad%zz"}, ViewerAction::Refuse, ""},
        {{"file:///tmp/cut%00.txt"}, ViewerAction::Refuse, ""},
        {{"file:///tmp/short%4"}, ViewerAction::Refuse, ""},
        {{"file:relative.txt"}, ViewerAction::Refuse, ""},
    };
    for (const Case& c : cases) {
        const ViewerCommand command = viewer(c.words);
        const std::string shown = ::testing::PrintToString(c.words);
        EXPECT_EQ(command.action, c.action) << shown;
        // The name is compared for Run alone, so the empty names in the other rows are
        // placeholders.
        if (c.action == ViewerAction::Run) {
            EXPECT_EQ(command.fileName, c.fileName) << shown;
        }
        if (c.action == ViewerAction::Refuse) {
            // One line on standard error, naming the program.
            EXPECT_EQ(command.message.rfind("vellumix: ", 0), 0u) << shown;
            // The first line break must be the last character, which rules out a second line. An
            // empty message, where both sides would be npos, already fails the prefix check above.
            EXPECT_EQ(command.message.find('\n'), command.message.size() - 1) << shown;
        }
    }
}

TEST(ViewerCommandLine, HelpAndVersionTexts) {
    EXPECT_EQ(viewer({"--version"}).message, "vellumix " + std::string(programVersion()) + "\n");
    const std::string version(programVersion());
    ASSERT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;  // X.Y.Z
    const std::string help = viewer({"--help"}).message;
    EXPECT_EQ(help.rfind("Usage: vellumix", 0), 0u);
    EXPECT_NE(help.find("--version"), std::string::npos);
    // The whole message is compared, so any change to its wording has to be made here too.
    EXPECT_EQ(viewer({"--nope"}).message,
              "vellumix: unknown option '--nope' (see 'vellumix --help')\n");
}

TEST(RenderCommandLine, ValuesAndDefaults) {
    // Mixes "--name value" with "--name=value", and hex digits of both cases. The "-" after -o is
    // taken as its value, not as an option or a second document.
    RenderCommand c = render({"--font", "DejaVu Sans", "--size=14", "--color", "#1A2b3C",
                              "--width", "320", "--height=200", "--page", "3", "-o", "-",
                              "doc.txt"});
    // Stops the test here with the parser's reason, since the fields of a refused command would
    // only add misleading failures.
    ASSERT_EQ(c.action, RenderAction::Render) << c.message;
    EXPECT_EQ(c.style.faceName, "DejaVu Sans");
    EXPECT_EQ(c.style.pointSize, 14);
    EXPECT_EQ(c.style.textColor, RGB(0x1A, 0x2B, 0x3C));
    EXPECT_EQ(c.style.widthPx, 320);
    EXPECT_EQ(c.style.heightPx, 200);
    EXPECT_EQ(c.page, 3);
    EXPECT_EQ(c.output, "-");
    EXPECT_EQ(c.document, "doc.txt");

    c = render({"/some/folder/doc.txt"});
    ASSERT_EQ(c.action, RenderAction::Render);
    // The name keeps its own extension and gains .png, so doc.txt and doc.md would not share an
    // output.
    EXPECT_EQ(c.output, "doc.txt.png");  // in the current folder, not beside the document
    EXPECT_EQ(c.page, 1);
    // Compared with a default PageStyle instead of a number, so a new default size needs no change
    // here.
    EXPECT_EQ(c.style.pointSize, PageStyle{}.pointSize);

    c = render({"-s", "128", "-o", "/tmp/t.png", "file:///tmp/a%20b.txt"});
    ASSERT_EQ(c.action, RenderAction::Render) << c.message;
    EXPECT_EQ(c.thumbnailPx, 128);
    EXPECT_EQ(c.document, "/tmp/a b.txt");
    // The short option also takes its value attached, without a blank.
    EXPECT_EQ(render({"-s128", "x"}).thumbnailPx, 128);
}

TEST(RenderCommandLine, Refusals) {
    // Two names are refused here, while the viewer joins them into one. The other rows are numbers
    // out of range (size 25, where 14 is accepted above), text after a number, malformed colors,
    // an empty font name, a missing value, an unknown option, and options that exclude each other,
    // such as --page with --all or -s with --width.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"a", "b"},
        {"--size", "1", "x"},
        {"--size", "25", "x"},
        {"--size", "10pt", "x"},
        {"--color", "red", "x"},
        {"--color", "12345", "x"},
        {"--width", "0", "x"},
        {"--height", "99999", "x"},
        {"--page", "0", "x"},
        {"--page", "2", "--all", "x"},
        {"--all", "-o", "-", "x"},
        {"-s", "8", "x"},
        {"-s", "64", "--width", "100", "x"},
        {"--font", "", "x"},
        {"--size"},
        {"--frobnicate", "x"},
    };
    for (const auto& words : wrong) {
        const RenderCommand c = render(words);
        EXPECT_EQ(c.action, RenderAction::Refuse) << ::testing::PrintToString(words);
        EXPECT_EQ(c.message.rfind("vellumix-render: ", 0), 0u) << c.message;
    }
}

TEST(RenderCommandLine, NumberedOutputs) {
    // The number goes before the extension of the last path component. A dot in a folder's name
    // (dir.v2) or at the start of the file's name (.hidden) begins no extension, so there the
    // number goes at the end.
    EXPECT_EQ(numberedOutput("out.png", 2), "out-2.png");
    EXPECT_EQ(numberedOutput("dir.v2/page", 1), "dir.v2/page-1");
    EXPECT_EQ(numberedOutput("/tmp/.hidden", 3), "/tmp/.hidden-3");
    EXPECT_EQ(numberedOutput("a.b/c.png", 10), "a.b/c-10.png");
}

}  // namespace

// Profile files: defaults, case-insensitive lookups, writes that change one key and keep the
// rest of the file byte for byte, and replacement by rename.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "support/test_support.h"

namespace {

// Checks the profile calls by comparing whole file contents, since a write must leave alone
// whatever it was not asked to change. Each test runs in a fresh fixture with its own settings
// folder, puts a file there or lets the first write create it, and then reads back through the API
// or straight from disk. Names without a directory resolve to that folder. Later steps in a test
// often build on the file left by earlier ones, so their order matters.
constexpr char kIni[] = "vellumix.ini";

class Profile : public ::testing::Test {
protected:
    std::string iniPath() const { return config.settingsDir() + "/" + kIni; }
    // The result of mkdir is ignored because the folder may already exist. A failed assertion
    // leaves only this helper, not the test that called it.
    void writeIni(const std::string& content) {
        ::mkdir(config.settingsDir().c_str(), 0700);
        ASSERT_TRUE(vxtest::writeFile(iniPath(), content));
    }
    // A test may claim a smaller buffer through size, but never more than the 256 bytes there are.
    // The length check holds for single values only; lists of names contain zero bytes and need a
    // direct call.
    std::string get(const char* section, const char* key, const char* fallback = "<none>",
                    DWORD size = 256) {
        char buffer[256];
        const DWORD copied = GetPrivateProfileString(section, key, fallback, buffer, size, kIni);
        EXPECT_EQ(copied, std::strlen(buffer));
        return buffer;
    }
    // Lists what a write left behind, so that a forgotten temporary file shows up beside the
    // settings file.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(config.settingsDir().c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(dir);
        }
        return names;
    }
    vxtest::ScopedConfigHome config;
};

TEST_F(Profile, SettingsFolderFollowsXdgConfigHome) {
    EXPECT_EQ(std::string(platform::settingsDirectory()), config.settingsDir() + "/");
}

TEST_F(Profile, MissingFileOrKeyGivesTheDefault) {
    EXPECT_EQ(get("Settings", "LastFont", "Times New Roman"), "Times New Roman");
    // A null default counts as an empty string.
    EXPECT_EQ(get("Settings", "LastFont", nullptr), "");
    EXPECT_EQ(GetPrivateProfileInt("Settings", "LastPointSize", 10, kIni), 10u);
    EXPECT_FALSE(vxtest::exists(config.settingsDir())) << "reading creates nothing";
    writeIni("[Settings]\nLastColor=1 2 3\n");
    EXPECT_EQ(get("Settings", "LastFont", "dflt"), "dflt");
    EXPECT_EQ(get("Files", "LastColor", "dflt"), "dflt") << "another section";
}

TEST_F(Profile, LookupsIgnoreCaseAndTrimBlanks) {
    // Blanks inside the brackets and around key and value are dropped, and the section appears
    // twice in different case, with its keys split between the two parts.
    writeIni("; comment=not a key\r\n"
             "key=before any section\r\n"
             "[ settings ]\r\n"
             "  lastfont =  Liberation Serif  \r\n"
             "LastColor=\r\n"
             "[Files]\r\n"
             "LastFile1=/home/a b/c=d.txt\r\n"
             "[SETTINGS]\r\n"
             "ShowSplashText=1\r\n");
    EXPECT_EQ(get("Settings", "LastFont"), "Liberation Serif");
    EXPECT_EQ(get("SETTINGS", "LASTFONT"), "Liberation Serif");
    EXPECT_EQ(get("Settings", "LastColor"), "") << "present but empty is not the default";
    // The line is split at its first '=', so later ones belong to the value.
    EXPECT_EQ(get("files", "lastfile1"), "/home/a b/c=d.txt") << "values are verbatim";
    EXPECT_EQ(get("Settings", "ShowSplashText"), "1") << "a section may appear twice";
    // A key above the first header belongs to no section, so no name can reach it.
    EXPECT_EQ(get("Settings", "key"), "<none>");
    EXPECT_EQ(get(";", "comment"), "<none>");
    // A size of 8 leaves room for 7 characters and the terminating zero.
    EXPECT_EQ(get("Settings", "LastFont", "", 8), "Liberat") << "size - 1 characters";
}

TEST_F(Profile, IntegerValues) {
    writeIni("[S]\na=12\nb= 7 \nc=abc\nd=-3\ne=\nf=42px\ng=99999999999\n");
    struct Case {
        const char* key;
        UINT value;
    };
    // The default passed below is 5, so a 5 here means no number was found: letters, an empty
    // value or a missing key. A negative number gives 0, "42px" stops at the first letter, and
    // 99999999999 is held at the largest int.
    const Case cases[] = {{"a", 12}, {"b", 7},  {"c", 5},          {"d", 0},
                          {"e", 5},  {"f", 42}, {"g", 2147483647u}, {"missing", 5}};
    for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("S", c.key, 5, kIni), c.value) << c.key;
}

TEST_F(Profile, FirstWriteCreatesFolderAndFile) {
    ASSERT_TRUE(WritePrivateProfileString("Settings", "LastFont", "Liberation Sans", kIni));
    EXPECT_EQ(vxtest::readFile(iniPath()), "[Settings]\nLastFont=Liberation Sans\n");
    // A new section goes to the end behind a blank line, while the next write goes back into the
    // first section, ahead of that blank line.
    ASSERT_TRUE(WritePrivateProfileString("Files", "LastFile1", "/tmp/x.txt", kIni));
    ASSERT_TRUE(WritePrivateProfileString("Settings", "LastPointSize", "12", kIni));
    EXPECT_EQ(vxtest::readFile(iniPath()),
              "[Settings]\nLastFont=Liberation Sans\nLastPointSize=12\n\n"
              "[Files]\nLastFile1=/tmp/x.txt\n");
}

TEST_F(Profile, WriteChangesOneKeyAndKeepsEverythingElse) {
    const std::string before =
        "; Vellumix settings\n"
        "[Settings]\n"
        "LastFont=Liberation Serif\n"
        "# not a comment for us, just a line\n"
        "lastpointsize = 10\n"
        "\n"
        "[Files]\n"
        "LastFile1=/a.txt\n"
        "LastFile2=/b.txt";  // no final newline
    writeIni(before);
    ASSERT_TRUE(WritePrivateProfileString("SETTINGS", "LastPointSize", "14", kIni));
    std::string expected = before;
    // The line keeps the file's spelling of the key, not the caller's, but loses the blanks around
    // '='. The replaced text is 18 characters long.
    expected.replace(expected.find("lastpointsize = 10"), 18, "lastpointsize=14");
    EXPECT_EQ(vxtest::readFile(iniPath()), expected);

    ASSERT_TRUE(WritePrivateProfileString("Settings", "LastColor", "255 0 0", kIni));
    // Skipping the 17 characters of the changed line, newline included, puts the new key right
    // after it and before the blank line.
    expected.insert(expected.find("lastpointsize=14\n") + 17, "LastColor=255 0 0\n");
    EXPECT_EQ(vxtest::readFile(iniPath()), expected);

    // An empty string stores an empty value; only a null one deletes the key. This key is also the
    // last line, which has no newline.
    ASSERT_TRUE(WritePrivateProfileString("Files", "LastFile2", "", kIni));
    EXPECT_EQ(get("Files", "LastFile2"), "");
    EXPECT_EQ(get("Files", "LastFile1"), "/a.txt");
}

// A key added to a section goes after its last key: the comment and blank line that lead into
// the next section stay with that section.
TEST_F(Profile, AnAddedKeyGoesBeforeTheCommentsThatLeadIntoTheNextSection) {
    writeIni("[Settings]\nLastFont=A\n; about the size\nLastPointSize=12\n\n; recent files\n"
             "[Files]\nLastFile1=/a.txt\n; the end\n");
    ASSERT_TRUE(WritePrivateProfileString("Settings", "LastColor", "1 2 3", kIni));
    ASSERT_TRUE(WritePrivateProfileString("Files", "LastFile2", "/b.txt", kIni));
    EXPECT_EQ(vxtest::readFile(iniPath()),
              "[Settings]\nLastFont=A\n; about the size\nLastPointSize=12\nLastColor=1 2 3\n\n"
              "; recent files\n[Files]\nLastFile1=/a.txt\nLastFile2=/b.txt\n; the end\n");
}

// A settings file kept as a link (into a folder of dotfiles, say) stays a link: the write goes
// to the file it names, through a chain of links and relative targets, and leaves no temporary
// file in either folder.
TEST_F(Profile, ASettingsFileThatIsALinkIsWrittenThroughToItsTarget) {
    vxtest::TempDir dotfiles;
    ::mkdir(config.settingsDir().c_str(), 0700);
    const std::string target = dotfiles.file("vellumix.ini");
    ASSERT_TRUE(vxtest::writeFile(target, "[Settings]\nLastFont=A\n"));
    // Gives the target a mode of its own, so the later check can tell whether the replacing file
    // took it over.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string middle = dotfiles.file("current.ini");
    ASSERT_EQ(::symlink("vellumix.ini", middle.c_str()), 0);  // relative to its own folder
    // The chain now runs from the settings file to current.ini and on to the target. The second
    // link is relative and must be resolved against the folder it lies in, not the settings
    // folder.
    ASSERT_EQ(::symlink(middle.c_str(), iniPath().c_str()), 0);

    ASSERT_TRUE(WritePrivateProfileString("Settings", "LastFont", "B", kIni));
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it and hide that a plain file had
    // taken its place.
    ASSERT_EQ(::lstat(iniPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::lstat(middle.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(vxtest::readFile(target), "[Settings]\nLastFont=B\n");
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(get("Settings", "LastFont"), "B");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{kIni});
    EXPECT_EQ(vxtest::readFile(dotfiles.file("current.ini")), "[Settings]\nLastFont=B\n");

    // A link whose target is not there yet makes that file; a loop of links is refused.
    ASSERT_EQ(::unlink(target.c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("Settings", "LastFont", "C", kIni));
    EXPECT_EQ(vxtest::readFile(target), "[Settings]\nLastFont=C\n");
    ASSERT_EQ(::unlink(target.c_str()), 0);
    // The target now points back at the middle link, so following the chain never reaches a file.
    ASSERT_EQ(::symlink(middle.c_str(), target.c_str()), 0);
    EXPECT_FALSE(WritePrivateProfileString("Settings", "LastFont", "D", kIni));
    ASSERT_EQ(::lstat(iniPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(Profile, WriteKeepsCrLfLineEnds) {
    writeIni("[Settings]\r\nLastFont=A\r\n");
    ASSERT_TRUE(WritePrivateProfileString("Settings", "LastFont", "B", kIni));
    // The added section, with the blank line before it, takes the line ends the file already uses.
    ASSERT_TRUE(WritePrivateProfileString("SkipPast", "StrToSkipPast", "END", kIni));
    EXPECT_EQ(vxtest::readFile(iniPath()),
              "[Settings]\r\nLastFont=B\r\n\r\n[SkipPast]\r\nStrToSkipPast=END\r\n");
}

TEST_F(Profile, DeletesAKeyOrASection) {
    writeIni("[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nx=4\n");
    // Both parts of the section lose the key, x=1 and x=4 alike, though the second is headed [a].
    // Its header stays even with nothing under it; deleting the whole section then removes both
    // parts with their headers.
    ASSERT_TRUE(WritePrivateProfileString("a", "X", nullptr, kIni));
    EXPECT_EQ(vxtest::readFile(iniPath()), "[A]\ny=2\n[B]\nz=3\n[a]\n");
    ASSERT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, kIni));
    EXPECT_EQ(vxtest::readFile(iniPath()), "[B]\nz=3\n");
}

TEST_F(Profile, FileIsReplacedByRenameNeverRewrittenInPlace) {
    writeIni("[Settings]\nLastFont=Old\n");
    // A reader holding the old file open keeps seeing the old, whole content: the new file
    // was written beside it and renamed over it.
    const int reader = ::open(iniPath().c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(WritePrivateProfileString("Settings", "LastFont", "New", kIni));
    char old[64] = {};
    // One byte is held back so that the zeroed buffer stays terminated for the string comparison.
    ASSERT_GT(::pread(reader, old, sizeof old - 1, 0), 0);
    EXPECT_STREQ(old, "[Settings]\nLastFont=Old\n");
    ::close(reader);
    EXPECT_EQ(get("Settings", "LastFont"), "New");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{kIni}) << "no temporary file left";
}

TEST_F(Profile, TextsThatWouldBreakTheFileAreRefused) {
    writeIni("[Settings]\nLastFont=A\n");
    // Written as given, this value would start a second [Settings] section and change a key the
    // call never named.
    EXPECT_FALSE(WritePrivateProfileString("Files", "LastFile1", "a\n[Settings]\nLastFont=B", kIni));
    EXPECT_FALSE(WritePrivateProfileString("Files", "LastFile1", "a\rb", kIni));
    // Lines split at the first '=', so this key would read back as "Last".
    EXPECT_FALSE(WritePrivateProfileString("Files", "Last=File", "x", kIni));
    EXPECT_FALSE(WritePrivateProfileString("Fi]les", "LastFile1", "x", kIni));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "LastFile1", "x", kIni));
    EXPECT_FALSE(WritePrivateProfileString("Files", "", "x", kIni));
    // Keys are written trimmed: behind blanks a '[' would open a section, a ';' a comment.
    EXPECT_FALSE(WritePrivateProfileString("Files", "\t[Settings]", "x", kIni));
    EXPECT_FALSE(WritePrivateProfileString("Files", "  ;LastFile1", "x", kIni));
    // One comparison at the end covers all the refusals: none of them may have touched the file.
    EXPECT_EQ(vxtest::readFile(iniPath()), "[Settings]\nLastFont=A\n");
}

TEST_F(Profile, SomethingOtherThanAFileInItsPlaceIsLeftAlone) {
    ::mkdir(config.settingsDir().c_str(), 0700);
    // A folder under the file's name reads as a missing file, and a write must fail without
    // replacing it.
    ASSERT_EQ(::mkdir(iniPath().c_str(), 0700), 0);
    EXPECT_EQ(get("Settings", "LastFont", "dflt"), "dflt");
    EXPECT_FALSE(WritePrivateProfileString("Settings", "LastFont", "x", kIni));
    ::rmdir(iniPath().c_str());
    ASSERT_EQ(::mkfifo(iniPath().c_str(), 0600), 0);
    EXPECT_EQ(get("Settings", "LastFont", "dflt"), "dflt") << "a FIFO must not block the read";
    EXPECT_FALSE(WritePrivateProfileString("Settings", "LastFont", "x", kIni));
}

TEST_F(Profile, NamesWithADirectoryAreUsedAsGiven) {
    vxtest::TempDir other;
    // A name that contains a slash bypasses the settings folder, which the last check shows was
    // not even created.
    const std::string path = other.file("sub/own.ini");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", path.c_str()));
    EXPECT_EQ(vxtest::readFile(path), "[S]\nk=v\n");
    EXPECT_FALSE(vxtest::exists(config.settingsDir()));
}

TEST_F(Profile, ListsSectionsAndKeysWhenNoneIsNamed) {
    writeIni("[A]\nx=1\ny=2\n[B]\n");
    char buffer[32];
    const DWORD sections = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, kIni);
    // Each name ends in a zero and one more zero closes the list. The returned count leaves out
    // that last one: "A" and "B" give 4, so 4 + 1 = 5 bytes are compared.
    EXPECT_EQ(std::string(buffer, sections + 1), std::string("A\0B\0\0", 5));
    const DWORD keys = GetPrivateProfileString("a", nullptr, "", buffer, sizeof buffer, kIni);
    EXPECT_EQ(std::string(buffer, keys + 1), std::string("x\0y\0\0", 5));
}

}  // namespace

// The program's command line: an --encoding= option that names no encoding is refused before
// any window opens, with a message that lists the names it takes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#if defined(VX_PROGRAM_PATH)

namespace {

// Runs the program with `arguments`; its exit code and what it printed.
int runProgram(const std::string& arguments, std::string& output) {
    const std::string command =
        std::string("QT_QPA_PLATFORM=offscreen '") + VX_PROGRAM_PATH + "' " + arguments + " 2>&1";
    std::FILE* program = ::popen(command.c_str(), "r");
    if (!program) return -1;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, program)) output += chunk;
    const int status = ::pclose(program);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, AnUnknownEncodingIsRefusedWithTheNamesItTakes) {
    for (const char* bad : {"--encoding=latin1", "--encoding=", "--encoding=utf8"}) {
        std::string output;
        EXPECT_EQ(runProgram(std::string(bad) + " some-file.txt", output), 2) << bad;
        EXPECT_NE(output.find("unknown encoding"), std::string::npos) << output;
        EXPECT_NE(output.find("utf-8, utf-16 or windows-1252"), std::string::npos) << output;
    }
}

}  // namespace

#endif

// The process entry: starts the desktop host, makes the program's instance with its
// resources, and hands the whole command-line tail to WinMain.
#include <string>

#include "hosts/qt/qt_host.h"
#include "platform/kernel.h"
#include "resources/resources.h"
#include "shell/win_main.h"

namespace {

// The arguments after the program's name joined by single spaces: the program takes the whole
// tail as one file name and splits nothing itself.
std::string commandLineTail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer build run by hand (outside the test command, which names its own suppression
// file) must not fail on the caches that the desktop's libraries keep for the life of the
// process. Only third-party libraries are listed; the program's own code never is.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n"
           "leak:libQt6Core.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Widgets.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libdbus-1.so\n";
}
// The list above is expected; a clean run prints nothing about it.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

int main(int argc, char** argv) {
    // Every argument belongs to the file name, so Qt sees none of them (it would take words
    // such as "-reverse" or "-style" for its own options); Qt is set up through its
    // environment variables instead (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...).
    const std::string tail = commandLineTail(argc, argv);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    host::QtHost desktop(qtArgc, qtArgv);
    const auto resources = programResources();
    HINSTANCE instance = platform::createInstance(resources.data(), resources.size());
    const int exitCode = WinMain(instance, nullptr, tail.c_str(), SW_SHOWNORMAL);
    platform::destroyInstance(instance);
    return exitCode;
}

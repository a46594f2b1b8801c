// The viewer's process entry: reads the command line (help and version need no display),
// starts the desktop host, makes the program's instance with its resources and hands the file
// name to WinMain.
#include <cstdio>
#include <string>

#include "app/command_line/viewer_command_line.h"
#include "hosts/qt/qt_host.h"
#include "platform/kernel.h"
#include "resources/resources.h"
#include "shell/win_main.h"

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
    const ViewerCommand command = readViewerCommandLine(argc, argv);
    switch (command.action) {
        case ViewerAction::ShowHelp:
        case ViewerAction::ShowVersion:
            std::fputs(command.message.c_str(), stdout);
            return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
        case ViewerAction::Refuse:
            std::fputs(command.message.c_str(), stderr);
            return kExitUsage;
        case ViewerAction::Run: break;
    }

    // Qt sees none of the arguments (it would take words such as "-reverse" or "-style" for
    // its own options); Qt is set up through its environment variables instead
    // (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    host::QtHost desktop(qtArgc, qtArgv);
    if (command.encoding) setDocumentEncoding(*command.encoding);
    const auto resources = programResources();
    HINSTANCE instance = platform::createInstance(resources.data(), resources.size());
    const int exitCode = WinMain(instance, nullptr, command.fileName.c_str(), SW_SHOWNORMAL);
    platform::destroyInstance(instance);
    return exitCode;
}

// Start-up timing: the clock starts with the program's own static initialisation (the
// dynamic loader's work is over by then), and the report goes out once the host has shown
// the first frame that holds a page of the document.
#include "shell/first_paint.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/user.h"

namespace {

constexpr char kExitVariable[] = "VELLUMIX_EXIT_AFTER_FIRST_PAINT";
constexpr char kExitValue[] = "1";

using Clock = std::chrono::steady_clock;
// Initialised before any other object of the program, so that it stands for the start.
__attribute__((init_priority(101))) const Clock::time_point g_processStart = Clock::now();

bool g_presented = false;  // the first page has been seen on the screen

bool exitRequested() {
    const char* value = std::getenv(kExitVariable);
    return value != nullptr && std::strcmp(value, kExitValue) == 0;
}

void reportAndExit(HWND) {
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(Clock::now() - g_processStart).count();
    std::fprintf(stderr, "first-paint-ms %.2f\n", elapsedMs);
    std::fflush(stderr);
    // The measurement is over: nothing of the run is saved by tearing it down.
    std::_Exit(EXIT_SUCCESS);
}

// The host's notice of a shown frame, wanted only until the first page is seen.
void firstPagePresented(HWND hwnd) {
    if (exitRequested()) reportAndExit(hwnd);
    g_presented = true;
    platform::setPresentedHook(nullptr);
    PostMessage(hwnd, kFirstPagePresented, 0, 0);
}

}  // namespace

void documentPageDrawn(HWND) {
    if (!g_presented) platform::setPresentedHook(firstPagePresented);
}

// Runs the whole program on the Qt host inside a test: the test again in a fresh process of
// this binary (the program keeps process-wide state), a script of steps driven from the Qt
// event loop while the program's message loop waits, and the program itself as its entry runs it.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <deque>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "hosts/qt/host_window.h"
#include "hosts/qt/qt_host.h"
#include "platform/win.h"
#include "resources/resources.h"
#include "shell/win_main.h"

namespace qttest {

constexpr int kChildTimeoutS = 120;
constexpr int kScriptTimeoutMs = 60000;
constexpr int kStepPollMs = 20;
constexpr int kChildPollUs = 100000;

// Runs the current test again in a child process (marked by the environment variable
// `childFlag`, with `extraEnv` — "NAME=value" — set there too) and expects it to pass.
// Returns true in the child, where the caller then runs the test's body.
inline bool runsInChild(const char* childFlag, const char* extraEnv = nullptr) {
    if (std::getenv(childFlag)) return true;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    const pid_t child = fork();
    if (child == 0) {
        setenv(childFlag, "1", 1);
        if (extraEnv) putenv(const_cast<char*>(extraEnv));
        char self[] = "/proc/self/exe";
        char* args[] = {self, const_cast<char*>(filter.c_str()), nullptr};
        execv(self, args);
        _exit(127);
    }
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < kChildTimeoutS * 1000000 / kChildPollUs && !ended; ++waited) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) usleep(kChildPollUs);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the program did not end within " << kChildTimeoutS << " s";
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the program's run failed (see its output above)";
    return false;
}

// The program's visible main window, or null.
inline host::qt::HostWindow* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<host::qt::HostWindow*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

inline void closeMainWindow() {
    if (host::qt::HostWindow* window = mainWindow()) window->close();
}

// A sequence of steps, each run once its condition holds, driven from the Qt event loop while
// the program's message loop waits. Past its deadline it fails and closes what is open, so
// the program always ends.
class Script {
public:
    void then(std::function<bool()> ready, std::function<void()> action) {
        steps_.push_back({std::move(ready), std::move(action)});
    }
    void start() {
        clock_.start();
        timer_.setInterval(kStepPollMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    bool finished() const { return steps_.empty(); }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> action;
    };
    void poll() {
        if (steps_.empty()) {
            timer_.stop();
            return;
        }
        if (clock_.elapsed() > kScriptTimeoutMs) {
            timer_.stop();
            ADD_FAILURE() << "the script stopped with " << steps_.size() << " steps left";
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("vx-window")) w->close();
            return;
        }
        if (!steps_.front().ready()) return;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step.action();
    }
    std::deque<Step> steps_;
    QTimer timer_;
    QElapsedTimer clock_;
};

// Runs the program as the process entry does, with the command-line tail given, the script
// started once the Qt host is up. Returns the program's exit code.
inline int runProgram(const std::string& tail, Script& script) {
    static int argc = 1;
    static char arg0[] = "vellumix";
    static char* argv[] = {arg0, nullptr};
    host::QtHost desktop(argc, argv);
    const auto resources = programResources();
    HINSTANCE instance = platform::createInstance(resources.data(), resources.size());
    script.start();
    const int code = WinMain(instance, nullptr, tail.c_str(), SW_SHOWNORMAL);
    platform::destroyInstance(instance);
    return code;
}

}  // namespace qttest

// The start-up peers' common clock and exit, kept the same as the viewer's own: the clock
// starts with the program's static initialisation, and the report goes out from the event
// loop once the paint pass that drew the watched widget is over.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace peer {

using Clock = std::chrono::steady_clock;

// Watches one widget; after its first paint event the frame is finished on the next turn of
// the event loop, and the program prints "first-paint-ms <ms>" on standard error and ends.
class FirstFrameWatch : public QObject {
public:
    // start: the program's first static initialisation.
    FirstFrameWatch(QWidget* watched, Clock::time_point start) : start_(start) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [start = start_] {
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                std::fprintf(stderr, "first-paint-ms %.2f\n", ms);
                std::fflush(stderr);
                std::_Exit(EXIT_SUCCESS);
            });
        }
        return false;
    }

private:
    Clock::time_point start_;
    bool seen_ = false;
};

}  // namespace peer

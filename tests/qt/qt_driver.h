// Drives the Qt host's modal windows from a test: a step runs inside the modal loop as soon as
// a window of the wanted kind is the active modal one. Grabs and colour counts of widgets.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <set>
#include <typeinfo>
#include <gtest/gtest.h>

namespace qttest {

constexpr int kModalTimeoutMs = 15000;
constexpr int kPollMs = 10;

// Runs `step` once a modal widget of type T is showing. If none shows within the timeout the
// test fails and whatever modal widget there is gets closed, so the test never hangs.
template <class T>
void whenModal(std::function<void(T*)> step, int timeoutMs = kModalTimeoutMs) {
    auto* timer = new QTimer();
    auto* clock = new QElapsedTimer();
    clock->start();
    timer->setInterval(kPollMs);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, step, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (T* wanted = dynamic_cast<T*>(modal); wanted && wanted->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            QPointer<QWidget> watched(wanted);
            step(wanted);
            // A step that failed half-way must not leave the test waiting for ever.
            QTimer::singleShot(timeoutMs, [watched] {
                if (watched && watched->isVisible() && QApplication::activeModalWidget() == watched) {
                    ADD_FAILURE() << "a modal window stayed open after its step";
                    watched->close();
                    if (auto* dialog = qobject_cast<QDialog*>(watched.data())) dialog->reject();
                }
            });
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal " << typeid(T).name() << " appeared";
            if (modal) modal->close();
        }
    });
    timer->start();
}

// Processes events until `done` holds or the time runs out; returns `done()`.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = kModalTimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    }
    return true;
}

// The distinct colours of a widget's rendering.
inline std::set<QRgb> coloursOf(QWidget* widget) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) colours.insert(row[x] | 0xFF000000u);
    }
    return colours;
}

}  // namespace qttest

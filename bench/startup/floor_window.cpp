// The start-up floor: the least a Qt program with the viewer's frame does before its first
// frame — a main window with a menu bar of four menus and a widget that paints one line of
// text — timed like the viewer. Usage: floor_window [FILE] (the file is ignored).
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

#include "bench/startup/first_frame.h"

namespace {

// Initialised before any other object of the program, so that it stands for the start.
__attribute__((init_priority(101))) const peer::Clock::time_point g_start = peer::Clock::now();
constexpr int kWindowWidthPx = 800;
constexpr int kWindowHeightPx = 600;
constexpr int kTextBaselinePx = 20;

class OneLine : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawText(4, kTextBaselinePx, QStringLiteral("Most of what we read today arrives on a screen."));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* title : {"&File", "&Edit", "&View", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title));
    auto* line = new OneLine;
    window.setCentralWidget(line);
    window.resize(kWindowWidthPx, kWindowHeightPx);
    peer::FirstFrameWatch watch(line, g_start);
    window.show();
    return app.exec();
}

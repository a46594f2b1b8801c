// The start-up peer: a plain-text editor widget of the Qt toolkit showing a whole document in an
// 800 x 600 window, timed to its first painted frame. Usage: plain_text_peer FILE.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

#include "bench/startup/first_frame.h"

namespace {
// Initialised before any other object of the program, so that it stands for the start.
__attribute__((init_priority(101))) const peer::Clock::time_point g_start = peer::Clock::now();
constexpr int kWindowWidthPx = 800;
constexpr int kWindowHeightPx = 600;
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    // The viewer reads Windows-1252; Latin-1 is the toolkit's nearest one-step decoding.
    const QString text = QString::fromLatin1(file.readAll());
    QPlainTextEdit editor;
    editor.setReadOnly(true);
    editor.resize(kWindowWidthPx, kWindowHeightPx);
    editor.setPlainText(text);
    peer::FirstFrameWatch watch(editor.viewport(), g_start);
    editor.show();
    return app.exec();
}

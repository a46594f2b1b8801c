// QPlainTextEdit's first page and peak-memory measurement for the benchmarks' Qt anchor.
#include "qt_anchor.h"

#include <QFile>
#include <QFont>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstring>

namespace bench {

bool qtFirstPage(const std::string& path, const char* face, int points, QImage& page) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    QPlainTextEdit edit;
    edit.resize(page.width(), page.height());
    QFont font(QString::fromLatin1(face));
    font.setPointSize(points);
    edit.setFont(font);
    edit.setPlainText(text);
    edit.show();
    edit.render(&page);
    return true;
}

double childPeakKiB(const char* self, const char* kind, const std::string& path) {
    // The paths are the benchmark's own (its program and the documents it wrote).
    const std::string command =
        std::string("'") + self + "' --peak=" + kind + " '" + path + "' 2>/dev/null";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1;
    double peak = -1;
    if (std::fscanf(child, "%lf", &peak) != 1) peak = -1;
    if (::pclose(child) != 0) return -1;
    return peak;
}

double ownPeakKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    double peak = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %lf", &peak) == 1) break;
    }
    std::fclose(status);
    return peak;
}

int runPeakChild(int argc, char** argv, const char* face, int points, int pageWidthPx,
                 int pageHeightPx, const std::function<bool(const char* path)>& ownFirstPage) {
    constexpr const char* kPeakFlag = "--peak=";
    if (argc != 3 || std::strncmp(argv[1], kPeakFlag, std::strlen(kPeakFlag)) != 0) return -1;
    bool ok = false;
    if (std::strcmp(argv[1] + std::strlen(kPeakFlag), "qt") == 0) {
        QImage page(pageWidthPx, pageHeightPx, QImage::Format_ARGB32);
        ok = qtFirstPage(argv[2], face, points, page);
    } else {
        ok = ownFirstPage(argv[2]);
    }
    std::printf("%.0f\n", ownPeakKiB());
    return ok ? 0 : 1;
}

}  // namespace bench

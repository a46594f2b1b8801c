// QPlainTextEdit's first page and peak-memory measurement for the benchmarks' Qt anchor.
#include "qt_anchor.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

constexpr const char* kPeakFlag = "--peak=";
constexpr const char* kQtKind = "qt";

// The benchmark program's own path, for the children of measurePeakMemory.
const char*& selfPath() {
    static const char* path = nullptr;
    return path;
}

// A QPlainTextEdit of image's size with the UTF-8 file's text in face at points, its first
// page painted into image; false when the file cannot be read.
bool qtFirstPage(const std::string& path, const char* face, int points, QImage& image) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    QPlainTextEdit edit;
    edit.resize(image.width(), image.height());
    QFont font(QString::fromLatin1(face));
    font.setPointSize(points);
    edit.setFont(font);
    edit.setPlainText(text);
    edit.show();
    edit.render(&image);
    return true;
}

// The peak resident memory, in KiB, of `self --peak=kind path` (the child prints its own
// high-water mark: a spawned child's rusage would start from ours), or -1 when it failed.
double childPeakKiB(const char* self, const char* kind, const std::string& path) {
    // The paths are the benchmark's own (its program and the documents it wrote).
    const std::string command =
        std::string("'") + self + "' " + kPeakFlag + kind + " '" + path + "' 2>/dev/null";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1;
    double peak = -1;
    if (std::fscanf(child, "%lf", &peak) != 1) peak = -1;
    if (::pclose(child) != 0) return -1;
    return peak;
}

// This process's own peak resident memory in KiB (VmHWM), or -1.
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

// The child's side of childPeakKiB; -1 when argv is not `self --peak=KIND FILE`.
int runPeakChild(int argc, char** argv, const AnchorPage& page,
                 const std::function<bool(const char* path)>& ownFirstPage) {
    if (argc != 3 || std::strncmp(argv[1], kPeakFlag, std::strlen(kPeakFlag)) != 0) return -1;
    bool ok = false;
    if (std::strcmp(argv[1] + std::strlen(kPeakFlag), kQtKind) == 0) {
        QImage image(page.widthPx, page.heightPx, QImage::Format_ARGB32);
        ok = qtFirstPage(argv[2], page.face, page.points, image);
    } else {
        ok = ownFirstPage(argv[2]);
    }
    std::printf("%.0f\n", ownPeakKiB());
    return ok ? 0 : 1;
}

}  // namespace

void timeQtFirstPage(benchmark::State& state, const std::string& path, const AnchorPage& page) {
    QImage image(page.widthPx, page.heightPx, QImage::Format_ARGB32);
    for (auto _ : state) {
        if (!qtFirstPage(path, page.face, page.points, image)) state.SkipWithError("no file");
    }
}

void measurePeakMemory(benchmark::State& state, const char* kind, const std::string& path) {
    double peak = 0;
    for (auto _ : state) peak = childPeakKiB(selfPath(), kind, path);
    if (peak < 0) state.SkipWithError("child failed");
    state.counters["peakKiB"] = peak;
}

int runBesideQt(int argc, char** argv, const AnchorPage& page,
                const std::function<bool(const char* path)>& ownFirstPage) {
    selfPath() = argv[0];
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const int peakChild = runPeakChild(argc, argv, page, ownFirstPage);
    if (peakChild >= 0) return peakChild;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench

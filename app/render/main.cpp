// vellumix-render's process entry: reads the command line, installs the headless host (no
// display is needed) and writes the pages asked for as PNG files.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/command_line/render_command_line.h"
#include "app/render/page_renderer.h"
#include "app/render/png_output.h"
#include "hosts/headless/headless_host.h"

namespace {

constexpr const char kProgramName[] = "vellumix-render";
// A thumbnail's page is twice its size, three quarters as wide as high, and is halved once:
// the type keeps the viewer's look at half its size.
constexpr int kThumbnailReductions = 1;
constexpr int kThumbnailPageScale = 2;
constexpr int kPageAspectNumerator = 3;
constexpr int kPageAspectDenominator = 4;

// Whether `output` names the document itself (through another name or a link): writing the
// picture there would destroy the text.
bool sameFile(const std::string& output, const std::string& document) {
    struct stat out {}, doc {};
    if (output == "-" || stat(output.c_str(), &out) != 0 || stat(document.c_str(), &doc) != 0)
        return false;
    return out.st_dev == doc.st_dev && out.st_ino == doc.st_ino;
}

int fail(const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, reason.c_str());
    return kExitFailure;
}

// The problems the engine and the store reported on their own (as message boxes on a screen)
// go to standard error.
void passOnReports(host::HeadlessHost& screen) {
    for (const auto& box : screen.messageBoxes)
        std::fprintf(stderr, "%s: %s\n", kProgramName, box.text.c_str());
    screen.messageBoxes.clear();
}

int renderDocument(RenderCommand command) {
    host::HeadlessHost screen;
    if (command.thumbnailPx) {
        command.style.heightPx = *command.thumbnailPx * kThumbnailPageScale;
        command.style.widthPx =
            command.style.heightPx * kPageAspectNumerator / kPageAspectDenominator;
    }
    PageRenderer renderer;
    const ErrorCode opened = renderer.open(command.style, command.document.c_str());
    passOnReports(screen);
    if (opened != kNoProblem)
        return fail("cannot render '" + command.document + "': " + errorName(opened));

    const int lastPage = command.allPages ? -1 : command.page;
    for (int page = 1;; ++page) {
        if (command.allPages || page == lastPage) {
            PagePicture picture;
            if (ErrorCode code = renderer.render(picture); code != kNoProblem) {
                passOnReports(screen);
                return fail("cannot draw page " + std::to_string(page) + ": " + errorName(code));
            }
            if (command.thumbnailPx) picture = halved(picture, kThumbnailReductions);
            const std::string out =
                command.allPages ? numberedOutput(command.output, page) : command.output;
            if (sameFile(out, command.document))
                return fail("'" + out + "' is the document itself: it stays as it is");
            if (std::string reason; !writePngFile(picture, out, reason)) return fail(reason);
            if (!command.allPages) return kExitOk;
        }
        ErrorCode error = kNoProblem;
        const bool moved = renderer.nextPage(error);
        passOnReports(screen);
        if (error != kNoProblem) return fail(std::string("cannot turn the page: ") + errorName(error));
        if (!moved) break;
    }
    if (command.allPages) return kExitOk;
    return fail("'" + command.document + "' has fewer than " + std::to_string(command.page) +
                " pages");
}

}  // namespace

int main(int argc, char** argv) {
    RenderCommand command = readRenderCommandLine(argc, argv);
    switch (command.action) {
        case RenderAction::ShowHelp:
        case RenderAction::ShowVersion:
            std::fputs(command.message.c_str(), stdout);
            return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
        case RenderAction::Refuse: std::fputs(command.message.c_str(), stderr); return kExitUsage;
        case RenderAction::Render: break;
    }
    return renderDocument(std::move(command));
}

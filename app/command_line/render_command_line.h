// vellumix-render's command line: the page's face, size, colour and client size, which pages,
// where the PNG goes, the thumbnail size, and the one document.
#pragma once

#include <optional>
#include <string>

#include "app/command_line/viewer_command_line.h"
#include "app/render/page_renderer.h"

// The thumbnail sizes accepted by -s, in pixels of the longer side.
constexpr int kSmallestThumbnailPx = 16;
constexpr int kLargestThumbnailPx = 1024;

enum class RenderAction { Render, ShowHelp, ShowVersion, Refuse };

struct RenderCommand {
    RenderAction action = RenderAction::Render;
    std::string message;  // help, version or the one-line refusal (newline included)
    PageStyle style;
    int page = 1;              // 1-based; the first page unless --page says otherwise
    bool allPages = false;     // --all: every page, OUT-1.png, OUT-2.png, ...
    std::string output;        // "-" for standard output; by default FILE's own name and .png, in
                               // the current folder
    std::optional<int> thumbnailPx;  // -s SIZE: a reduced first page SIZE pixels high
    std::string document;
};

RenderCommand readRenderCommandLine(int argc, const char* const* argv);

// The file name of page `page` of an --all run: "-N" before the extension of `output`.
std::string numberedOutput(const std::string& output, int page);

// vellumix-render's options, their checks and its usage text (see render_command_line.h).
#include "app/command_line/render_command_line.h"

#include <array>
#include <charconv>

#include "app/command_line/options.h"

namespace {

// Turns the arguments into one RenderCommand that is either ready to carry out or holds the text
// to print. parseArguments splits the line by kRenderOptions, and the switch in
// readRenderCommandLine checks the values and stores them. Rules about combinations follow once
// the options have been read, then the document's path and the default output name. The first
// problem ends the reading with a Refuse command. numberedOutput is used later, while pages are
// written, to derive a file name per page from `output`.
constexpr const char kProgramName[] = "vellumix-render";
constexpr int kColourDigits = 6;
constexpr int kHexBase = 16;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr unsigned kByteMask = 0xFF;
constexpr int kLargestPage = 32767;

// These ids tie a table row to its case in the switch. A row without a case would be accepted on
// the command line and then ignored by `default`.
enum RenderOption { kHelp, kVersion, kFont, kSize, kColor, kWidth, kHeight, kPage, kAll,
                    kOutput, kThumbnail, kEncoding };

// The array's size must grow with the rows. Rows left unfilled would be zeroed: they have id 0,
// which is kHelp, but no names, so the lookups skip them.
constexpr std::array<OptionRule, 12> kRenderOptions = {{
    {kHelp, "help", 'h', false},
    {kVersion, "version", '\0', false},
    {kFont, "font", '\0', true},
    {kSize, "size", '\0', true},
    {kColor, "color", '\0', true},
    {kWidth, "width", '\0', true},
    {kHeight, "height", '\0', true},
    {kPage, "page", '\0', true},
    {kAll, "all", '\0', false},
    {kOutput, "output", 'o', true},
    {kThumbnail, "thumbnail", 's', true},
    {kEncoding, "encoding", '\0', true},
}};

// The ranges are written out here and again in the refusals below, while the checks use constants;
// a changed limit must be changed in these texts too.
constexpr const char kUsage[] =
    "Usage: vellumix-render [--font FACE] [--size PT] [--color RRGGBB] [--width PX]\n"
    "                       [--height PX] [--page N | --all] [-o OUT.png|-] FILE\n"
    "       vellumix-render -s SIZE [-o OUT.png|-] FILE\n"
    "Render pages of a plain text document to PNG, exactly as the viewer shows them in a\n"
    "client area of the given size, without a display.\n"
    "\n"
    "      --font FACE     the TrueType face (default: Times New Roman)\n"
    "      --size PT       the point size, 2 to 24 (default: 10)\n"
    "      --color RRGGBB  the text colour in hexadecimal (default: 000000)\n"
    "      --width PX      the page's width in pixels (default: 600)\n"
    "      --height PX     the page's height in pixels (default: 800)\n"
    "      --page N        the page to render, as Page Down reaches it (default: 1)\n"
    "      --all           every page, into OUT-1.png, OUT-2.png, ...\n"
    "  -o, --output OUT    the PNG file, or - for standard output (default: FILE.png here)\n"
    "  -s, --thumbnail SIZE  a preview of the first page, SIZE pixels high (16 to 1024)\n"
    "      --encoding NAME the document's encoding: utf-8, utf-16 or windows-1252 (default:\n"
    "                      told from its bytes)\n"
    "  -h, --help          show this help and exit\n"
    "      --version       show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when the document or the PNG failed, 2 for a wrong\n"
    "command line.\n";

// Adds the program's name, the hint and the newline, so `reason` should be a bare phrase.
std::string refusal(const std::string& reason) {
    return std::string(kProgramName) + ": " + reason + " (see 'vellumix-render --help')\n";
}

// A whole decimal number within [least, most]; nullopt otherwise.
std::optional<int> numberIn(const std::string& text, int least, int most) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and takes no '+'. It stops at the first foreign character, so
    // "12px" leaves `stop` before `end` and is refused; a number too large for an int sets
    // `error`.
    if (text.empty() || error != std::errc() || stop != end || value < least || value > most)
        return std::nullopt;
    return value;
}

// Takes a copy so that a leading '#' can be dropped. Exactly six digits must remain, which also
// keeps the value within 24 bits; the short form "#FFF" is refused. "FF8000" splits into red 255,
// green 128 and blue 0, and RGB() packs them with red in the lowest byte, the reverse of the
// digits' order.
std::optional<COLORREF> colourOf(std::string text) {
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (int(text.size()) != kColourDigits) return std::nullopt;
    unsigned value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, kHexBase);
    if (error != std::errc() || stop != end) return std::nullopt;
    return RGB((value >> kRedShift) & kByteMask, (value >> kGreenShift) & kByteMask,
               value & kByteMask);
}

}  // namespace

// Options are applied in the order given, so a repeated one overrides the earlier: "--page 2
// --page 3" renders page 3.
RenderCommand readRenderCommandLine(int argc, const char* const* argv) {
    RenderCommand command;
    // Returns a copy of `command` that may hold fields already read; with Refuse, `action` and
    // `message` are what counts.
    auto refuse = [&command](const std::string& reason) {
        command.action = RenderAction::Refuse;
        command.message = refusal(reason);
        return command;
    };
    const ParsedArguments parsed = parseArguments(kRenderOptions, argc, argv);
    // The whole line has been split by now, so an unknown option is refused even when --help
    // stands before it.
    if (!parsed.error.empty()) return refuse(parsed.error);

    // Remember that the options were given, which the values cannot tell: "--page 1" leaves the
    // same number as the default.
    bool pageGiven = false, sizeOfPageGiven = false;
    for (const ParsedOption& option : parsed.options) {
        const std::string& value = option.value;
        switch (option.id) {
            case kHelp:
                // Returns at once, so help needs no document and later values go unchecked. A bad
                // value before --help is still refused.
                command.action = RenderAction::ShowHelp;
                command.message = kUsage;
                return command;
            case kVersion:
                command.action = RenderAction::ShowVersion;
                command.message = std::string(kProgramName) + " " +
                                  std::string(programVersion()) + "\n";
                return command;
            case kFont:
                if (value.empty()) return refuse("--font needs a face name");
                command.style.faceName = value;
                break;
            case kSize: {
                auto points = numberIn(value, kSmallestPagePoints, kLargestPagePoints);
                if (!points) return refuse("--size must be a point size from 2 to 24");
                command.style.pointSize = *points;
                break;
            }
            case kColor: {
                auto colour = colourOf(value);
                if (!colour) return refuse("--color must be six hexadecimal digits (RRGGBB)");
                command.style.textColor = *colour;
                break;
            }
            case kWidth:
            case kHeight: {
                auto pixels = numberIn(value, 1, kLargestPageSidePx);
                if (!pixels) return refuse("--width and --height must be 1 to 8192 pixels");
                (option.id == kWidth ? command.style.widthPx : command.style.heightPx) = *pixels;
                sizeOfPageGiven = true;
                break;
            }
            case kPage: {
                auto page = numberIn(value, 1, kLargestPage);
                if (!page) return refuse("--page must be a page number from 1");
                command.page = *page;
                pageGiven = true;
                break;
            }
            case kAll: command.allPages = true; break;
            case kEncoding:
                if (!unicode::parseEncodingName(value, command.style.encoding)) {
                    return refuse("unknown encoding '" + value + "': utf-8, utf-16 or windows-1252");
                }
                break;
            case kOutput:
                if (value.empty()) return refuse("-o needs a file name");
                command.output = value;
                break;
            case kThumbnail: {
                auto size = numberIn(value, kSmallestThumbnailPx, kLargestThumbnailPx);
                if (!size) return refuse("-s must be a size from 16 to 1024 pixels");
                command.thumbnailPx = *size;
                break;
            }
            default: break;
        }
    }
    // Combinations are checked after the loop so that the order of the options does not matter.
    if (pageGiven && command.allPages) return refuse("--page and --all exclude each other");
    // A thumbnail sets its own page size: "-s 256" lays out a page 512 pixels high and 384 wide,
    // then halves it.
    if (command.thumbnailPx && (pageGiven || command.allPages || sizeOfPageGiven))
        return refuse("-s makes its own page: no --page, --all, --width or --height with it");
    // Without this, numberedOutput would turn "-" into files named "--1", "--2" and so on.
    if (command.allPages && command.output == "-")
        return refuse("--all writes files: it cannot write to standard output");
    // Operands are not joined here as the viewer joins them; a name with spaces must arrive as one
    // word.
    if (parsed.operands.empty()) return refuse("no document named");
    if (parsed.operands.size() > 1) return refuse("more than one document named");
    const std::optional<std::string> path = localPathOf(parsed.operands.front());
    if (!path) return refuse("'" + parsed.operands.front() + "' names no local file");
    command.document = *path;
    if (command.output.empty()) {
        // Drops the folder but keeps the document's extension: "/tmp/notes.txt" gives
        // "notes.txt.png".
        const std::size_t slash = command.document.rfind('/');
        const std::string base =
            slash == std::string::npos ? command.document : command.document.substr(slash + 1);
        command.output = base + ".png";
    }
    return command;
}

// The last dot starts an extension only if it lies in the file's own name and is not that name's
// first character. For page 3, "out/a.png" gives "out/a-3.png", "v1.2/page" gives "v1.2/page-3"
// and ".png" gives ".png-3".
std::string numberedOutput(const std::string& output, int page) {
    const std::size_t slash = output.rfind('/');
    const std::size_t dot = output.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
    const std::string number = "-" + std::to_string(page);
    if (!hasExtension) return output + number;
    return output.substr(0, dot) + number + output.substr(dot);
}

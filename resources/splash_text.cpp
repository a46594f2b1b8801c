// The demonstration document shown by Help › Look at This!: a few lines that set antialiased
// type beside plain TrueType and say what the viewer is for. Stored as the program would find it
// in a resource file: one paragraph per CR LF line, then a Ctrl+Z and NUL fill.
#include <array>
#include <cstddef>

#include "resources/resource_data.h"

namespace {

// The markup codes (escape followed by a capital letter). Each is its own literal so that the
// letter after the escape byte is never read as part of a hexadecimal escape.
#define VX_ESC "\x1B"
#define MARKUP_ON VX_ESC "E"
#define ANTIALIASED VX_ESC "A"
#define TRUETYPE VX_ESC "T"
#define NORMAL VX_ESC "N"
#define STYLE_I VX_ESC "I"
#define STYLE_H VX_ESC "H"
#define LINE "\r\n"
#define RULE "*****************************"

constexpr char kSplashText[] =
    MARKUP_ON TRUETYPE STYLE_I "Type can look pretty rough," LINE
    ANTIALIASED "but it doesn't have to!" LINE
    LINE
    TRUETYPE NORMAL "Compare the " STYLE_H "quality of the type!" NORMAL "   (Windows' True Type)" LINE
    ANTIALIASED NORMAL "Compare the " STYLE_H "quality of the type!" NORMAL "   (Our antialiased type)" LINE
    LINE
    NORMAL LINE
    LINE
    STYLE_H "Vellumix" NORMAL " shows a plain text file in " STYLE_I "antialiased" NORMAL
    " type: every letter is drawn at four times its size and shaded in seventeen levels of "
    "gray, so that its edges look smooth instead of jagged." LINE
    LINE
    "To use it, choose Open from the File menu (Ctrl+O), drag a file from your file manager "
    "and drop it on this window, or paste text from the clipboard with Paste in the Edit menu "
    "(Shift+Insert). Fonts and Text Color in the View menu choose the face, the size and the "
    "colour of the type. Page Up, Page Down, the arrow keys, Ctrl+Home and Ctrl+End move "
    "through the document." LINE
    LINE
    LINE
    NORMAL RULE LINE
    LINE
    "Vellumix is free to use, to copy and to give to others, as long as this notice goes with "
    "it. It comes without a warranty of any kind." LINE
    LINE
    "Vellumix is made by a small group of people who care about how text looks on a screen. "
    "We would like to hear how it works for you." LINE
    "The Vellumix developers" LINE
    "Write to us through the project's issue tracker" LINE
    "or by mail to vellumix@example.org" LINE
    LINE
    NORMAL RULE LINE
    LINE
    LINE
    "The type is generated on the fly from the TrueType fonts installed on your machine. That "
    "takes a moment when the program starts and each time you choose another font; after "
    "that, pages appear at once." LINE
    LINE
    "On a display with an 8-bit palette, antialiased text can be shown against one or a few "
    "background colours only, because every shade between the text colour and its background "
    "needs a palette entry of its own. That is why the background here is always white." LINE
    LINE
    "On a true-colour display the same method would allow any backdrop at all: a picture, a "
    "gradient or a frame of video." LINE
    LINE
    LINE
    STYLE_H "Suggested Uses for Antialiased Text" NORMAL " in Windows Applications" LINE
    LINE
    "... Reference material: manuals, help texts and documents that people read on the "
    "screen for a long time." LINE
    "... Desktop presentation: slides and notices that must look as good as print." LINE
    "... Video titling: captions and credits laid over moving pictures." LINE
    "... Print preview: a page on the screen that looks like the page the printer will "
    "deliver." LINE
    LINE
    "Questions and suggestions are always welcome: write to us!" LINE
    "\x1A";  // Ctrl+Z, the old end-of-text mark; the literal's own NUL follows

#undef VX_ESC
#undef MARKUP_ON
#undef ANTIALIASED
#undef TRUETYPE
#undef NORMAL
#undef STYLE_I
#undef STYLE_H
#undef LINE
#undef RULE

// Resource data is filled out with NULs to a whole number of these blocks.
constexpr std::size_t kResourceAlignment = 64;
constexpr std::size_t kPaddedSize =
    (sizeof kSplashText + kResourceAlignment - 1) / kResourceAlignment * kResourceAlignment;

constexpr std::array<char, kPaddedSize> padded() {
    std::array<char, kPaddedSize> bytes{};
    for (std::size_t i = 0; i < sizeof kSplashText; ++i) bytes[i] = kSplashText[i];
    return bytes;
}

constexpr std::array<char, kPaddedSize> kSplashResource = padded();

}  // namespace

std::span<const char> splashTextBytes() { return kSplashResource; }

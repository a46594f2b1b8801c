// Picture hashes: pages, glyph rasters, line fits and plain-run lines rendered on the headless
// host across faces, sizes, client widths and documents, each hashed and held against the table
// recorded in page_hashes.txt. Any change to what the program draws or measures shows here as
// a changed line. To record the table again after a deliberate change of the pictures:
//   VX_RECORD_HASHES=1 build/tests/pictures/vx_picture_tests
// (it rewrites tests/pictures/page_hashes.txt in the source tree; review the diff before
// committing it).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../view/view_fixture.h"
#include "resources/resource_data.h"
#include "store/markup.h"
#include "tests/support/test_support.h"

namespace {

constexpr const char kTablePath[] = VX_SOURCE_DIR "/tests/pictures/page_hashes.txt";
constexpr const char kSamplePath[] = VX_SOURCE_DIR "/samples/reading-on-screen.txt";

constexpr const char* kFaces[] = {"Liberation Serif", "Liberation Sans", "Liberation Mono",
                                  "DejaVu Sans", "DejaVu Serif"};
constexpr int kPointSizes[] = {8, 10, 12, 18, 24};
// Client widths from a window barely wider than its margins to a wide one.
constexpr int kClientWidthsPx[] = {90, 400, 1100};
constexpr int kClientHeightPx = 300;
// Pages drawn of each document: the first and the one below it.
constexpr int kPagesPerDocument = 2;

// 64-bit FNV-1a: stable across machines and builds, enough to tell two pictures apart.
class Hash {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= bytes[i];
            value_ *= kPrime;
        }
    }
    template <typename T>
    void addValue(T v) {
        add(&v, sizeof v);
    }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
        return text;
    }

private:
    static constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

std::string esc(char letter) { return std::string("\x1b") + letter; }

// Every printable Windows-1252 character, in lines of 32: glyphs past 0x7F are drawn too.
std::string allCharacters() {
    std::string text;
    for (int code = 32; code < 256; ++code) {
        if (code == 0x7F) continue;
        text += static_cast<char>(code);
        if (code % 32 == 31) text += '\n';
    }
    return text + "\n";
}

// A markup document that uses every style in both kinds, with style changes inside words and
// plain runs that begin and end mid-line.
std::string markupRich() {
    std::string text = esc('E') + esc('A') + esc('N');
    text += "Normal text, " + esc('B') + "bold, " + esc('I') + "italic, " + esc('H') +
            "bold italic" + esc('N') + " and back.\n";
    text += "In" + esc('B') + "side" + esc('N') + " a wo" + esc('I') + "rd " + esc('T') +
            "plain TrueType gjpqy " + esc('B') + "bold plain " + esc('I') + "italic plain " +
            esc('H') + "both " + esc('A') + esc('N') + "and gray again.\n";
    for (int i = 0; i < 6; ++i)
        text += esc(i % 2 ? 'T' : 'A') + "Alternating kinds of type in a longer paragraph that "
                "wraps onto several lines at every width but the widest one, " + esc('B') +
                "with bold " + esc('N') + "words. ";
    text += "\n\n" + esc('T') + esc('N') + "A plain paragraph\tof its own.\n";
    return text;
}

// Paragraphs far wider than any window: one unbroken word, then long runs of words and blanks.
std::string longLines() {
    std::string text(3000, 'm');
    text += "\n";
    for (int i = 0; i < 400; ++i) text += "word" + std::to_string(i) + (i % 7 ? " " : "   \t ");
    text += "\n";
    for (int i = 0; i < 300; ++i) text += "ab ";
    return text + "\n";
}

std::string demonstration() {
    const auto bytes = splashTextBytes();
    return std::string(bytes.data(), strnlen(bytes.data(), bytes.size()));
}

struct Document {
    const char* name;
    std::string text;
};

class PictureHashes : public viewtest::ViewFixture {
protected:
    void record(const std::string& key, const std::string& hash) { results_[key] = hash; }

    // The whole client area, after the page the view drew.
    std::string surfaceHash() {
        const gdi::Surface* surface = user::surfaceOf(hwnd);
        Hash h;
        h.addValue(surface->width);
        h.addValue(surface->height);
        h.add(surface->pixels.data(), surface->pixels.size());
        return h.hex();
    }

    // Every glyph of the four antialiased fonts, as cached by the engine.
    std::string glyphHash() {
        TypeEngine& engine = *view.engine();
        Hash h;
        for (int font = 0; font < kStyleCount; ++font) {
            EXPECT_EQ(engine.cacheRange(255, font), kNoProblem);
            for (int code = 0; code < 256; ++code) {
                const GlyphRec* glyph = engine.fonts()[font].glyphOf(std::uint8_t(code));
                if (glyph == nullptr) continue;
                h.addValue(code);
                h.addValue(glyph->left);
                h.addValue(glyph->top);
                h.addValue(glyph->width);
                h.addValue(glyph->rows);
                if (glyph->bits) h.add(glyph->bits, std::size_t(glyph->width) * glyph->rows);
            }
        }
        return h.hex();
    }

    // The line breaks and character positions of every line of the document at this width.
    std::string fitHash() {
        Hash h;
        for (std::int16_t p = 0; p < std::int16_t(view.store()->count()); ++p) {
            std::int16_t start = 0;
            for (;;) {
                const std::int16_t w = view.lineLength(p, start);
                h.addValue(w);
                if (w <= 0) break;
                h.add(view.charX(), sizeof(view.charX()[0]) * std::size_t(w));
                start = std::int16_t(start + w);
            }
        }
        return h.hex();
    }

    void compareWithTable() {
        std::ostringstream written;
        for (const auto& [key, hash] : results_) written << key << ' ' << hash << '\n';
        if (std::getenv("VX_RECORD_HASHES") != nullptr) {
            std::ofstream out(kTablePath, std::ios::binary | std::ios::trunc);
            out << "# Picture hashes of tests/pictures/page_hash_test.cpp: key, FNV-1a 64.\n"
                << written.str();
            ASSERT_TRUE(out.good()) << kTablePath;
            GTEST_SKIP() << "recorded " << results_.size() << " hashes into " << kTablePath;
        }
        std::ifstream in(kTablePath);
        ASSERT_TRUE(in.good()) << "no table at " << kTablePath;
        std::map<std::string, std::string> table;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const auto space = line.rfind(' ');
            table[line.substr(0, space)] = line.substr(space + 1);
        }
        EXPECT_EQ(table.size(), results_.size()) << "the table and the cases differ in number";
        int changed = 0;
        for (const auto& [key, hash] : results_) {
            const auto found = table.find(key);
            if (found == table.end()) {
                ADD_FAILURE() << "not in the table: " << key;
            } else if (found->second != hash) {
                ++changed;
                ADD_FAILURE() << "changed: " << key << " was " << found->second << " now " << hash;
            }
        }
        EXPECT_EQ(changed, 0);
    }

    std::map<std::string, std::string> results_;
};

TEST_F(PictureHashes, PagesGlyphsAndFitsMatchTheRecordedTable) {
    const std::vector<Document> documents = {
        {"sample", vxtest::readFile(kSamplePath)},
        {"demonstration", demonstration()},
        {"markup", markupRich()},
        {"long-lines", longLines()},
        {"charset", allCharacters()},
    };
    ASSERT_FALSE(documents[0].text.empty()) << kSamplePath;
    ASSERT_FALSE(documents[1].text.empty());

    openWindow(kClientWidthsPx[0], kClientHeightPx);
    for (const char* face : kFaces) {
        for (int points : kPointSizes) {
            // The markup state is process-wide; each face and size starts from the same one.
            resetMarkupState();
            ASSERT_EQ(chooseFont(face, points), kNoProblem) << face << " " << points;
            attachPalette();
            const std::string fontKey = std::string(face) + " " + std::to_string(points) + "pt";
            record("glyphs " + fontKey, glyphHash());
            for (int widthPx : kClientWidthsPx) {
                user::resizeClient(hwnd, widthPx, kClientHeightPx, false);
                user::pumpMessages();
                RECT rect{};
                GetClientRect(hwnd, &rect);
                ASSERT_EQ(view.setClientRect(rect), kNoProblem);
                for (const Document& document : documents) {
                    resetMarkupState();
                    ASSERT_EQ(openText(document.text), kNoProblem) << document.name;
                    const std::string key =
                        fontKey + " w" + std::to_string(widthPx) + " " + document.name;
                    record("fit " + key, fitHash());
                    InvalidateRect(hwnd, nullptr, TRUE);
                    for (int page = 0; page < kPagesPerDocument; ++page) {
                        if (page > 0) {
                            ASSERT_EQ(view.pageDown(hwnd), kNoProblem);
                        }
                        paint();
                        ASSERT_EQ(lastShowError, kNoProblem) << key;
                        record("page " + key + " " + std::to_string(page), surfaceHash());
                    }
                }
            }
        }
    }
    compareWithTable();
}

}  // namespace

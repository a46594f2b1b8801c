// Problem reports as the user sees them: the message box's text, caption and style, recorded
// by the headless host.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/problem_report.h"
#include "hosts/headless/headless_host.h"

namespace {

// `text` and `code` go to reportProblem; `shown` is the exact message expected back, spaces
// included.
struct ReportCase {
    const char* text;
    ErrorCode code;
    const char* shown;
};

TEST(ProblemReport, ShowsTextAndNameInAStopBox) {
    // A code other than kNoProblem adds one space and its name, whatever the text ends with: "Vert
    // Scroll " ends up with two spaces, and an empty text leaves a leading one. kNoProblem adds
    // nothing.
    const ReportCase cases[] = {
        {"Out of memory in TextSrc constructor", kNoProblem, "Out of memory in TextSrc constructor"},
        {"Vert Scroll ", kNullPointer, "Vert Scroll  Null Pointer"},
        {"Attach palette", kNeedToRelease, "Attach palette Need To Release"},
        {"", kTooMany, " Too Many"},
    };
    for (const ReportCase& c : cases) {
        // A new host for each case starts with no recorded boxes, so the count of one below
        // belongs to this case alone.
        host::HeadlessHost host;
        reportProblem(c.text, c.code);
        ASSERT_EQ(host.messageBoxes.size(), 1u) << c.text;
        const auto& box = host.messageBoxes[0];
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(box.caption, "We have a problem...");
        EXPECT_EQ(box.style, 0x2010u);
        EXPECT_EQ(box.owner, nullptr);
    }
}

TEST(ProblemReport, LongTextFitsTheMessageBufferOrIsCut) {
    host::HeadlessHost host;
    // 200 characters plus the 27 of the space and name make 227, which fits with the terminator;
    // 300 is too long even before a name is added.
    const std::string text200(200, 'x');
    reportProblem(text200.c_str(), kWriteOutOfBounds);
    const std::string text300(300, 'y');
    reportProblem(text300.c_str(), kFontTooBig);
    reportProblem(text300.c_str(), kNoProblem);
    ASSERT_EQ(host.messageBoxes.size(), 3u);
    EXPECT_EQ(host.messageBoxes[0].text, text200 + " Write Memory Out Of Bounds");
    // Beyond the 256-byte buffer the message is cut, never overrun.
    EXPECT_EQ(host.messageBoxes[1].text, std::string(255, 'y'));
    EXPECT_EQ(host.messageBoxes[2].text, std::string(255, 'y'));
}

TEST(ErrorNames, TableHasOneDistinctNameForEachCodeAndNothingOutside) {
    EXPECT_STREQ(errorName(kNoProblem), "No Problem");
    EXPECT_STREQ(errorName(kGdiFailed), "Windows (GDI) Failed");
    EXPECT_STREQ(errorName(kNotPaletteDevice), "Device Not Palette Relative");
    EXPECT_STREQ(errorName(kNeedToRelease), "Need To Release");
    std::set<std::string> names;
    // The set drops duplicates, so its size checks the number of names and their distinctness
    // together.
    for (int code = 0; code < kErrorCodeCount; ++code) names.insert(errorName(ErrorCode(code)));
    EXPECT_EQ(names.size(), 22u);
    // The nearest codes on either side of the table, then the 16-bit extremes.
    for (ErrorCode outside : {ErrorCode(-1), ErrorCode(22), ErrorCode(32767), ErrorCode(-32768)}) {
        EXPECT_EQ(names.count(errorName(outside)), 0u) << outside;
    }
    host::HeadlessHost host;
    reportProblem("Odd ", ErrorCode(99));
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    // The fallback name is asked of errorName, so its wording is not fixed here.
    EXPECT_EQ(host.messageBoxes[0].text, std::string("Odd  ") + errorName(ErrorCode(99)));
}

}  // namespace

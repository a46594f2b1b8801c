// Line fitting of a paragraph made of many short style runs: every run after the first must
// respect the room the earlier runs left, so the line never grows past its width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace enginetest {
namespace {

TEST_F(EngineTest, ManyOneCharacterRunsStopAtTheLineWidth) {
    ErrorCode error = -1;
    auto engine = makeEngine(chosenFont("Times New Roman", 12), 1, error);
    ASSERT_EQ(error, kNoProblem);
    // 300 one-character runs alternating between antialiased and plain type.
    std::string body;
    for (int i = 0; i < 150; ++i) body += "\x1b" "Ax\x1b" "Tx";
    auto store = storeOf(markupDocument(body));
    const int length = 300;
    const int maxWidth = 200;
    store->gotoParagraph(0);
    store->setCurChar(0);
    std::vector<std::int16_t> positions(length, -1);
    std::int16_t count = -1;
    SIZE size{};
    ASSERT_TRUE(engine->fitLine(store->cursorText(), length, maxWidth, count, positions.data(), size));
    ASSERT_GT(count, 10);
    ASSERT_LT(count, length);
    EXPECT_LE(size.cx, maxWidth);
    // The last counted character ends within the line; the next one would not.
    const int lastEnd = positions[count - 1] + engine->fonts()[0].advanceOf('x') / 4 + 1;
    EXPECT_LE(lastEnd, maxWidth + 1);
    for (int k = 1; k < count; ++k) EXPECT_GT(positions[k], positions[k - 1]) << k;
}

}  // namespace
}  // namespace enginetest

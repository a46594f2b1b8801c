// A fixture for paragraph store tests: settings isolated in a fresh folder, a fresh markup
// state (as at the start of a run), a headless host recording message boxes, and documents
// loaded from real files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hosts/headless/headless_host.h"
#include "platform/kernel.h"
#include "store/markup.h"
#include "store/text_container.h"
#include "support/test_support.h"
#include "textsrc/file_src.h"

// Each load writes its bytes to a file, opens it with FileSrc and builds a TextContainer, which
// the other helpers read back as plain strings or font indexes. The markup state outlives a store,
// so it is reset on both sides of a test; a test loading several documents resets it between them
// where one must not affect the next. A skip text is set before the load it is meant for.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { resetMarkupState(); }
    void TearDown() override { resetMarkupState(); }

    std::unique_ptr<TextContainer> load(const std::string& bytes) {
        // The counter grows before use, so successive loads in one test write different files.
        const std::string path = files.file("doc" + std::to_string(++documents) + ".txt");
        EXPECT_TRUE(vxtest::writeFile(path, bytes));
        auto* source = new FileSrc;
        EXPECT_EQ(source->open(path.c_str()), kNoProblem);
        auto store = std::make_unique<TextContainer>(source);
        EXPECT_EQ(store->source(), nullptr) << "the store deletes its source after loading";
        return store;
    }
    // A failed ASSERT leaves only this helper; the test calling it carries on.
    static void setSkipText(const char* value) {
        ASSERT_TRUE(WritePrivateProfileString("SkipPast", "StrToSkipPast", value, "vellumix.ini"));
    }
    static std::string textOf(const TextContainer& store, int index) {
        const ParagraphText paragraph = store.paragraphText(index, 0);
        return paragraph.text ? vxtest::bytesOf(paragraph.text, std::size_t(paragraph.length)) : std::string();
    }
    static std::vector<std::string> allText(const TextContainer& store) {
        std::vector<std::string> out;
        for (int i = 0; i < store.count(); ++i) out.push_back(textOf(store, i));
        return out;
    }
    // A paragraph without font indexes gives an empty vector; index must be below count(), as
    // nothing checks it here.
    static std::vector<int> attrsOf(const TextContainer& store, int index) {
        const Paragraph& paragraph = store.paragraphs()[index];
        if (!paragraph.attrs) return {};
        return std::vector<int>(paragraph.attrs.get(), paragraph.attrs.get() + paragraph.length);
    }

    vxtest::ScopedConfigHome config;
    vxtest::TempDir files;
    host::HeadlessHost host;
    int documents = 0;
};

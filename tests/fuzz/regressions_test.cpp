// The fuzz targets' kept inputs, replayed: every seed under fuzz/corpus/<target>/ and every
// finding under fuzz/regressions/<target>/ goes through the same entry point the fuzzer ran,
// with the oracles' failures reported as test failures, so a fixed fault stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"

namespace {

namespace fs = std::filesystem;

std::string& currentInput() {
    static std::string name;
    return name;
}

void recordFailure(const std::string& what) {
    ADD_FAILURE() << currentInput() << ": " << what;
}

std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path folder = fs::path(VX_SOURCE_DIR) / "fuzz" / kind / target;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class KeptInputs : public ::testing::TestWithParam<vxfuzz::Target> {};

TEST_P(KeptInputs, PassEveryOracle) {
    const vxfuzz::Target& target = GetParam();
    const std::vector<fs::path> files = inputsOf(target.name);
    ASSERT_FALSE(files.empty()) << "no seed inputs for " << target.name;
    vxfuzz::setFailureHandler(recordFailure);
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        currentInput() = fs::relative(file, VX_SOURCE_DIR).string();
        target.body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    vxfuzz::setFailureHandler(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Targets, KeptInputs, ::testing::ValuesIn(vxfuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

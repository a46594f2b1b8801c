// The libFuzzer entry of one target: the build names the target's body in VX_FUZZ_BODY, so each
// fuzzer program runs exactly the function the regression replayer runs.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxfuzz::VX_FUZZ_BODY(data, size);
    return 0;
}

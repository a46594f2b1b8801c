// The carry of a streaming decoder: a character cut by the end of one block is kept and decoded
// whole with the first bytes of the next one. Shared by the UTF-8 and UTF-16 decoders, which
// differ only in the step that decodes one character.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "unicode/decode_step.h"

namespace unicode {

// kMaxBytes: the longest character of the encoding, so a join of that many bytes is never Cut.
template <int kMaxBytes>
class BlockCarry {
public:
    // Decodes one block into `out`. `step(bytes, available)` decodes the character at the
    // front of `available` > 0 bytes (a DecodeStep); the bytes of a character the block ends
    // inside are kept for the next call.
    template <typename Step>
    void decode(const std::uint8_t* bytes, std::size_t n, std::u32string& out, Step step) {
        std::size_t i = 0;
        // A character left cut by the previous block: complete it with this block's first bytes.
        while (count_ > 0 && i < n) {
            std::uint8_t joined[kMaxBytes];
            const int fromPending = count_;
            const int fromBlock = int(std::min<std::size_t>(kMaxBytes - fromPending, n - i));
            std::copy(pending_, pending_ + fromPending, joined);
            std::copy(bytes + i, bytes + i + fromBlock, joined + fromPending);
            const DecodeStep s = step(static_cast<const std::uint8_t*>(joined),
                                      std::size_t(fromPending + fromBlock));
            if (s.status == StepStatus::Cut) {
                // Still short: the join took every byte left in the block.
                std::copy(joined, joined + fromPending + fromBlock, pending_);
                count_ = fromPending + fromBlock;
                return;
            }
            out.push_back(s.c);
            if (s.length >= fromPending) {
                i += std::size_t(s.length - fromPending);
                count_ = 0;
            } else {
                // Only the front of the pending bytes was taken (an invalid start); the rest
                // of them is decoded again.
                std::copy(pending_ + s.length, pending_ + fromPending, pending_);
                count_ = fromPending - s.length;
            }
        }
        while (i < n) {
            const DecodeStep s = step(bytes + i, n - i);
            if (s.status == StepStatus::Cut) {
                std::copy(bytes + i, bytes + n, pending_);
                count_ = int(n - i);
                return;
            }
            out.push_back(s.c);
            i += s.length;
        }
    }

    // The bytes still kept (a character the last block ended inside) and their count.
    const std::uint8_t* pending() const { return pending_; }
    int count() const { return count_; }
    void clear() { count_ = 0; }

private:
    std::uint8_t pending_[kMaxBytes] = {};
    int count_ = 0;
};

}  // namespace unicode

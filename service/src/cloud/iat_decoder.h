#pragma once

#include "cloud/iat_result.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pellaro {

// The numbered table of one dictation's partial results.  Results with
// "pgs" "rpl" hide the range of earlier ones they correct; String() reads the
// whole text so far.
class Decoder {
public:
    // Results numbered beyond this are ignored: the table grows by doubling
    // and a hostile sequence number must not make it huge.
    static constexpr int64_t kMaxSn = 1 << 16;

    explicit Decoder(int64_t slots = 10);

    void Decode(Text text);
    std::string String() const;
    void Discard();

    int64_t slotCount() const;

private:
    void growToHoldLocked(int64_t sn);

    mutable std::mutex mu_;
    std::vector<std::unique_ptr<Text>> texts_;
    int64_t defc_;
};

} // namespace pellaro

/*
 * Keeps the partial results of one dictation in a table indexed by sequence number, with every
 * access under one mutex. Decode first marks the slots of an "rpl" range as deleted, then files
 * the new result, doubling the table when needed. String joins the texts of undeleted slots in
 * index order. Discard empties the slots without shrinking the table.
 */
#include "cloud/iat_decoder.h"

#include <algorithm>

namespace pellaro {

Decoder::Decoder(int64_t slots)
    : defc_(std::max<int64_t>(slots, 1))
{
    texts_.resize(static_cast<std::size_t>(defc_));
}

void Decoder::growToHoldLocked(int64_t sn)
{
    // Example: with 10 slots and sn 25, defc_ goes 10, 20, 40, so index 25 becomes valid.
    while (sn >= defc_)
        defc_ *= 2;
    texts_.resize(static_cast<std::size_t>(defc_));
}

void Decoder::Decode(Text text)
{
    std::lock_guard lock(mu_);
    if (text.Sn > kMaxSn)
        return;
    if (text.Sn >= defc_)
        growToHoldLocked(text.Sn);
    if (text.Pgs == "rpl" && text.Rg.size() >= 2) {
        const int64_t first = std::max<int64_t>(text.Rg[0], 0);
        const int64_t last = std::min<int64_t>(text.Rg[1], defc_ - 1);
        for (int64_t i = first; i <= last; ++i)
            if (auto &slot = texts_[static_cast<std::size_t>(i)])
                slot->Deleted = true;
    }
    // A negative Sn can still hide a range, but it is never stored, since it has no valid index.
    if (text.Sn < 0)
        return;
    texts_[static_cast<std::size_t>(text.Sn)] = std::make_unique<Text>(std::move(text));
}

std::string Decoder::String() const
{
    std::lock_guard lock(mu_);
    std::string out;
    for (const auto &slot : texts_)
        if (slot && !slot->Deleted)
            out += slot->Text_;
    return out;
}

void Decoder::Discard()
{
    std::lock_guard lock(mu_);
    for (auto &slot : texts_)
        slot.reset();
}

int64_t Decoder::slotCount() const
{
    std::lock_guard lock(mu_);
    return defc_;
}

} // namespace pellaro

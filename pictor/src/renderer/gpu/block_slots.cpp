// The table of parameter block slots: linear probing over hashes of the blocks' 64-bit words.
#include <pictor/renderer/gpu_pipeline.hpp>

#include <algorithm>
#include <cstring>

namespace pictor::renderer::gpu::pipeline {

namespace {

// Equal hashes do not prove equal blocks, so the bytes decide. A slot that reaches past the end of
// the bytes counts as no match and is not read.
bool holds(std::span<const std::uint8_t> bytes, std::uint64_t slot, std::uint64_t stride,
           const UniformArray &block) {
    const std::uint64_t at = slot * stride;
    return at + UniformArray::size <= bytes.size() &&
           std::memcmp(bytes.data() + at, block.bytes.data(), UniformArray::size) == 0;
}

} // namespace

std::uint64_t BlockSlots::hash(const UniformArray &block) {
    static_assert(UniformArray::size % 8 == 0);
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    for (std::size_t i = 0; i < UniformArray::size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, block.bytes.data() + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        // Brings the high bits down, because probe() picks the starting entry from the low bits
        // alone.
        h ^= h >> 32;
    }
    return h;
}

std::size_t BlockSlots::probe(const UniformArray &block, std::uint64_t h, std::span<const std::uint8_t> bytes,
                              std::uint64_t stride) const {
    // The mask needs a table size that is a power of two and not zero, and the loop needs at least
    // one empty entry to end. With 64 entries, a probe at 63 goes on at 0.
    const std::size_t mask = entries_.size() - 1;
    for (std::size_t i = std::size_t(h) & mask;; i = (i + 1) & mask) {
        const Entry &e = entries_[i];
        if (e.slot == EMPTY || (e.hash == h && holds(bytes, e.slot, stride, block))) {
            return i;
        }
    }
}

std::optional<std::uint64_t> BlockSlots::find(const UniformArray &block, std::span<const std::uint8_t> bytes,
                                              std::uint64_t stride) const {
    // Also keeps probe() away from a table that has not been allocated yet.
    if (used_ == 0) {
        return std::nullopt;
    }
    const Entry &e = entries_[probe(block, hash(block), bytes, stride)];
    if (e.slot == EMPTY) {
        return std::nullopt;
    }
    return e.slot;
}

void BlockSlots::set(const UniformArray &block, std::uint64_t slot, std::span<const std::uint8_t> bytes,
                     std::uint64_t stride) {
    // At most half full, so that every probe ends at an empty entry soon.
    if (2 * (used_ + 1) > entries_.size()) {
        // Must come before the probe, as growing moves the entries. A table of 64 takes 32 blocks;
        // the next call finds 2 * 33 > 64 and doubles it.
        grow();
    }
    const std::uint64_t h = hash(block);
    Entry &e = entries_[probe(block, h, bytes, stride)];
    if (e.slot == EMPTY) {
        ++used_;
    }
    // A block already present just gets its new slot, and the count stays.
    e = Entry{h, slot};
}

void BlockSlots::clear() {
    if (used_ != 0) {
        std::fill(entries_.begin(), entries_.end(), Entry{});
        used_ = 0;
    }
}

// Entries are placed again by their stored hashes, without reading any block bytes: they are
// already distinct, so the first empty entry will do. Starting at 64 and doubling keeps the size a
// power of two, and used_ does not change.
void BlockSlots::grow() {
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(std::max<std::size_t>(64, 2 * old.size()), Entry{});
    const std::size_t mask = entries_.size() - 1;
    for (const Entry &e : old) {
        if (e.slot != EMPTY) {
            std::size_t i = std::size_t(e.hash) & mask;
            while (entries_[i].slot != EMPTY) {
                i = (i + 1) & mask;
            }
            entries_[i] = e;
        }
    }
}

} // namespace pictor::renderer::gpu::pipeline

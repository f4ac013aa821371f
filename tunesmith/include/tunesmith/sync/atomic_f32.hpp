#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

namespace tunesmith::sync {

// A float shared between threads as its 32-bit pattern; every access is relaxed.
class AtomicF32 {
public:
    AtomicF32() = default;
    explicit AtomicF32(float value) : bits_(std::bit_cast<std::uint32_t>(value)) {}
    AtomicF32(const AtomicF32 &) = delete;
    AtomicF32 &operator=(const AtomicF32 &) = delete;

    float load() const { return std::bit_cast<float>(bits_.load(std::memory_order_relaxed)); }
    void store(float value) { bits_.store(std::bit_cast<std::uint32_t>(value), std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> bits_{0};
};

} // namespace tunesmith::sync

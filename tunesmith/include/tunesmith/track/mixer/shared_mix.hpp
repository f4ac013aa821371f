#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <tunesmith/sync/atomic_f32.hpp>
#include <tunesmith/system/source.hpp>

// The cells a song player and its mixer share across threads. Every cell is an independent relaxed atomic:
// the player treats what it reads as hints, and the mixer smooths what it is given.
namespace tunesmith::track::mixer {

// Plain meter values: the peak and the RMS over both channels of one meter window.
struct Levels {
    float peak = 0.0f;
    float rms = 0.0f;

    bool operator==(const Levels &) const = default;
};

// A published meter; written by the mixer, read by the player.
struct Meter {
    sync::AtomicF32 peak{0.0f};
    sync::AtomicF32 rms{0.0f};

    Levels load() const { return {peak.load(), rms.load()}; }
    void store(Levels levels) {
        peak.store(levels.peak);
        rms.store(levels.rms);
    }
};

// Layer volumes, master volume and the follower flag come from the player; meters and the position from the
// mixer. The lists keep their length for life.
class SharedMix {
public:
    SharedMix(std::span<const float> volumes, float master_volume);

    float layer_volume(std::size_t i) const;
    void set_layer_volume(std::size_t i, float volume);
    std::size_t layer_count() const { return volumes.size(); }
    void set_master_volume(float volume) { master_volume.store(volume); }
    void set_expects_follower(bool expects) { expects_follower.store(expects, std::memory_order_relaxed); }
    Levels layer_levels(std::size_t i) const;
    Levels master_levels() const { return master.load(); }
    std::uint64_t position_frames() const { return position_frame.load(std::memory_order_relaxed); }
    // The mix position in seconds: frames / 44100.
    system::Seconds position() const;

    std::vector<sync::AtomicF32> volumes;
    std::vector<Meter> levels;
    Meter master;
    // The mix position in frames (`position()` is its time).
    std::atomic<std::uint64_t> position_frame{0};
    sync::AtomicF32 master_volume;
    std::atomic<bool> expects_follower{false};
};

} // namespace tunesmith::track::mixer

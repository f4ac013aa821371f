#pragma once
// Threads that replay one render pass together, each through a context of its own into a band of
// the target's rows. A software driver sets up every triangle on the thread that draws it; bands
// set up their triangles side by side. Every band draws the whole pass under a scissor of its rows,
// so each pixel sees the same draws in the same order as without bands.
#include "context.hpp"
#include "stand_in_stencils.hpp"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gpu::detail {

// Rows [top, bottom) of a target, top row 0.
struct Band {
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    bool operator==(const Band &) const = default;
};

// The bands of a target `height` rows high for at most `most` threads, into `bands` (cleared first).
// Bands are made of whole tiles of 64 rows, the software driver's tile, at least two each, so that
// no two threads touch one tile; the last band ends at the last row. One band covers a target too
// small to share.
void split_rows(std::uint32_t height, std::uint32_t most, std::vector<Band> &bands);

// What one band's replay keeps from pass to pass: the index ranges of a draw in pieces.
struct BandScratch {
    std::vector<GLsizei> counts;
    std::vector<const void *> offsets;
    std::vector<GLint> bases;
    // Set by a helper whose band could not be drawn, for the calling thread to report.
    std::optional<std::string> failure;
};

// How many threads replay a pass when a device leaves it to the machine: one for every four
// processors this process may run on, at most two (more gained nothing on eight processors: the
// threads' contexts share the driver's rasteriser).
std::uint32_t automatic_replay_threads();

class BandCrew {
public:
    // `helpers` threads, each with a context shared with `main`; fewer when the platform cannot
    // make that many contexts.
    BandCrew(const Context &main, std::uint32_t helpers);
    ~BandCrew();
    BandCrew(const BandCrew &) = delete;
    BandCrew &operator=(const BandCrew &) = delete;

    std::uint32_t helpers() const { return std::uint32_t(threads_.size()); }
    // The stencil stand-ins of the helper that runs `band` (1 or more); only that helper uses them.
    StandInStencils &stand_ins(std::uint32_t band) { return stand_ins_[band - 1]; }
    // What the replay of `band` keeps; only the thread that runs the band uses it.
    BandScratch &scratch(std::uint32_t band) { return scratch_[band]; }
    // The bands of the pass being replayed, kept from pass to pass; the calling thread's.
    std::vector<Band> &bands() { return bands_list_; }

    // Runs job(0) on the calling thread, whose context is `main`'s, and job(1) .. job(bands - 1) on
    // the helpers; each helper starts once what the calling thread issued before is complete, and
    // the call returns once every job has run and its drawing is complete. `bands` is at most
    // helpers() + 1.
    void run(std::uint32_t bands, const std::function<void(std::uint32_t)> &job);

private:
    void serve(std::uint32_t index, std::shared_ptr<Context> context);

    const gl::Api &gl_;
    std::vector<StandInStencils> stand_ins_;
    std::vector<BandScratch> scratch_;
    std::vector<Band> bands_list_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::uint64_t generation_ = 0;
    const std::function<void(std::uint32_t)> *job_ = nullptr;
    std::uint32_t bands_ = 0;
    std::uint32_t remaining_ = 0;
    std::uint32_t started_ = 0;
    GLsync fence_ = nullptr;
    bool stop_ = false;
};

} // namespace gpu::detail

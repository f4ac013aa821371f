/*
 * Cuts a render target into bands of rows and runs one job per band, band 0 on the calling thread
 * and the others on helper threads with shared contexts. A pass is published by storing the job,
 * band count and fence under the mutex and raising the generation; helpers wake, wait for the
 * fence, draw, and count themselves off until the caller may return. That state holds a single
 * pass, so calls to run() must not overlap.
 */
#include "bands.hpp"

#include <sched.h>

#include <algorithm>

namespace gpu::detail {

namespace {

constexpr std::uint32_t TILE_ROWS = 64;
constexpr std::uint32_t MIN_TILES_PER_BAND = 2;
constexpr std::uint32_t PROCESSORS_PER_THREAD = 4;
constexpr std::uint32_t MAX_AUTOMATIC_THREADS = 2;

} // namespace

void split_rows(std::uint32_t height, std::uint32_t most, std::vector<Band> &bands) {
    // Both divisions round up. For 300 rows and two threads there are 5 tiles, 2 bands and 3 tiles
    // per band, giving [0, 192) and [192, 300). Rounding can also give fewer bands than count: 9
    // tiles for 4 threads make 3 bands of 3.
    const std::uint32_t tiles = (height + TILE_ROWS - 1) / TILE_ROWS;
    const std::uint32_t count = std::clamp(tiles / MIN_TILES_PER_BAND, 1u, std::max(most, 1u));
    const std::uint32_t tiles_per_band = (tiles + count - 1) / count;
    bands.clear();
    for (std::uint32_t top = 0; top < height; top += tiles_per_band * TILE_ROWS) {
        bands.push_back({top, std::min(height, top + tiles_per_band * TILE_ROWS)});
    }
    // A height of 0 skips the loop; callers still get one band, though an empty one.
    if (bands.empty()) {
        bands.push_back({0, height});
    }
}

std::uint32_t automatic_replay_threads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors in the affinity mask, or one if the query fails. 3 processors give 3 /
    // 4 = 0, raised to 1; 16 give 4, lowered to 2.
    const int processors = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(std::uint32_t(std::max(processors, 1)) / PROCESSORS_PER_THREAD, 1u,
                      MAX_AUTOMATIC_THREADS);
}

BandCrew::BandCrew(const Context &main, std::uint32_t helpers)
    : gl_(main.gl), stand_ins_(helpers), scratch_(helpers + 1) {
    for (std::uint32_t i = 0; i < helpers; ++i) {
        std::shared_ptr<Context> context = main.create_shared();
        if (!context) {
            break;
        }
        threads_.emplace_back(&BandCrew::serve, this, i, std::move(context));
        // A helper whose context cannot be made current leaves, and no further one is made.
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return started_ == i + 1 || stop_; });
        if (stop_) {
            lock.unlock();
            threads_.back().join();
            threads_.pop_back();
            stop_ = false;
            break;
        }
    }
}

BandCrew::~BandCrew() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto &thread : threads_) {
        thread.join();
    }
}

void BandCrew::serve(std::uint32_t index, std::shared_ptr<Context> context) {
    // Vertex array objects are not shared between contexts, so each helper needs its own.
    GLuint vertex_array = 0;
    const bool current = context->make_current();
    if (current) {
        // What a device sets up in its own context once.
        gl_.GenVertexArrays(1, &vertex_array);
        gl_.BindVertexArray(vertex_array);
        gl_.Enable(GL_FRAMEBUFFER_SRGB);
    }
    std::uint64_t seen = 0;
    {
        std::lock_guard lock(mutex_);
        if (current) {
            ++started_;
        } else {
            stop_ = true;
        }
    }
    done_.notify_all();
    while (current) {
        std::unique_lock lock(mutex_);
        // Comparing generations makes a helper run a pass at most once and ignore spurious
        // wake-ups.
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) {
            break;
        }
        seen = generation_;
        const std::uint32_t band = index + 1;
        // Not needed for this pass; remaining_ does not count this helper, so it must not
        // decrement it.
        if (band >= bands_) {
            continue;
        }
        const auto *job = job_;
        GLsync fence = fence_;
        lock.unlock();
        // What the caller issued before the pass (uploads, earlier passes) is complete first.
        for (;;) {
            // Waits a second at a time; any result but a timeout, an error included, ends the
            // loop.
            const GLenum waited = gl_.ClientWaitSync(fence, 0, 1'000'000'000);
            if (waited != GL_TIMEOUT_EXPIRED) {
                break;
            }
        }
        stand_ins_[index].sweep(gl_);
        (*job)(band);
        // The band must be fully drawn before it is counted off, since run() promises finished
        // drawing.
        gl_.Finish();
        lock.lock();
        if (--remaining_ == 0) {
            done_.notify_all();
        }
    }
    if (current) {
        stand_ins_[index].release(gl_);
        gl_.DeleteVertexArrays(1, &vertex_array);
    }
    // Released here, on the thread where it is current.
    context.reset();
}

void BandCrew::run(std::uint32_t bands, const std::function<void(std::uint32_t)> &job) {
    bands = std::min(bands, helpers() + 1);
    if (bands <= 1) {
        job(0);
        return;
    }
    GLsync fence = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Without the flush the fence might never reach the driver, and helpers waiting on it from
    // other contexts could wait forever.
    gl_.Flush();
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        bands_ = bands;
        remaining_ = bands - 1;
        fence_ = fence;
        ++generation_;
    }
    wake_.notify_all();
    job(0);
    {
        std::unique_lock lock(mutex_);
        // The helpers hold a plain pointer to the caller's job and use its fence, so neither may
        // go away before the count reaches 0.
        done_.wait(lock, [&] { return remaining_ == 0; });
        job_ = nullptr;
    }
    gl_.DeleteSync(fence);
}

} // namespace gpu::detail

// Frame files written by a small pool of workers; the main thread only waits when the queue is full.
#include <zoomfray/demo/frame_writes.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <unistd.h>
#include <system_error>

#include <fmt/format.h>
#include <keepsake/printable.hpp>

namespace zoomfray::demo::capture {

namespace {

// The message names the path once: the cause is the error's own text.
std::string write_failure(const std::filesystem::path &path, const framegrab::Error &error) {
    // For Write and Encode errors the error's own text is used; the other kinds go through
    // to_string.
    const bool plain = error.kind == framegrab::ErrorKind::Write || error.kind == framegrab::ErrorKind::Encode;
    return fmt::format("writing frame {} failed: {}", keepsake::printable(path.string()),
                       keepsake::printable(plain ? error.text : framegrab::to_string(error)));
}

// Writes through the temporary sibling, whichever form the pixels have.
template <typename Pixels>
std::expected<void, std::string> write_through_temporary(const Pixels &image,
                                                         const std::filesystem::path &path) {
    // The temporary sits beside the final file, so the rename stays within one directory and
    // replaces the target in one step. A reader of the final name never meets a half-written
    // picture.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    if (auto written = framegrab::write_png(image, temporary); !written) {
        ::unlink(temporary.c_str());
        return std::unexpected(write_failure(path, written.error()));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // The cause is kept before the unlink, which may change errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(fmt::format("writing frame {} failed: {}", keepsake::printable(path.string()),
                                           std::strerror(error)));
    }
    return {};
}

} // namespace

std::expected<void, std::string> write_frame(const framegrab::Image &image,
                                             const std::filesystem::path &path) {
    return write_through_temporary(image, path);
}

std::expected<void, std::string> write_frame(const framegrab::ImageView &image,
                                             const std::filesystem::path &path) {
    return write_through_temporary(image, path);
}

// Counts the cores this process may run on, which can be fewer than the machine has. If the
// affinity call fails, the library's count is used; that may be 0 for unknown, so both ways give
// at least 1.
std::size_t usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

FrameWrites::FrameWrites(std::size_t workers) {
    workers = std::max<std::size_t>(1, workers);
    // Bounds the images held in memory: 4 workers allow 8 queued jobs, besides up to 4 being
    // written.
    capacity_ = 2 * workers;
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error &) {
            break; // the threads that started share the work; with none, push writes on its own
        }
    }
}

FrameWrites::~FrameWrites() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        stopping_ = true;
    }
    queued_.notify_all();
    workers_.clear(); // joins
}

void FrameWrites::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Stopping wakes a worker but does not end it while jobs remain, so the destructor still
        // gets queued frames written.
        queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return; // stopping, and nothing left
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Raised under the same lock as the pop; otherwise wait() could see an empty queue and no
        // busy worker while this job was still unwritten.
        ++busy_;
        settled_.notify_all();
        lock.unlock();
        auto written = write_frame(job.image, job.path);
        // The pixels are let go before the mutex is taken again, so a large release does not hold
        // up the others.
        job.image = {};
        lock.lock();
        --busy_;
        // The smallest failed number is kept: if frame 7 fails first and frame 5 after it, the
        // failure of 5 is reported.
        if (!written && (!failed_ || job.number < failed_->first)) {
            failed_.emplace(job.number, std::move(written.error()));
        }
        if (failed_) {
            jobs_.clear(); // every job still queued comes after the failed frame
        }
        settled_.notify_all();
    }
}

// The caller must hold the mutex. The text is copied, so the failure stays and later calls report
// it again.
std::expected<void, std::string> FrameWrites::failure_locked() const {
    if (failed_) {
        return std::unexpected(failed_->second);
    }
    return {};
}

std::expected<void, std::string> FrameWrites::push(std::uint32_t number, std::filesystem::path path,
                                                   framegrab::Image image) {
    if (workers_.empty()) {
        std::lock_guard lock(mutex_);
        if (failed_) {
            return failure_locked();
        }
        if (auto written = write_frame(image, path); !written) {
            failed_.emplace(number, std::move(written.error()));
        }
        return failure_locked();
    }
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return failed_ || jobs_.size() < capacity_; });
    if (failed_) {
        // Another worker may still be writing an earlier frame; waiting for it lets the smallest
        // failed number settle before the error is returned.
        settled_.wait(lock, [this] { return busy_ == 0; });
        return failure_locked();
    }
    jobs_.push_back(Job{number, std::move(path), std::move(image)});
    lock.unlock();
    queued_.notify_one();
    return {};
}

std::expected<void, std::string> FrameWrites::wait() {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
    return failure_locked();
}

} // namespace zoomfray::demo::capture

#pragma once
// The PNG files of captured frames, encoded and written on worker threads behind a bounded queue while
// the main thread draws the next frames. The files' bytes do not depend on the number of workers.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <framegrab/framegrab.hpp>

namespace zoomfray::demo::capture {

// The cores this process may run on (its affinity), at least 1.
std::size_t usable_cores();

// Writes the frame's PNG to its temporary sibling (the name and ".tmp") and renames that into `path`,
// so a frame's name only ever holds a whole frame; the sibling goes again when that fails.
// "writing frame PATH failed: CAUSE".
std::expected<void, std::string> write_frame(const framegrab::Image &image, const std::filesystem::path &path);
// The same from pixels read in place.
std::expected<void, std::string> write_frame(const framegrab::ImageView &image,
                                             const std::filesystem::path &path);

class FrameWrites {
public:
    // `workers` threads (at least 1) and room for twice as many frames waiting.
    explicit FrameWrites(std::size_t workers);
    // Writes what is queued, then stops the workers.
    ~FrameWrites();
    FrameWrites(const FrameWrites &) = delete;
    FrameWrites &operator=(const FrameWrites &) = delete;

    // Queues frame `number` for its file, waiting while the queue is full. Once a write has failed
    // nothing more is queued or started: the writes under way finish and the lowest-numbered failure,
    // "writing frame PATH failed: CAUSE", is returned.
    std::expected<void, std::string> push(std::uint32_t number, std::filesystem::path path,
                                          framegrab::Image image);
    // Waits until every queued frame is written (or dropped after a failure); the lowest-numbered
    // failure, if any.
    std::expected<void, std::string> wait();

private:
    struct Job {
        std::uint32_t number = 0;
        std::filesystem::path path;
        framegrab::Image image;
    };
    void work();
    std::expected<void, std::string> failure_locked() const;

    std::mutex mutex_;
    std::condition_variable queued_;  // a job arrived, or the workers are to stop
    std::condition_variable settled_; // a job was taken or finished
    std::deque<Job> jobs_;
    std::size_t capacity_ = 2;
    std::size_t busy_ = 0; // jobs taken and not yet finished
    bool stopping_ = false;
    std::optional<std::pair<std::uint32_t, std::string>> failed_; // the lowest-numbered failure
    std::vector<std::jthread> workers_;
};

} // namespace zoomfray::demo::capture

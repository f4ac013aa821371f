#pragma once
// Render workers of a capture: child processes forked from the capture road, each stepping the same
// clips through its own copy of the director and writing only the frames it takes (the first worker
// to reach a frame no other has taken draws it, see FrameClaims). A worker talks to the road over one
// socket: it says when its GPU is ready and when each of its frames is on disk; the road says when to
// start and where to stop.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include <zoomfray/demo/frame_claims.hpp>

namespace zoomfray::demo::capture {

inline constexpr std::uint32_t no_frame = std::numeric_limits<std::uint32_t>::max();

// How many render workers a capture starts: ZOOMFRAY_CAPTURE_WORKERS (1 to 64) when it is set, else one
// per processor this process may run on (at most 64). A value that is no such number is an error naming
// the variable.
std::expected<std::size_t, std::string> capture_workers();

// Whether this process can fork workers safely: it runs on one thread (a fork copies only the caller,
// so a lock held by another thread would stay held in the child).
bool single_threaded();

// The worker's end of its socket.
class Link {
public:
    Link(int fd, FrameClaims &claims, std::uint32_t index) : fd_(fd), claims_(claims), index_(index) {}

    // Whether this worker draws `frame`, reached after every frame before it.
    bool claim(std::uint32_t frame) { return claims_.claim(index_, frame); }

    // Each returns false once the road is gone.
    bool ready();
    bool written(std::uint32_t frame);
    // A failure of this worker's own (its GPU, a frame it could not write): the capture's error.
    bool fault(std::uint32_t frame, const std::string &text);
    // Every clip played (or the director's own failure, which the road meets too).
    bool ended();

    // Waits for the road's word to start; false when it says stop instead, or is gone.
    bool wait_for_start();
    // Whether the road asked to stop before `frame` (it never waits).
    bool stopped_before(std::uint32_t frame);

private:
    bool send(std::uint8_t kind, std::uint32_t frame, const std::string &text = {});
    void take(std::uint8_t kind, std::uint32_t frame);

    int fd_;
    FrameClaims &claims_;
    std::uint32_t index_;
    std::uint32_t stop_ = no_frame; // frames from here on are not to be drawn
    bool started_ = false;
};

// The road's side: the workers, what each has said, and which frames are on disk.
class Crew {
public:
    // Runs in the child with its index and its link; its result is the child's exit status.
    using Body = std::function<int(std::uint32_t index, Link &link)>;

    // Forks `count` workers running `body`. A worker dies with the road.
    static std::expected<Crew, std::string> start(std::size_t count, const Body &body);

    Crew(Crew &&other) noexcept;
    Crew &operator=(Crew &&) = delete;
    Crew(const Crew &) = delete;
    // Kills and reaps every worker still running.
    ~Crew();

    // Waits until every worker's GPU is ready; else the first failure, every worker stopped.
    std::expected<void, std::string> ready();
    // Lets the workers draw.
    void start_drawing();
    // Waits until frames 0 … end − 1 are all on disk. A worker's failure or death stops the others
    // after the frames before the failed one (those already under way finish) and is the error.
    std::expected<void, std::string> written_through(std::uint32_t end);
    // Waits until every worker has ended; the first failure, if any.
    std::expected<void, std::string> finish();

private:
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string pending; // bytes of a message not yet whole
        bool is_ready = false;
        bool ended = false;
        bool open = true;
    };
    explicit Crew(FrameClaims claims) : claims_(std::move(claims)) {}

    // Reads what the workers sent, waiting for at least one message or end of stream.
    void pump();
    void take(std::size_t index, std::uint8_t kind, std::uint32_t frame, std::string text);
    void closed(std::size_t index);
    // The first failure wins; every worker is told to stop before `frame`.
    void fail(std::uint32_t frame, std::string text);
    // Waits for every worker to close, then the failure.
    std::expected<void, std::string> settle_failure();
    bool all(bool Worker::*flag) const;

    FrameClaims claims_;
    std::vector<Worker> workers_;
    std::vector<bool> written_;
    std::uint32_t unwritten_ = 0; // the lowest frame not yet on disk
    std::optional<std::string> failure_;
};

} // namespace zoomfray::demo::capture

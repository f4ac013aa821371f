// Forked render workers and the small protocol between them and the capture road: fixed little-endian
// headers over a Unix stream socket per worker.
#include "demo/render_crew.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <fmt/format.h>
#include <zoomfray/demo/frame_writes.hpp>

namespace zoomfray::demo::capture {

namespace {

// Worker to road: kind, frame, text length, text. Road to worker: kind, frame.
constexpr std::uint8_t ready_kind = 'R';
constexpr std::uint8_t written_kind = 'W';
constexpr std::uint8_t fault_kind = 'F';
constexpr std::uint8_t ended_kind = 'E';
constexpr std::uint8_t start_kind = 'G';
constexpr std::uint8_t stop_kind = 'S';
// Kind, frame and text length take 1 + 4 + 4 = 9 bytes; an order carries no text, hence 1 + 4 = 5.
constexpr std::size_t header_bytes = 9;
constexpr std::size_t order_bytes = 5;

// Shifting puts the lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0.
void put_u32(char *at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}

std::uint32_t get_u32(const char *at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // Where char is signed, a byte of 0xFF would widen to 0xFFFFFFFF and set all the higher
        // bits, hence the step through unsigned char.
        value |= std::uint32_t(static_cast<unsigned char>(at[i])) << (8 * i);
    }
    return value;
}

// A stream socket may take only part of the data, so the loop advances by what was sent.
// MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, which would end the
// process by default.
bool send_all(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool send_order(int fd, std::uint8_t kind, std::uint32_t frame) {
    std::array<char, order_bytes> bytes{};
    bytes[0] = static_cast<char>(kind);
    put_u32(bytes.data() + 1, frame);
    return send_all(fd, bytes.data(), bytes.size());
}

std::string ending(int status) {
    if (WIFSIGNALED(status)) {
        return fmt::format("killed by signal {}", WTERMSIG(status));
    }
    return fmt::format("exit status {}", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

} // namespace

std::expected<std::size_t, std::string> capture_workers() {
    const char *text = std::getenv("ZOOMFRAY_CAPTURE_WORKERS");
    if (text == nullptr) {
        return std::min<std::size_t>(usable_cores(), 64);
    }
    const std::string_view value(text);
    // A malformed value counts as 0, so one range test refuses it together with a plain 0 and 65
    // to 99. "8" gives 8, while "100", "+8" and an empty value are errors. The two-digit limit
    // also keeps atoi within range.
    const bool digits = !value.empty() && value.size() <= 2 &&
                        std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; });
    const int count = digits ? std::atoi(text) : 0;
    if (count < 1 || count > 64) {
        return std::unexpected(
            fmt::format("ZOOMFRAY_CAPTURE_WORKERS must be a whole number from 1 to 64, not \"{}\"", value));
    }
    return static_cast<std::size_t>(count);
}

bool single_threaded() {
#if defined(__linux__)
    // Linux lists one directory per thread under /proc/self/task. A listing that fails midway
    // counts as a no, as does any other platform, so true is returned only after a full count of
    // one.
    std::error_code error;
    std::size_t threads = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
        ++threads;
    }
    return !error && threads == 1;
#else
    return false;
#endif
}

// ---- the worker's end

bool Link::send(std::uint8_t kind, std::uint32_t frame, const std::string &text) {
    std::string bytes(header_bytes, '\0');
    bytes[0] = static_cast<char>(kind);
    put_u32(bytes.data() + 1, frame);
    put_u32(bytes.data() + 5, static_cast<std::uint32_t>(text.size()));
    bytes += text;
    return send_all(fd_, bytes.data(), bytes.size());
}

bool Link::ready() { return send(ready_kind, no_frame); }
bool Link::written(std::uint32_t frame) { return send(written_kind, frame); }
bool Link::fault(std::uint32_t frame, const std::string &text) { return send(fault_kind, frame, text); }
bool Link::ended() { return send(ended_kind, no_frame); }

void Link::take(std::uint8_t kind, std::uint32_t frame) {
    if (kind == start_kind) {
        started_ = true;
    } else if (kind == stop_kind) {
        // The stop only ever moves down: 50 followed by 80 stays at 50.
        stop_ = std::min(stop_, frame);
    }
}

bool Link::wait_for_start() {
    std::array<char, order_bytes> bytes{};
    while (!started_ && stop_ == no_frame) {
        std::size_t got = 0;
        // The stream may deliver an order in pieces, so bytes are gathered until all five are
        // there.
        while (got < bytes.size()) {
            const ssize_t n = ::recv(fd_, bytes.data() + got, bytes.size() - got, 0);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false; // the road is gone
            }
            got += static_cast<std::size_t>(n);
        }
        take(static_cast<std::uint8_t>(bytes[0]), get_u32(bytes.data() + 1));
    }
    return started_ && stop_ == no_frame;
}

bool Link::stopped_before(std::uint32_t frame) {
    std::array<char, order_bytes> bytes{};
    for (;;) {
        // Orders are five bytes sent whole; one that is seen at all is read whole.
        const ssize_t n = ::recv(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_PEEK);
        // With nothing waiting recv gives -1, and the answer rests on the stop known so far.
        // Peeking removes nothing, so the socket stays aligned on whole orders.
        if (n < static_cast<ssize_t>(bytes.size())) {
            if (n == 0) {
                stop_ = 0; // the road is gone: draw nothing more
            }
            break;
        }
        if (::recv(fd_, bytes.data(), bytes.size(), MSG_WAITALL) != static_cast<ssize_t>(bytes.size())) {
            stop_ = 0;
            break;
        }
        take(static_cast<std::uint8_t>(bytes[0]), get_u32(bytes.data() + 1));
    }
    // A stop at 50 still lets frame 49 be drawn and refuses 50 and everything after it.
    return frame >= stop_;
}

// ---- the road's side

std::expected<Crew, std::string> Crew::start(std::size_t count, const Body &body) {
    // Made before the first fork, so each child has it for its link; the road later asks it which
    // frame a dead worker held.
    auto claims = FrameClaims::create(count);
    if (!claims) {
        return std::unexpected(std::move(claims.error()));
    }
    // From here the crew owns the children, so an early return below kills and reaps those already
    // forked.
    Crew crew(std::move(*claims));
    std::fflush(nullptr); // nothing buffered is written twice
    // Taken before forking: a child whose parent is no longer this process has been orphaned and
    // leaves.
    const pid_t road = ::getpid();
    for (std::size_t i = 0; i < count; ++i) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            return std::unexpected(fmt::format("starting render worker {} failed: {}", i, std::strerror(errno)));
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            // Saved first, since the closes may overwrite errno.
            const int error = errno;
            ::close(pair[0]);
            ::close(pair[1]);
            return std::unexpected(fmt::format("starting render worker {} failed: {}", i, std::strerror(error)));
        }
        if (pid == 0) {
#if defined(__linux__)
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
            if (::getppid() != road) {
                ::_exit(1); // the road died before the line above
            }
            ::close(pair[0]);
            // The child inherits the road's ends of the earlier workers' sockets. Left open here,
            // they would keep those workers from seeing end of stream once the road is gone.
            for (const Worker &other : crew.workers_) {
                ::close(other.fd);
            }
            // The child leaves through _exit with the body's result and never returns from this
            // function, because destroying its copy of the crew would kill the workers forked
            // before it.
            Link link(pair[1], crew.claims_, static_cast<std::uint32_t>(i));
            ::_exit(body(static_cast<std::uint32_t>(i), link));
        }
        ::close(pair[1]);
        Worker worker;
        worker.pid = pid;
        worker.fd = pair[0];
        crew.workers_.push_back(std::move(worker));
    }
    return crew;
}

Crew::Crew(Crew &&other) noexcept
    : claims_(std::move(other.claims_)), workers_(std::move(other.workers_)), written_(std::move(other.written_)),
      unwritten_(other.unwritten_), failure_(std::move(other.failure_)) {
    // The moved-from crew must hold no workers, or its destructor would kill the processes that
    // now belong to this one.
    other.workers_.clear();
}

Crew::~Crew() {
    for (Worker &worker : workers_) {
        if (worker.fd >= 0) {
            ::close(worker.fd);
        }
        // A pid of -1 marks a child that closed has already reaped; its old number may belong to
        // another process by now. Killing comes before waiting, so the wait does not depend on the
        // child ending by itself.
        if (worker.pid > 0) {
            ::kill(worker.pid, SIGKILL);
            ::waitpid(worker.pid, nullptr, 0);
        }
    }
}

bool Crew::all(bool Worker::*flag) const {
    return std::ranges::all_of(workers_, [&](const Worker &w) { return w.*flag; });
}

void Crew::fail(std::uint32_t frame, std::string text) {
    if (failure_) {
        return;
    }
    // Set before the orders go out, and later failures return above, so a worker gets at most one
    // stop. A send that fails is ignored, as a dead worker shows up as closed when it is read.
    failure_ = std::move(text);
    for (Worker &worker : workers_) {
        if (worker.open) {
            send_order(worker.fd, stop_kind, frame);
        }
    }
}

void Crew::take(std::size_t index, std::uint8_t kind, std::uint32_t frame, std::string text) {
    Worker &worker = workers_[index];
    switch (kind) {
    case ready_kind:
        worker.is_ready = true;
        break;
    case written_kind: {
        if (frame >= written_.size()) {
            written_.resize(std::size_t(frame) + 1, false);
        }
        written_[frame] = true;
        // Workers finish out of order, so the mark moves only over an unbroken run: with 0 and 2
        // written it stands at 1, and when 1 arrives it jumps to 3.
        while (unwritten_ < written_.size() && written_[unwritten_]) {
            ++unwritten_;
        }
        break;
    }
    case fault_kind:
        // A fault tied to no frame, such as a missing GPU, stops the others at 0, so they draw
        // nothing further.
        fail(frame == no_frame ? 0 : frame, std::move(text));
        break;
    case ended_kind:
        worker.ended = true;
        break;
    default:
        fail(0, fmt::format("render worker {} sent an unknown message", index));
        break;
    }
}

void Crew::closed(std::size_t index) {
    Worker &worker = workers_[index];
    worker.open = false;
    ::close(worker.fd);
    worker.fd = -1;
    int status = 0;
    // Blocks until the child has exited and collects its status; a signal to the road only repeats
    // the wait.
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    worker.pid = -1;
    // Closing is normal after an ended message, and expected once a failure has told the workers
    // to stop.
    if (!worker.ended && !failure_) {
        // The frame it held, unless that is on disk, is the first that will not come (else the first
        // no worker took); the others stop before it.
        const std::uint32_t held = claims_.claimed(static_cast<std::uint32_t>(index));
        const bool on_disk = held < written_.size() && written_[held];
        fail(held != FrameClaims::none && !on_disk ? held : claims_.next(),
             fmt::format("render worker {} ended before its frames were written: {}", index, ending(status)));
    }
}

// Makes one round: a single poll, then at most one read per worker that has something. It may
// return without a whole message taken, so callers loop and test their own condition again.
void Crew::pump() {
    std::vector<pollfd> fds;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < workers_.size(); ++i) {
        if (workers_[i].open) {
            fds.push_back({workers_[i].fd, POLLIN, 0});
            // Closed workers are left out of the poll, so positions in fds differ from worker
            // indexes; this maps them back.
            which.push_back(i);
        }
    }
    if (fds.empty()) {
        return;
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
        return; // interrupted: the caller looks again
    }
    for (std::size_t k = 0; k < fds.size(); ++k) {
        if (fds[k].revents == 0) {
            continue;
        }
        const std::size_t i = which[k];
        Worker &worker = workers_[i];
        char buffer[4096];
        const ssize_t n = ::recv(worker.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of stream is seen only after all sent bytes were read, so an ended message has been
        // taken before closed judges the worker.
        if (n <= 0) {
            closed(i);
            continue;
        }
        worker.pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t at = 0;
        // Takes each whole message and keeps the rest for the next read. With 20 bytes pending and
        // messages without text, two of 9 are taken and 2 bytes stay.
        while (worker.pending.size() - at >= header_bytes) {
            const char *head = worker.pending.data() + at;
            const std::uint32_t length = get_u32(head + 5);
            if (worker.pending.size() - at - header_bytes < length) {
                break;
            }
            take(i, static_cast<std::uint8_t>(head[0]), get_u32(head + 1),
                 std::string(head + header_bytes, length));
            at += header_bytes + length;
        }
        worker.pending.erase(0, at);
    }
}

// Needs failure_ to be set. Pumping on until each socket is closed lets frames under way finish
// and reaps every child before the error is returned.
std::expected<void, std::string> Crew::settle_failure() {
    while (std::ranges::any_of(workers_, [](const Worker &w) { return w.open; })) {
        pump();
    }
    return std::unexpected(*failure_);
}

std::expected<void, std::string> Crew::ready() {
    while (!failure_ && !all(&Worker::is_ready)) {
        pump();
    }
    if (failure_) {
        return settle_failure();
    }
    return {};
}

void Crew::start_drawing() {
    for (Worker &worker : workers_) {
        // The frame is only filler here, as a start order ignores it.
        if (worker.open && !send_order(worker.fd, start_kind, no_frame)) {
            // A worker that is gone shows as closed at the next read.
        }
    }
}

std::expected<void, std::string> Crew::written_through(std::uint32_t end) {
    while (!failure_ && unwritten_ < end) {
        // With no worker open, pump returns at once and this loop would spin for ever, so the gap
        // is made a failure.
        if (std::ranges::none_of(workers_, [](const Worker &w) { return w.open; })) {
            fail(unwritten_, fmt::format("the render workers ended before frame {} was written", unwritten_));
            break;
        }
        pump();
    }
    if (failure_) {
        return settle_failure();
    }
    return {};
}

std::expected<void, std::string> Crew::finish() {
    // Waits for the sockets to close rather than for ended messages, so the children are reaped
    // too; closed turns an early death into the failure.
    while (!failure_ && std::ranges::any_of(workers_, [](const Worker &w) { return w.open; })) {
        pump();
    }
    if (failure_) {
        return settle_failure();
    }
    return {};
}

} // namespace zoomfray::demo::capture

#include <keepsake/watch.hpp>

#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace keepsake::watch {

namespace {

// A completed write of the file: closed after writing (in place or created anew), or renamed over it.
// Creation and single-write events are left out: they come before the contents are complete, and
// reading a half-written file would reload or report a state nobody saved.
constexpr std::uint32_t watched_events = IN_CLOSE_WRITE | IN_MOVED_TO;

} // namespace

struct Watcher::Platform {
    int inotify = -1;
    int stop = -1; // an eventfd: written once to end the thread
    std::string name;
    std::atomic<bool> flag{false};
    std::thread thread;

    ~Platform() {
        if (thread.joinable()) {
            const std::uint64_t one = 1;
            while (::write(stop, &one, sizeof one) < 0 && errno == EINTR) {
            }
            thread.join();
        }
        if (inotify >= 0) {
            ::close(inotify);
        }
        if (stop >= 0) {
            ::close(stop);
        }
    }

    // Runs on the watcher's thread: reads events until told to stop; events of our name raise the flag.
    void run() {
        alignas(inotify_event) std::array<char, 8192> buffer{};
        std::array<pollfd, 2> fds{pollfd{inotify, POLLIN, 0}, pollfd{stop, POLLIN, 0}};
        for (;;) {
            fds[0].revents = fds[1].revents = 0;
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (fds[1].revents != 0) {
                return;
            }
            if ((fds[0].revents & POLLIN) == 0) {
                if (fds[0].revents != 0) {
                    return; // the inotify descriptor failed; nothing more will come
                }
                continue;
            }
            const ssize_t got = ::read(inotify, buffer.data(), buffer.size());
            if (got <= 0) {
                if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                    continue;
                }
                return;
            }
            std::size_t offset = 0;
            while (offset + sizeof(inotify_event) <= static_cast<std::size_t>(got)) {
                inotify_event event{};
                std::memcpy(&event, buffer.data() + offset, sizeof event);
                const char *event_name = buffer.data() + offset + sizeof(inotify_event);
                offset += sizeof(inotify_event) + event.len;
                if (offset > static_cast<std::size_t>(got)) {
                    break;
                }
                // Lost events may have held ours: raise the flag, the poll compares the bytes anyway.
                if ((event.mask & IN_Q_OVERFLOW) != 0) {
                    flag.store(true);
                    continue;
                }
                if ((event.mask & watched_events) == 0 || event.len == 0) {
                    continue;
                }
                if (name == std::string_view(event_name, ::strnlen(event_name, event.len))) {
                    flag.store(true);
                }
            }
        }
    }
};

std::optional<Watcher> Watcher::create(const std::filesystem::path &path) {
    auto platform = std::make_unique<Platform>();
    platform->name = path.filename().native();
    if (platform->name.empty()) {
        return std::nullopt;
    }
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    platform->inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    platform->stop = ::eventfd(0, EFD_CLOEXEC);
    if (platform->inotify < 0 || platform->stop < 0 ||
        ::inotify_add_watch(platform->inotify, directory.c_str(), watched_events | IN_ONLYDIR) < 0) {
        return std::nullopt;
    }
    Platform *raw = platform.get();
    try {
        platform->thread = std::thread([raw] { raw->run(); });
    } catch (const std::system_error &) {
        return std::nullopt;
    }
    return Watcher(std::move(platform));
}

Watcher::Watcher(std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {}
Watcher::Watcher(Watcher &&) noexcept = default;
Watcher &Watcher::operator=(Watcher &&) noexcept = default;
Watcher::~Watcher() = default;

bool Watcher::take() {
    return platform_ != nullptr && platform_->flag.exchange(false);
}

} // namespace keepsake::watch

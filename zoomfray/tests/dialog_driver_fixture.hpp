#pragma once
// Drives the platform's dialogs on an X server: a bash script with xdotool runs beside the test's
// thread, which the dialog blocks meanwhile. Every wait has a deadline. When the script fails or runs
// out of time, the dialog is asked to close as a window manager would, so the test goes on and reports
// what the script said instead of waiting on the dialog for ever; a dialog that does not close even
// then ends the test program with that message.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <testkit/paths.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace dialog_driver {

using namespace std::chrono_literals;

// Shell functions for the scripts. Each failure ends the script with what did not happen and the
// top-level windows the server held.
inline const std::string functions = R"SH(
fail() {
  echo "$1; windows: $(xwininfo -root -children | grep -F '": (' | sed 's/^ *//' | paste -sd ';')" >&2
  import -window root "$DIALOG_SCREEN" 2>/dev/null && echo "the screen then: $DIALOG_SCREEN" >&2
  exit 1
}
# Whether the window $1 is mapped.
shown() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
# Prints the id of the mapped top-level window with this exact name; fails after 60 s.
find_window() {
  local deadline=$((SECONDS + 60)) id
  while [ $SECONDS -lt $deadline ]; do
    for id in $(xwininfo -root -children | grep -F "\"$1\": (" | awk '{print $1}'); do
      if shown "$id"; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  fail "no window named \"$1\" was shown within 60 s"
}
# Gives the window $id the keyboard and runs the actions given until it has closed, again every 10 s
# while it stays open: a key that reaches the chooser before it takes input is lost. Fails after 60 s.
until_closed() {
  local deadline=$((SECONDS + 60)) next
  while [ $SECONDS -lt $deadline ]; do
    shown "$id" || return 0
    timeout --foreground 10 xdotool windowfocus --sync "$id" 2>/dev/null
    eval "$1"
    next=$((SECONDS + 10))
    while [ $SECONDS -lt $next ]; do
      shown "$id" || return 0
      sleep 0.1
    done
  done
  fail "the window $id was still open 60 s after: $1"
}
)SH";

// Asks every mapped top-level window named `title` to close (WM_DELETE_WINDOW), as a window manager
// does for its close button. Through a connection of its own: the dialog's toolkit owns the others.
inline void ask_to_close(const std::string &title) {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, nullptr),
                                                                         &xcb_disconnect);
    if (xcb_connection_has_error(x.get()) != 0) {
        return;
    }
    const auto atom = [&](const char *name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), 0, std::strlen(name), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t delete_window = atom("WM_DELETE_WINDOW");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), root), nullptr), &std::free);
    if (!tree) {
        return;
    }
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t window = children[i];
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), window), nullptr),
            &std::free);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> name(
            xcb_get_property_reply(
                x.get(),
                xcb_get_property(x.get(), 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !name ||
            std::string(static_cast<const char *>(xcb_get_property_value(name.get())),
                        static_cast<std::size_t>(xcb_get_property_value_length(name.get()))) != title) {
            continue;
        }
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = delete_window;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    }
    xcb_flush(x.get());
}

// What a script printed and how it ended: empty when it exited 0.
struct Ending {
    std::string failure;
    std::string output;
};

// Runs `script` with bash in a process group of its own, its output to a pipe, under `environment`;
// after `deadline` the whole group is killed. The group is killed too when the script ends, so nothing
// it started stays behind.
inline Ending run_script(const std::string &script, const std::vector<char *> &environment,
                         std::chrono::seconds deadline) {
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
        return {"its output pipe could not be made", ""};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::string program = "/usr/bin/env", shell = "bash", option = "-c", text = script;
    char *arguments[] = {program.data(), shell.data(), option.data(), text.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments,
                                    const_cast<char *const *>(environment.data()));
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipe_ends[1]);
    if (spawned != 0) {
        close(pipe_ends[0]);
        return {std::string("bash could not be started: ") + std::strerror(spawned), ""};
    }

    std::string output;
    const auto read_output = [&] {
        char buffer[4096];
        const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
        if (n > 0 && output.size() < 65536) {
            output.append(buffer, static_cast<std::size_t>(n));
        }
        return n;
    };
    // The script's end is seen without reaping it, so its process group id stays its own until the
    // group has been killed.
    const auto end = std::chrono::steady_clock::now() + deadline;
    bool ended = false;
    bool lost = false;
    pollfd readable{pipe_ends[0], POLLIN, 0};
    while (!ended && std::chrono::steady_clock::now() < end) {
        if (poll(&readable, 1, 100) > 0 && read_output() <= 0) {
            readable.fd = -1; // the end of its output; poll now only waits
        }
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
            ended = info.si_pid == pid;
        } else {
            ended = lost = errno == ECHILD;
        }
    }
    kill(-pid, SIGKILL);
    int status = 0;
    lost = lost || waitpid(pid, &status, 0) != pid;
    fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
    while (read_output() > 0) {
    }
    close(pipe_ends[0]);

    if (!ended) {
        return {"it did not end within " + std::to_string(deadline.count()) + " s", output};
    }
    if (lost) {
        return {"its exit status was taken by another wait", output};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return {"", output};
    }
    return {WIFEXITED(status) ? "it exited with " + std::to_string(WEXITSTATUS(status))
                              : "it was ended by signal " + std::to_string(WTERMSIG(status)),
            output};
}

// A script that drives the dialog titled `title`, started beside the test's thread before the test
// shows the dialog.
class Driver {
public:
    Driver(std::string title, const std::string &script) : title_(std::move(title)) {
        // The script gets a copy of the environment taken here: the dialog may set variables while it
        // starts, and a process started from another thread meanwhile could read the list mid-change.
        for (char **variable = environ; *variable != nullptr; ++variable) {
            environment_text_.emplace_back(*variable);
        }
        // A failing script leaves a picture of the screen beside the build's other test output.
        const auto screens = testkit::build_dir() / "test-scratch" / "dialog_driver";
        std::filesystem::create_directories(screens);
        environment_text_.push_back("DIALOG_SCREEN=" + (screens / (title_ + ".png")).string());
        for (auto &variable : environment_text_) {
            environment_.push_back(variable.data());
        }
        environment_.push_back(nullptr);
        thread_ = std::thread([this, script = functions + script] { drive(script); });
    }
    Driver(const Driver &) = delete;
    Driver &operator=(const Driver &) = delete;
    ~Driver() {
        if (thread_.joinable()) {
            join();
        }
    }

    // Once the dialog has returned: what went wrong with the script, or empty.
    std::string join() {
        returned_ = true;
        thread_.join();
        return failure_;
    }

private:
    void drive(const std::string &script) {
        const Ending ending = run_script(script, environment_, 150s);
        if (ending.failure.empty()) {
            return;
        }
        failure_ = "the script driving \"" + title_ + "\" failed: " + ending.failure + "\n" + ending.output;
        // The dialog now waits for a hand that will not come: it is asked to close, once a second, for
        // up to 20 s.
        for (int ask = 0; ask < 20 && !returned_; ++ask) {
            ask_to_close(title_);
            for (int i = 0; i < 10 && !returned_; ++i) {
                std::this_thread::sleep_for(100ms);
            }
        }
        if (!returned_) {
            std::printf("The dialog \"%s\" did not close when asked; the test ends here.\n%s\n",
                        title_.c_str(), failure_.c_str());
            std::fflush(stdout);
            std::_Exit(EXIT_FAILURE);
        }
    }

    std::string title_;
    std::vector<std::string> environment_text_;
    std::vector<char *> environment_;
    std::atomic<bool> returned_ = false;
    std::string failure_;
    std::thread thread_;
};

} // namespace dialog_driver

/*
 * Starts a child process with standard error on a pipe and standard output discarded, then drains
 * the pipe in a second thread while the calling thread polls for the exit. environment_without
 * prepares the variables that run_program hands to the child, which gets those and no others. The
 * result carries an exit status only if the child ended by itself, so callers check for one before
 * they read it.
 */
#pragma once
// Runs a program with a chosen environment and collects its standard error, with a bound on its run time.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace window_demo_test {

struct Finished {
    // The exit status, or none when the program had to be killed after the bound.
    std::optional<int> status;
    // What the child wrote to standard error, or the system's message when the pipe or the start
    // failed; the status is empty then too.
    std::string errors;
};

// The current environment without the named variables, plus the extra NAME=VALUE entries.
inline std::vector<std::string> environment_without(const std::vector<std::string> &names,
                                                    const std::vector<std::string> &extra = {}) {
    std::vector<std::string> out;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool dropped = false;
        for (const auto &name : names) {
            // The "=" makes the whole name count: dropping DISPLAY leaves an entry such as
            // DISPLAY_SIZE=1 in place.
            dropped = dropped || text.starts_with(name + "=");
        }
        if (!dropped) {
            out.push_back(text);
        }
    }
    // Extra entries are appended without a look for duplicates, so a variable that is to be
    // replaced must also be among the names to drop.
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

inline Finished run_program(const std::string &path, const std::vector<std::string> &arguments,
                            const std::vector<std::string> &environment, std::chrono::seconds bound) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return {std::nullopt, std::strerror(errno)};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
    std::vector<std::string> argv_text{path};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (auto &a : argv_text) {
        // These pointers lead into the strings of argv_text, which must stay alive and unchanged
        // until the spawn call is over; the same holds for envp and env_text.
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env_text = environment;
    std::vector<char *> envp;
    for (auto &e : env_text) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end, or the reader would never see the end of the pipe
    // and the join below would hang.
    close(pipe_ends[1]);
    // posix_spawn returns its error number, so the message comes from that value and not from
    // errno.
    if (spawned != 0) {
        close(pipe_ends[0]);
        return {std::nullopt, std::strerror(spawned)};
    }
    // Read in a thread so that a full pipe never stalls the child.
    std::string errors;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
            errors.append(buffer, static_cast<std::size_t>(n));
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    std::optional<int> exit_status;
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // An end by signal is reported as 128 plus its number, as shells do: signal 11 gives
            // 139.
            exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The second wait reaps the killed child. exit_status stays empty, which tells the
            // caller that the bound was passed.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The join must come before errors is read and before the read end is closed, since the thread
    // uses both.
    reader.join();
    close(pipe_ends[0]);
    return {exit_status, errors};
}

} // namespace window_demo_test

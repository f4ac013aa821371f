/*
 * Runs a shell command and returns its output, errors mixed in, with its exit code, or -1 if it
 * cannot start or does not exit normally.
 */
#include "testkit/command.hpp"

#include <cstdio>
#include <sys/wait.h>

namespace testkit {

Outcome run_command(const std::string &command) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return {"", -1};
    }
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    const int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace testkit

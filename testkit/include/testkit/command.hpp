#pragma once
#include <string>

namespace testkit {

// What a shell command printed (standard output, then standard error) and its exit status
// (-1 when it did not exit normally).
struct Outcome {
    std::string out;
    int status;
};

// Runs `command` through the shell with its standard error joined to its standard output.
Outcome run_command(const std::string &command);

} // namespace testkit

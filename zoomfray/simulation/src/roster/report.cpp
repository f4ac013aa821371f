/*
 * Writes a line's bytes to stderr exactly as given, adding no newline, then flushes.
 */
#include <cstdio>

#include <zoomfray/roster/report.hpp>

namespace zoomfray {

void report_to_stderr(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace zoomfray

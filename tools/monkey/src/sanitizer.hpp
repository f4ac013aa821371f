#pragma once
// The sanitizers' side of a run, in a build with them (nothing otherwise): a report ends the run with
// the failure line of the step it came in, and leaks are looked for before the summary.
#include <cstdint>

namespace monkey::sanitizer {

// From now on a sanitizer report writes "failure step=N seed=S sanitizer report (above)" on standard
// output and ends the process with status 1.
void watch(std::uint64_t seed);
// The step being played, for that line.
void at_step(std::uint64_t step);
// Whether memory nothing points to any more was found; the sanitizer has then reported it.
bool leaked();

} // namespace monkey::sanitizer

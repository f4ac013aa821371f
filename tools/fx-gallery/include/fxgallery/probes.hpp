#pragma once
// Value probes of the effect library: one line each, "NAME ARGS = RESULTS", floats with four
// decimals, hashes as lower-case hexadecimal, counts as integers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fxgallery {

struct Probe {
    std::string name;
    std::string args;
    std::function<std::string()> results;

    std::string line() const;
};

// Every probe, in print order: each topic's list after the one before.
std::vector<Probe> probes();

// One topic each; a new topic adds its list here and in probes().
std::vector<Probe> geometry_probes();
std::vector<Probe> backdrop_probes();
std::vector<Probe> batch_probes();
std::vector<Probe> state_probes();
std::vector<Probe> motion_probes();

// Result formatting.
std::string fixed4(float v);
std::string fixed4(std::initializer_list<float> values);
std::string hex32(std::uint32_t v);
std::string hex64(std::uint64_t v);

} // namespace fxgallery

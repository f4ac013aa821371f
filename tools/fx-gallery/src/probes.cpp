/*
 * Gathers the topics' probe lists into one and turns each probe into its printed line.
 * Probe::line() calls the stored results function, so a value is computed anew whenever its line
 * is asked for. The topics share the formatting helpers here, which give numbers one fixed look.
 */
#include <fxgallery/probes.hpp>

#include <fmt/format.h>

namespace fxgallery {

std::string Probe::line() const {
    return args.empty() ? fmt::format("{} = {}", name, results())
                        : fmt::format("{} {} = {}", name, args, results());
}

std::vector<Probe> probes() {
    std::vector<Probe> all;
    // The order of this list is the print order.
    for (auto topic : {geometry_probes, backdrop_probes, batch_probes, state_probes, motion_probes}) {
        for (Probe &probe : topic()) {
            all.push_back(std::move(probe));
        }
    }
    return all;
}

std::string fixed4(float v) {
    // No "-0.0000": a value that rounds to zero prints as zero.
    const std::string text = fmt::format("{:.4f}", v);
    return text == "-0.0000" ? "0.0000" : text;
}

std::string fixed4(std::initializer_list<float> values) {
    std::string out;
    for (const float v : values) {
        // Separates by what is already written, so there is no leading or trailing space and an
        // empty list gives an empty string.
        if (!out.empty()) {
            out += ' ';
        }
        out += fixed4(v);
    }
    return out;
}

// Padded to the full width of the type: 1 prints as 0x00000001.
std::string hex32(std::uint32_t v) {
    return fmt::format("0x{:08x}", v);
}
std::string hex64(std::uint64_t v) {
    return fmt::format("0x{:016x}", v);
}

} // namespace fxgallery

// Track documents: the root "main.track" with up to three documents it may import ("bank.track",
// "a.track", "b.track"), merged, checked, built into a song program, and the voice of each of its first
// sounds rendered, one second in all. No rendered sample may be NaN or infinite.
#include "parts.hpp"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <tunesmith/synth/note_voices.hpp>
#include <tunesmith/track/graph/song_program.hpp>
#include <tunesmith/track/multisong/checks.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace {

constexpr std::size_t max_sounds = 8;
constexpr std::size_t samples_in_all = 44100;

void render_sounds(const tunesmith::track::multisong::TrackDocument &document) {
    namespace player = tunesmith::track::player;
    const player::DocumentBank bank(document.sections);
    const std::size_t count = std::min(document.sections.sounds.items.size(), max_sounds);
    if (count == 0) {
        return;
    }
    const std::size_t each = samples_in_all / count;
    const auto length = std::chrono::nanoseconds(static_cast<std::int64_t>(each) * 1'000'000'000 / 44100 / 2);
    for (std::size_t k = 0; k < count; ++k) {
        const std::string &name = document.sections.sounds.items[k].name;
        auto voice = player::voices::sound_oneshot(bank, name, 0.0f, length, 0);
        if (!voice) {
            continue;
        }
        std::vector<float> out(each);
        out.resize(voice->fill(out));
        for (const float sample : out) {
            if (!std::isfinite(sample)) {
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static constexpr const char *names[] = {"main.track", "bank.track", "a.track", "b.track"};
    const auto parts = fuzz::split_parts(data, size, 4);
    std::vector<std::pair<std::string, std::string>> sources;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        sources.emplace_back(names[k], parts[k]);
    }
    auto document = tunesmith::track::graph::load_merged("main.track", sources);
    if (!document) {
        return 0;
    }
    if (!tunesmith::track::multisong::check_meta_directives(*document) ||
        !tunesmith::track::multisong::check_section_preambles(*document)) {
        return 0;
    }
    render_sounds(*document);
    (void)tunesmith::track::graph::SongProgram::from_document(std::move(*document), std::nullopt);
    return 0;
}

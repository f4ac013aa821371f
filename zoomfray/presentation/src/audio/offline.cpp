#include <zoomfray/audio/offline.hpp>

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>
#include <tallyn/saturate.hpp>

#include <tunesmith/track/export.hpp>

#include "audio/cue_voice.hpp"
#include "audio/offline_voices.hpp"
#include <zoomfray/audio/sfx.hpp>

namespace zoomfray::audio::offline {

namespace {

// The fades: in over the first 0.1 s, out over the last 0.4 s.
constexpr float fade_in_frames = 4410.0f;
constexpr float fade_out_frames = 17640.0f;

// The clip's song, rendered (or taken from `renders`), or the text of its failure.
std::expected<const std::vector<float> *, std::string>
music_render(const music::Music &choice, std::vector<float> &own, MusicRenders *renders) {
    if (renders) {
        if (const auto *kept = renders->find(choice)) {
            return kept;
        }
    }
    auto program = choice.program();
    if (!program) {
        return std::unexpected(
            fmt::format("music {} does not load: {}", choice.document_name(), to_string(program.error())));
    }
    // Built from texts, the documents have no directory for sample files.
    auto mix = tunesmith::track::export_::render_song_stereo(*program, program->entry, std::nullopt);
    if (!mix) {
        return std::unexpected(
            fmt::format("music {} does not render: {}", choice.document_name(), to_string(mix.error())));
    }
    if (renders) {
        return &renders->keep(choice, std::move(*mix));
    }
    own = std::move(*mix);
    return &own;
}

// Half the song's level, from its first sample again whenever its end is reached.
void add_looped(std::vector<float> &out, const std::vector<float> &song) {
    if (song.empty()) {
        return;
    }
    std::size_t j = 0;
    for (float &sample : out) {
        sample += song[j] * 0.5f;
        if (++j == song.size()) {
            j = 0;
        }
    }
}

// The frame a note starts at: ⌊(time + start) × 44100⌋ in 32-bit floats, 0 for a negative (or NaN)
// value; none when it lies at or past the end.
std::optional<std::size_t> start_frame(float time, float start, std::size_t frames) {
    const float at = std::floor((time + start) * static_cast<float>(sample_rate));
    // Negative and NaN start at 0; past any machine word is past the clip.
    const auto frame = tallyn::saturating_cast<std::size_t>(at);
    return frame < frames ? std::optional(frame) : std::nullopt;
}

// Every blip of every cue as a voice at its start frame, in recorded order, or the first failure.
std::expected<std::vector<PlacedVoice>, std::string>
place_voices(std::span<const StampedCue> cues, const tunesmith::track::graph::SongProgram &sfx,
             std::size_t frames) {
    const auto &sections = sfx.document.sections;
    std::vector<PlacedVoice> placed;
    for (const auto &[time, played] : cues) {
        for (const auto &blip : sfx::recipe(played.cue.kind, played.cue.variant)) {
            // The offline soundtrack plays its cues at the game's start volume.
            auto voice = blip_voice(sections, blip, 0.8f, played.scale);
            if (!voice) {
                continue;
            }
            if (!*voice) {
                return std::unexpected(
                    fmt::format("sound {} does not render: {}", blip.sound, to_string(voice->error())));
            }
            // A note past the end is still built, so that its failure is reported, but never heard.
            if (const auto start = start_frame(time, blip.start, frames)) {
                placed.push_back(
                    PlacedVoice{*start, std::min(max_voice_frames, frames - *start), std::move(**voice)});
            }
        }
    }
    return placed;
}

// g = min(1, k / 4410, (n − k) / 17640) on frame k, then tanh of each sample times g.
void finish(std::vector<float> &out, std::size_t frames) {
    for (std::size_t k = 0; k < frames; ++k) {
        const float g = std::min(
            {1.0f, static_cast<float>(k) / fade_in_frames, static_cast<float>(frames - k) / fade_out_frames});
        out[2 * k] = std::tanh(out[2 * k] * g);
        out[2 * k + 1] = std::tanh(out[2 * k + 1] * g);
    }
}

std::expected<std::vector<float>, std::string> render(std::span<const StampedCue> cues,
                                                      const std::optional<music::Music> &choice,
                                                      std::size_t frames, MusicRenders *renders) {
    std::vector<float> out(2 * frames, 0.0f);
    if (choice) {
        std::vector<float> own;
        auto song = music_render(*choice, own, renders);
        if (!song) {
            return std::unexpected(std::move(song.error()));
        }
        add_looped(out, **song);
    }
    // Loaded even without cues, so that a broken document always shows.
    auto sfx = sfx::program();
    if (!sfx) {
        return std::unexpected(fmt::format("sound effects do not load: {}", to_string(sfx.error())));
    }
    auto placed = place_voices(cues, *sfx, frames);
    if (!placed) {
        return std::unexpected(std::move(placed.error()));
    }
    add_voices(out, std::move(*placed));
    finish(out, frames);
    return out;
}

} // namespace

const std::vector<float> *MusicRenders::find(const music::Music &choice) const {
    for (const auto &entry : entries_) {
        if (entry.document == choice.document_name() && entry.song == choice.entry_song()) {
            return &entry.samples;
        }
    }
    return nullptr;
}

const std::vector<float> &MusicRenders::keep(const music::Music &choice, std::vector<float> samples) {
    entries_.push_back(
        Entry{std::string(choice.document_name()), std::string(choice.entry_song()), std::move(samples)});
    return entries_.back().samples;
}

std::expected<std::vector<float>, std::string>
soundtrack(std::span<const StampedCue> cues, const std::optional<music::Music> &choice, std::size_t frames) {
    return render(cues, choice, frames, nullptr);
}

std::expected<std::vector<float>, std::string> soundtrack(std::span<const StampedCue> cues,
                                                          const std::optional<music::Music> &choice,
                                                          std::size_t frames, MusicRenders &renders) {
    return render(cues, choice, frames, &renders);
}

std::vector<std::uint8_t> to_bytes(std::span<const float> samples) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * 4);
    for (const float sample : samples) {
        const auto bits = std::bit_cast<std::uint32_t>(sample);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
    }
    return bytes;
}

} // namespace zoomfray::audio::offline

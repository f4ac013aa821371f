#include <zoomfray/audio/audio.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include <fmt/format.h>
#include <tallyn/saturate.hpp>

#include <tunesmith/synth/note_voices.hpp>
#include <tunesmith/system/source.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

#include "audio/cue_voice.hpp"
#include <zoomfray/audio/sfx.hpp>
#include <zoomfray/character/character.hpp>

namespace zoomfray::audio {

namespace {

namespace sys = tunesmith::system;

// Fades in and out take 0.6 s; a paused screen ducks the music to 0.3; music plays at 0.7 of the volume.
constexpr float fade_seconds = 0.6f;
constexpr float paused_duck = 0.3f;
constexpr float music_level = 0.7f;

} // namespace

Device::~Device() {
    if (scrape_voice) {
        scrape_voice->handle.release();
    }
}

Makers Makers::built_in() {
    return Makers{[] { return sfx::program(); }, [](const music::Music &choice) { return choice.program(); },
                  [](const std::string &line) { fmt::print(stderr, "{}\n", line); }};
}

Audio::Audio() : Audio(sys::SoundSystem()) {}

Audio::Audio(sys::SoundSystem output, Makers makers) : makers_(std::move(makers)) {
    if (!output.has_backend()) {
        // No output device: silent, and nothing is said about it.
        return;
    }
    device_ = std::make_unique<Device>(std::move(output));
    if (!makers_.sfx) {
        return;
    }
    if (auto program = makers_.sfx()) {
        device_->sfx = std::move(program->document);
    } else {
        report(fmt::format("Error: sound effects do not load: {}", to_string(program.error())));
    }
}

Audio::Audio(Recording) {
    recorded_.emplace();
}

Audio Audio::recording() {
    return Audio(Recording{});
}

void Audio::report(const std::string &line) const {
    if (makers_.report) {
        makers_.report(line);
    }
}

void Audio::play_scaled(Cue cue, float scale) {
    // A NaN or infinite scale would make the cue's voices NaN over every sample they cover.
    if (!(scale > 0.0f) || !std::isfinite(scale) || !(volume_ > 0.0f)) {
        return;
    }
    if (recorded_) {
        recorded_->push_back(Played{scale, cue});
        return;
    }
    play_on_device(cue, scale);
}

void Audio::play_on_device(Cue cue, float scale) {
    if (!device_ || !device_->sfx) {
        return;
    }
    const auto &sections = device_->sfx->sections;
    const sys::DeviceMixer &mixer = device_->system.backend()->mixer();
    for (const sfx::Blip &blip : sfx::recipe(cue.kind, cue.variant)) {
        auto voice = blip_voice(sections, blip, volume_, scale);
        if (!voice) {
            continue;
        }
        if (!*voice) {
            report(fmt::format("Error: sound '{}' does not play: {}", blip.sound, to_string(voice->error())));
            continue;
        }
        // The note starts `start` seconds from now; the mixer ends it with the voice.
        const auto delay = tallyn::saturating_cast<std::uint64_t>(
            std::floor(blip.start * static_cast<float>(sys::DeviceMixer::rate)));
        mixer.add(sys::delayed(sys::source_of(std::move(**voice)), delay));
    }
}

void Audio::set_volume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void Audio::set_music(std::optional<music::Music> choice) {
    if (choice == music_) {
        return;
    }
    // Kept so that a repeated choice stays a no-op, in a recording instance too.
    music_ = std::move(choice);
    // At most two players: a third choice stops the one still fading out at once.
    if (fading_) {
        fading_->player.stop();
        fading_.reset();
    }
    fading_ = std::move(current_);
    current_.reset();
    if (!music_ || !device_ || !makers_.music) {
        return;
    }
    const std::string_view document = music_->document_name();
    std::optional<Prepared> prepared = std::exchange(prepared_, std::nullopt);
    if (prepared && prepared->choice != *music_) {
        prepared.reset();
    }
    Channel channel;
    // Silent from the first frame the output pulls; `update` fades it in.
    channel.player.set_master_volume(0.0f);
    std::expected<void, tunesmith::track::player::PlayerError> played;
    if (prepared) {
        played = channel.player.play_prepared(device_->system, std::move(prepared->song));
    } else {
        auto program = makers_.music(*music_);
        if (!program) {
            report(fmt::format("Error: music '{}' does not load: {}", document, to_string(program.error())));
            return;
        }
        // Renders the entry song's layers before it returns.
        played = channel.player.play(device_->system, std::move(*program));
    }
    if (!played) {
        report(fmt::format("Error: music '{}' does not play: {}", document, to_string(played.error())));
        return;
    }
    current_ = std::move(channel);
}

void Audio::update(float dt, std::span<const Listener> listeners) {
    const float t = std::fmax(dt, 0.0f);
    float target = 0.0f;
    if (listeners.empty() || paused_) {
        motion_.keep({});
    } else {
        motion_.advance(t);
        // Only slots 0 to 3 have an observer, so a fixed list holds every slot that matters.
        std::array<std::size_t, motion::slots> present{};
        std::size_t count = 0;
        for (const Listener &listener : listeners) {
            if (listener.slot < motion::slots && count < present.size() &&
                std::find(present.begin(), present.begin() + count, listener.slot) ==
                    present.begin() + count) {
                present[count++] = listener.slot;
            }
        }
        motion_.keep(std::span(present.data(), count));
        for (const Listener &listener : listeners) {
            const motion::Frame frame = motion::Frame::of(listener.character.get(), t);
            for (const auto &[cue, scale] : motion_.step(listener.slot, frame, listener.gain)) {
                play_scaled(cue, scale);
            }
            // std::fmax passes over a NaN term.
            target = std::fmax(target, listener.gain * motion::scrape_level(frame));
        }
    }
    scrape_ += (target - scrape_) * std::min(18.0f * t, 1.0f);

    if (current_) {
        current_->fade = std::min(current_->fade + t / fade_seconds, 1.0f);
    }
    if (fading_) {
        fading_->fade -= t / fade_seconds;
        if (fading_->fade <= 0.0f) {
            fading_->player.stop();
            fading_.reset();
        }
    }
    if (!device_) {
        return;
    }
    update_scrape_voice();
    update_music();
}

void Audio::update_scrape_voice() {
    const float g = scrape_ * volume_;
    if (g > 0.0f && !device_->scrape_voice && device_->sfx) {
        const tunesmith::track::player::DocumentBank bank(device_->sfx->sections);
        auto made = tunesmith::track::player::voices::sound_sustained(bank, "scrape", 0.0f);
        if (!made) {
            // Tried again every update, but said once until a try succeeds.
            if (!scrape_failing_) {
                report(fmt::format("Error: wall scrape does not play: {}", to_string(made.error())));
            }
            scrape_failing_ = true;
        } else {
            scrape_failing_ = false;
            auto &[voice, handle] = *made;
            handle.set_gain(0.0f);
            if (auto sink = device_->system.create_sink()) {
                sink->append(sys::source_of(std::move(voice)));
                device_->scrape_voice.emplace(ScrapeVoice{std::move(*sink), handle});
            }
        }
    }
    // Never released while the device lives: at 0 it plays silently.
    if (device_->scrape_voice) {
        device_->scrape_voice->handle.set_gain(g);
        device_->scrape_voice->handle.set_pitch(g * 0.4f + 0.8f);
    }
}

void Audio::update_music() {
    const float duck = paused_ ? paused_duck : 1.0f;
    const float m = duck * volume_ * music_level;
    for (std::optional<Channel> *slot : {&current_, &fading_}) {
        if (!*slot) {
            continue;
        }
        Channel &channel = **slot;
        channel.player.set_master_volume(channel.fade * m);
        if (auto updated = channel.player.update(device_->system); !updated) {
            // The slot stays until its fade ends or another choice replaces it.
            report(fmt::format("Error: music stopped: {}", to_string(updated.error())));
            channel.player.stop();
        }
    }
}

void Audio::prepare_music(const music::Music &choice) {
    if (!device_ || !makers_.music) {
        return;
    }
    // A program that does not load is left for set_music to report.
    if (auto program = makers_.music(choice)) {
        prepared_.emplace(Prepared{choice, tunesmith::track::player::song_player::PreparedSong(std::move(*program))});
    }
}

std::vector<Played> Audio::take_recorded() {
    if (!recorded_) {
        return {};
    }
    return std::exchange(*recorded_, {});
}

} // namespace zoomfray::audio

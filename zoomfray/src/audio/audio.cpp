#include <zoomfray/audio/audio.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <zoomfray/character/character.hpp>

namespace zoomfray::audio {

Audio Audio::recording() {
    Audio audio;
    audio.recorded_.emplace();
    return audio;
}

void Audio::play_scaled(Cue cue, float scale) {
    // A NaN or infinite scale would make the cue's voices NaN over every sample they cover.
    if (!(scale > 0.0f) || !std::isfinite(scale) || !(volume_ > 0.0f)) {
        return;
    }
    if (recorded_) {
        recorded_->push_back(Played{scale, cue});
    }
    // Without an output device nothing is heard.
}

void Audio::set_volume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void Audio::set_music(std::optional<music::Music> choice) {
    if (choice == music_) {
        return;
    }
    // Kept so that a repeated choice stays a no-op; without a device no song starts.
    music_ = std::move(choice);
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
}

std::vector<Played> Audio::take_recorded() {
    if (!recorded_) {
        return {};
    }
    return std::exchange(*recorded_, {});
}

} // namespace zoomfray::audio

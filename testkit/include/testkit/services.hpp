#pragma once
// Recording doubles of the shell's three neighbours: the audio, the effects and the level editor. Each
// keeps what it was asked, in order, and answers from fields a test or a tool sets. Header only: the
// game library's users include it, the drawing tests never need it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <zoomfray/audio/played.hpp>
#include <zoomfray/audio/service.hpp>
#include <zoomfray/editor/service.hpp>
#include <zoomfray/fx/service.hpp>
#include <zoomfray/versus/battle/match.hpp>

namespace testkit {

class RecordingAudio final : public zoomfray::audio::AudioService {
public:
    struct Update {
        float dt = 0.0f;
        std::vector<std::size_t> slots;
        std::vector<float> gains;
    };

    std::vector<zoomfray::audio::Played> played;
    std::optional<zoomfray::audio::music::Music> music;
    std::size_t music_changes = 0; // set_music calls that changed the choice
    bool paused = false;
    std::vector<Update> updates;

    void play_scaled(zoomfray::audio::Cue cue, float scale) override { played.push_back({scale, cue}); }
    void set_volume(float volume) override { volume_ = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume; }
    float volume() const override { return volume_; }
    void set_paused(bool value) override { paused = value; }
    void set_music(std::optional<zoomfray::audio::music::Music> choice) override {
        if (choice != music) {
            music = std::move(choice);
            ++music_changes;
        }
    }
    void update(float dt, std::span<const zoomfray::audio::Listener> listeners) override {
        Update update{dt, {}, {}};
        for (const auto &listener : listeners) {
            update.slots.push_back(listener.slot);
            update.gains.push_back(listener.gain);
        }
        updates.push_back(std::move(update));
    }
    std::vector<zoomfray::audio::Played> take_recorded() override { return std::exchange(played, {}); }

    // "kind:variant" of every cue played, joined by ",", "-" for none; the cues are then forgotten.
    std::string take_cues() {
        std::string out;
        for (const auto &p : played) {
            out +=
                fmt::format("{}{}:{}", out.empty() ? "" : ",", static_cast<int>(p.cue.kind), p.cue.variant);
        }
        played.clear();
        return out.empty() ? "-" : out;
    }

private:
    float volume_ = 0.8f;
};

class RecordingEffects final : public zoomfray::fx::EffectsService {
public:
    zoomfray::fx::Quality quality_value = zoomfray::fx::Quality::High;
    std::vector<zoomfray::fx::FxEvent> events;
    std::vector<float> updates;
    std::optional<std::array<float, 4>> tint;
    std::vector<std::size_t> tracked; // the number of characters of each track call
    std::vector<std::vector<float>> dodging;
    std::vector<std::string> casters;
    bool casters_in_match = false;
    std::size_t charge_calls = 0;
    std::vector<std::size_t> spell_calls; // the number of events handed over each time
    std::vector<std::vector<zoomfray::fx::Sighting>> bolts;

    zoomfray::fx::Quality quality() const override { return quality_value; }
    void set_quality(zoomfray::fx::Quality quality) override { quality_value = quality; }
    void update(float dt) override { updates.push_back(dt); }
    void event(const zoomfray::fx::FxEvent &event) override { events.push_back(event); }
    void set_tint(std::array<float, 4> rgba) override { tint = rgba; }
    void track(std::span<const zoomfray::fx::CharacterRef> characters) override {
        tracked.push_back(characters.size());
    }
    void set_dodging(std::span<const float> values) override {
        dodging.emplace_back(values.begin(), values.end());
    }
    void set_casters(std::span<const std::string> roster_ids, bool in_match) override {
        casters.assign(roster_ids.begin(), roster_ids.end());
        casters_in_match = in_match;
    }
    void set_charges(const zoomfray::versus::battle::Match &) override { ++charge_calls; }
    void cast_spells(std::span<const zoomfray::versus::battle::MatchEvent> step_events,
                     const zoomfray::versus::battle::Match &) override {
        spell_calls.push_back(step_events.size());
    }
    void track_bolts(std::span<const zoomfray::fx::Sighting> projectiles) override {
        bolts.emplace_back(projectiles.begin(), projectiles.end());
    }

    // Drops what was recorded so far; the quality, the tint and the casters stay.
    void forget() {
        events.clear();
        updates.clear();
        tracked.clear();
        dodging.clear();
        charge_calls = 0;
        spell_calls.clear();
        bolts.clear();
    }
};

// What happened to an editor, kept apart from it so that a test still reads it after the shell dropped
// the editor.
struct EditorLog {
    std::vector<std::string> calls; // "input", "update", "reset", "discard TITLE", "editing on|off", "render"
    std::deque<bool> discard_answers;  // confirm_discard's answers in turn; true once they run out
    std::deque<bool> input_answers;    // input's answers in turn; false once they run out
    std::size_t made = 0;              // editors the factory made
    std::vector<std::string> made_for; // per made editor: "CHARACTERS SPECIAL-POWER" of its arguments
};

class RecordingEditor final : public zoomfray::editor::EditorService {
public:
    explicit RecordingEditor(std::shared_ptr<EditorLog> log, std::string document = "Untitled")
        : log_(std::move(log)), document_(std::move(document)) {}

    bool input(const hostloop::WindowEvent &, zoomfray::game::Modifiers, quadrel::vector::Vector) override {
        log_->calls.emplace_back("input");
        return next(log_->input_answers, false);
    }
    void update(const zoomfray::input::Input &, float, float) override { log_->calls.emplace_back("update"); }
    void reset_characters() override { log_->calls.emplace_back("reset"); }
    bool confirm_discard(std::string_view title) override {
        log_->calls.push_back(fmt::format("discard {}", title));
        return next(log_->discard_answers, true);
    }
    std::string title(std::string_view application) const override {
        return fmt::format("{} — {}", document_, application);
    }
    bool editing() const override { return editing_; }
    void set_editing(bool value) override {
        editing_ = value;
        log_->calls.push_back(value ? "editing on" : "editing off");
    }
    void render(pictor::Canvas &, quadrel::vector::Vector, bool) const override {
        log_->calls.emplace_back("render");
    }

private:
    static bool next(std::deque<bool> &answers, bool otherwise) {
        if (answers.empty()) {
            return otherwise;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::shared_ptr<EditorLog> log_;
    std::string document_;
    bool editing_ = true;
};

// A factory of recording editors on the document's own title, all writing to one log.
inline zoomfray::editor::EditorFactory recording_editor_factory(std::shared_ptr<EditorLog> log) {
    return
        [log](std::vector<zoomfray::character::Character> characters,
              zoomfray::combat::special::Special special,
              zoomfray::world::WorldDocument document) -> std::unique_ptr<zoomfray::editor::EditorService> {
            ++log->made;
            log->made_for.push_back(fmt::format("{} {}", characters.size(), special.power));
            const std::string title = document.title("");
            return std::make_unique<RecordingEditor>(log, title.substr(0, title.find(" — ")));
        };
}

} // namespace testkit

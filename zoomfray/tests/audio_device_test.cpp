// The game's audio on an output pulled by hand: cue voices with their gains and start frames, the music
// players' fades, duck and hand-over, the scrape voice, the error lines and the silent game without one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <tunesmith/synth/note_voices.hpp>
#include <tunesmith/system/sound_system.hpp>
#include <tunesmith/track/multisong/resolve.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

#include <zoomfray/audio/audio.hpp>
#include <zoomfray/audio/offline.hpp>
#include <zoomfray/audio/sfx.hpp>
#include <zoomfray/character/character.hpp>

namespace {

using tunesmith::system::SoundSystem;
using tunesmith::track::graph::SongProgram;
using zoomfray::audio::Audio;
using zoomfray::audio::Cue;
using zoomfray::audio::CueKind;
using zoomfray::audio::Listener;
using zoomfray::audio::Makers;
namespace music = zoomfray::audio::music;
namespace sfx = zoomfray::audio::sfx;
namespace voices = tunesmith::track::player::voices;

constexpr float dt = 1.0f / 60.0f;

// Pulls `frames` frames of the output as interleaved stereo.
std::vector<float> pull(Audio &audio, std::size_t frames) {
    std::vector<float> out(2 * frames);
    EXPECT_TRUE(audio.device()->system.pull(out));
    return out;
}

// The built-in makers with the error lines kept in `lines`.
Makers keeping(std::vector<std::string> &lines) {
    Makers makers = Makers::built_in();
    makers.report = [&lines](const std::string &line) { lines.push_back(line); };
    return makers;
}

// The voice a blip makes by hand at a volume and scale, rendered in full.
std::vector<float> blip_samples(const sfx::Blip &blip, float volume, float scale) {
    const auto program = sfx::program();
    const auto &sections = program->document.sections;
    auto sound = *tunesmith::track::multisong::resolve_sound(sections, blip.sound);
    sound.volume = sound.volume * blip.volume * volume * scale;
    const tunesmith::track::player::DocumentBank bank(sections);
    auto voice = voices::voice(bank, sound, 440.0f * std::exp2(blip.transpose / 12.0f),
                               std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::duration<double>(static_cast<double>(blip.duration))));
    std::vector<float> samples;
    while (auto sample = voice->next()) {
        samples.push_back(*sample);
    }
    return samples;
}

TEST(AudioDevice, ACueIsOneDelayedVoicePerBlipAtTheCueGain) {
    struct Case {
        Cue cue;
        float scale;
        float volume;
    };
    // Start: three chimes 0.08 s apart; Go: two blips at once; Medal gold: four bells 0.1 s apart.
    for (const Case c : {Case{{CueKind::Start, 0}, 1.0f, 0.8f}, Case{{CueKind::Go, 0}, 0.5f, 0.3f},
                         Case{{CueKind::Medal, 0}, 1.0f, 1.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.cue.kind));
        std::vector<std::string> lines;
        Audio audio(SoundSystem::pulled_by_hand(), keeping(lines));
        ASSERT_TRUE(audio.device());
        audio.set_volume(c.volume);
        audio.play_scaled(c.cue, c.scale);
        const std::size_t frames = 44100;
        const auto out = pull(audio, frames);
        // Summed in the order the blips start, each from frame ⌊start × 44100⌋.
        std::vector<float> expected(2 * frames, 0.0f);
        for (const sfx::Blip &blip : sfx::recipe(c.cue.kind, c.cue.variant)) {
            const auto start = static_cast<std::size_t>(std::floor(blip.start * 44100.0f));
            const auto samples = blip_samples(blip, c.volume, c.scale);
            for (std::size_t k = 0; k < samples.size() && start + k < frames; ++k) {
                expected[2 * (start + k)] += samples[k];
                expected[2 * (start + k) + 1] += samples[k];
            }
        }
        ASSERT_EQ(out, expected);
        EXPECT_TRUE(lines.empty());
    }
}

TEST(AudioDevice, ALiveCueIsTheOfflineSoundtracksBeforeItsLimiter) {
    Audio audio(SoundSystem::pulled_by_hand());
    audio.play(Cue{CueKind::Go, 0});
    const auto live = pull(audio, 44100);
    // Offline the cue starts at 0.5 s, past the fade-in, and ends before the fade-out. (Go's two notes
    // start with the cue: a later note may start a frame apart, offline rounding the clip time.)
    const zoomfray::audio::offline::StampedCue cue{0.5f, {1.0f, {CueKind::Go, 0}}};
    const auto offline = zoomfray::audio::offline::soundtrack({&cue, 1}, std::nullopt, 4 * 44100);
    ASSERT_TRUE(offline);
    float peak = 0.0f;
    for (std::size_t i = 0; i < live.size(); ++i) {
        ASSERT_NEAR(live[i], std::atanh((*offline)[2 * 22050 + i]), 1e-6f) << i;
        peak = std::fmax(peak, std::fabs(live[i]));
    }
    EXPECT_GT(peak, 0.1f);
}

// A sound-effect document whose "chime" cannot be voiced, whose "scrape" neither, and without "bell".
const std::string broken_sfx = "# Songs\n## a\n@length 1\n# Sounds\n## chime\nwave nowhere 1\n## scrape\nwave nowhere 1\n"
                               "## tick\nsine 1\n@decay 0.05\n";

TEST(AudioDevice, UnknownSoundsAreSkippedAndAFailingVoiceIsReported) {
    std::vector<std::string> lines;
    Makers makers = keeping(lines);
    makers.sfx = [] { return SongProgram::from_sources("sfx.track", {{"sfx.track", broken_sfx}}); };
    Audio audio(SoundSystem::pulled_by_hand(), makers);
    // Go is a chime and a bell: the chime fails, the bell is not in the document.
    audio.play(Cue{CueKind::Go, 0});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error: sound 'chime' does not play: ", 0), 0u) << lines[0];
    EXPECT_EQ(audio.device()->system.backend() != nullptr, true);
    for (const float sample : pull(audio, 4410)) {
        ASSERT_EQ(sample, 0.0f);
    }
    // Back: chime, chime; the tick of Tick still plays after a failing cue.
    audio.play(Cue{CueKind::Back, 0});
    audio.play(Cue{CueKind::Tick, 0});
    EXPECT_EQ(lines.size(), 3u);
    float peak = 0.0f;
    for (const float sample : pull(audio, 4410)) {
        peak = std::fmax(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.05f);
}

// A body sliding down a wall at 100 px/s: scrape level 1.
zoomfray::character::Character sliding() {
    zoomfray::character::Character c({0.0f, 0.0f}, vellum::Shapes{});
    c.state.points = {zoomfray::character::state::PointState::Free{}};
    c.state.movement.movement.velocity = {0.0f, 100.0f};
    c.mode = zoomfray::character::MovementMode::Slide;
    return c;
}

TEST(AudioDevice, TheScrapeVoiceStartsWithTheFirstScrapeAndThenStays) {
    std::vector<std::string> lines;
    Audio audio(SoundSystem::pulled_by_hand(), keeping(lines));
    audio.update(dt, {});
    EXPECT_FALSE(audio.device()->scrape_voice);
    const auto body = sliding();
    const std::vector<Listener> heard = {Listener{body, 0, 0.5f}};
    audio.update(dt, heard);
    ASSERT_TRUE(audio.device()->scrape_voice);
    // Scrape 0.15 at volume 0.8: gain 0.12, pitch factor 0.8 + 0.4 × 0.12.
    const float g = audio.scrape() * audio.volume();
    EXPECT_FLOAT_EQ(g, 0.12f);
    const auto program = sfx::program();
    const tunesmith::track::player::DocumentBank bank(program->document.sections);
    auto reference = voices::sound_sustained(bank, "scrape", 0.0f);
    ASSERT_TRUE(reference);
    reference->second.set_gain(g);
    reference->second.set_pitch(g * 0.4f + 0.8f);
    const auto out = pull(audio, 2048);
    for (std::size_t k = 0; k < 2048; ++k) {
        const float expected = *reference->first.next();
        ASSERT_EQ(out[2 * k], expected) << k;
        ASSERT_EQ(out[2 * k + 1], expected) << k;
    }
    // Nobody heard for a second: the level is 0, the voice stays and is silent.
    audio.update(1.0f, {});
    EXPECT_EQ(audio.scrape(), 0.0f);
    ASSERT_TRUE(audio.device()->scrape_voice);
    // Past the tail of its filter, which ends on the smallest floats.
    pull(audio, 4410);
    for (const float sample : pull(audio, 1024)) {
        ASSERT_LT(std::fabs(sample), 1e-30f);
    }
    EXPECT_TRUE(lines.empty());
}

// A short song program for the music slots: one quiet tone, looping.
Makers small_music(std::vector<std::string> &lines) {
    Makers makers = keeping(lines);
    makers.music = [](const music::Music &) {
        return SongProgram::from_sources(
            "m.track", {{"m.track", "# Songs\n## m\n@tempo 240\n@layer l\n@jump m\n# Layers\n## l\n"
                                    "tone 0 0 8\n# Sounds\n## tone\nsine 1\n@volume 0.1\n"}});
    };
    return makers;
}

TEST(AudioDevice, MusicFadesOverSixTenthsAndAThirdChoiceStopsTheFadingPlayer) {
    std::vector<std::string> lines;
    Audio audio(SoundSystem::pulled_by_hand(), small_music(lines));
    audio.set_music(music::Title{});
    ASSERT_TRUE(audio.current());
    EXPECT_EQ(audio.current()->fade, 0.0f);
    EXPECT_EQ(audio.current()->player.master_volume, 0.0f);
    // 0.6 s in 36 steps: full at the last one, at 0.8 × 0.7 of the volume.
    for (int step = 1; step <= 36; ++step) {
        audio.update(dt, {});
        pull(audio, 735);
        const float fade = audio.current()->fade;
        EXPECT_NEAR(fade, std::fmin(step * dt / 0.6f, 1.0f), 1e-5f) << step;
        EXPECT_FLOAT_EQ(audio.current()->player.master_volume, fade * 0.8f * 0.7f);
    }
    EXPECT_EQ(audio.current()->fade, 1.0f);
    // The same choice again changes nothing.
    const auto *title_mix = audio.current()->player.shared.get();
    audio.set_music(music::Title{});
    EXPECT_EQ(audio.current()->player.shared.get(), title_mix);
    EXPECT_FALSE(audio.fading());

    audio.set_music(music::Level{0});
    ASSERT_TRUE(audio.fading());
    EXPECT_EQ(audio.fading()->player.shared.get(), title_mix);
    for (int step = 0; step < 12; ++step) {
        audio.update(dt, {});
        pull(audio, 735);
    }
    EXPECT_NEAR(audio.fading()->fade, 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(audio.current()->fade, 1.0f / 3.0f, 1e-5f);
    // A third choice within the fade: the title stops at once, Level 0 fades out from where it was.
    const auto title_shared = audio.fading()->player.shared;
    const auto *level_mix = audio.current()->player.shared.get();
    audio.set_music(music::Level{4});
    ASSERT_TRUE(audio.fading());
    EXPECT_EQ(audio.fading()->player.shared.get(), level_mix);
    EXPECT_NEAR(audio.fading()->fade, 1.0f / 3.0f, 1e-5f);
    const auto stopped_at = title_shared->position_frames();
    pull(audio, 735);
    EXPECT_EQ(title_shared->position_frames(), stopped_at);
    // Level 0 is gone after its remaining 0.2 s.
    for (int step = 0; step < 11; ++step) {
        audio.update(dt, {});
    }
    ASSERT_TRUE(audio.fading());
    audio.update(2 * dt, {});
    EXPECT_FALSE(audio.fading());
    ASSERT_TRUE(audio.current());
    // None fades the music out to silence.
    audio.set_music(std::nullopt);
    EXPECT_FALSE(audio.current());
    ASSERT_TRUE(audio.fading());
    for (int step = 0; step < 40; ++step) {
        audio.update(dt, {});
    }
    EXPECT_FALSE(audio.fading());
    EXPECT_TRUE(lines.empty());
}

// Music rendered ahead is heard as music chosen at once; another choice or a document that does not
// load goes as without it.
TEST(AudioDevice, PreparedMusicPlaysAsTheChoiceItWasPreparedFor) {
    struct Run {
        std::vector<float> heard;
        std::vector<std::string> lines;
        std::vector<std::string> made; // the document of every program the music maker made
    };
    // Prepares `prepared` (when given), then chooses `chosen` and hears 30 steps.
    const auto run = [](std::optional<music::Music> prepared, music::Music chosen, bool broken) {
        Run r;
        Makers makers = keeping(r.lines);
        makers.music = [&r, broken](const music::Music &choice) {
            r.made.emplace_back(choice.document_name());
            const std::string pitch = choice.document_name() == "title.track" ? "0" : "7";
            return SongProgram::from_sources(
                "m.track", {{"m.track", (broken ? "# Songs\n## m\n@tempo fast\n" : "# Songs\n## m\n@tempo 240\n") +
                                            std::string("@layer l\n# Layers\n## l\ntone 0 ") + pitch +
                                            " 8\n# Sounds\n## tone\nsine 1\n@volume 0.1\n"}});
        };
        Audio audio(SoundSystem::pulled_by_hand(), std::move(makers));
        if (prepared) {
            audio.prepare_music(*prepared);
        }
        audio.set_music(chosen);
        for (int step = 0; step < 30; ++step) {
            audio.update(dt, {});
            const auto block = pull(audio, 735);
            r.heard.insert(r.heard.end(), block.begin(), block.end());
        }
        return r;
    };
    const Run title = run(std::nullopt, music::Title{}, false);
    const Run level = run(std::nullopt, music::Level{0}, false);
    ASSERT_NE(title.heard, level.heard);

    const Run prepared_title = run(music::Title{}, music::Title{}, false);
    EXPECT_EQ(prepared_title.heard, title.heard);
    EXPECT_EQ(prepared_title.made, std::vector<std::string>{"title.track"}); // made once, when prepared
    EXPECT_TRUE(prepared_title.lines.empty());

    const Run other = run(music::Title{}, music::Level{0}, false);
    EXPECT_EQ(other.heard, level.heard);
    EXPECT_EQ(other.made, (std::vector<std::string>{"title.track", "level1.track"}));

    const Run broken = run(std::nullopt, music::Title{}, true);
    const Run broken_prepared = run(music::Title{}, music::Title{}, true);
    ASSERT_EQ(broken.lines.size(), 1u);
    EXPECT_EQ(broken_prepared.lines, broken.lines);
    EXPECT_EQ(broken_prepared.heard, broken.heard);
}

TEST(AudioDevice, PausedMusicIsDuckedToThreeTenths) {
    std::vector<std::string> lines;
    Audio audio(SoundSystem::pulled_by_hand(), small_music(lines));
    audio.set_music(music::Level{2});
    audio.update(1.0f, {});
    pull(audio, 4410); // past the tone's attack
    EXPECT_FLOAT_EQ(audio.current()->player.master_volume, 0.56f);
    audio.set_paused(true);
    audio.update(dt, {});
    // 0.3 × 0.8 × 0.7 at the default volume.
    EXPECT_FLOAT_EQ(audio.current()->player.master_volume, 0.168f);
    // The heard mix follows at once: the steady tone at 0.3 of its level.
    const auto peak_of = [](const std::vector<float> &samples) {
        float peak = 0.0f;
        for (const float sample : samples) {
            peak = std::fmax(peak, std::fabs(sample));
        }
        return peak;
    };
    const float ducked = peak_of(pull(audio, 4410));
    audio.set_paused(false);
    audio.update(dt, {});
    const float full = peak_of(pull(audio, 4410));
    EXPECT_GT(full, 0.001f);
    EXPECT_NEAR(ducked / full, 0.3f, 0.003f);
    EXPECT_FLOAT_EQ(audio.current()->player.master_volume, 0.56f);
}

TEST(AudioDevice, EveryFailureIsOneErrorLine) {
    const auto broken = [](std::string text) {
        return [text] { return SongProgram::from_sources("sfx.track", {{"sfx.track", text}}); };
    };
    const auto parse_error = [](const std::string &name, const std::string &text) {
        return to_string(SongProgram::from_sources(name, {{name, text}}).error());
    };
    const std::string unparsable = "# Songs\n## a\n@tempo fast\n";

    {
        SCOPED_TRACE("a broken sfx.track");
        std::vector<std::string> lines;
        Makers makers = keeping(lines);
        makers.sfx = broken(unparsable);
        Audio audio(SoundSystem::pulled_by_hand(), makers);
        ASSERT_TRUE(audio.device());
        EXPECT_FALSE(audio.device()->sfx);
        audio.play(Cue{CueKind::Tick, 0});
        EXPECT_EQ(lines, std::vector<std::string>{"Error: sound effects do not load: " +
                                                  parse_error("sfx.track", unparsable)});
    }
    {
        SCOPED_TRACE("a voice and the scrape voice that fail");
        std::vector<std::string> lines;
        Makers makers = keeping(lines);
        makers.sfx = broken(broken_sfx);
        Audio audio(SoundSystem::pulled_by_hand(), makers);
        audio.play(Cue{CueKind::Countdown, 0});
        const auto body = sliding();
        const std::vector<Listener> heard = {Listener{body, 0, 1.0f}};
        // Sixty tries in a second: the scrape's line once.
        for (int step = 0; step < 60; ++step) {
            audio.update(dt, heard);
        }
        EXPECT_FALSE(audio.device()->scrape_voice);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Error: sound 'chime' does not play: unknown wave 'nowhere'");
        EXPECT_EQ(lines[1], "Error: wall scrape does not play: unknown wave 'nowhere'");
    }
    {
        SCOPED_TRACE("music that does not load, does not play, or stops");
        std::vector<std::string> lines;
        Makers makers = keeping(lines);
        makers.music = [&](const music::Music &choice) -> Makers::Program {
            if (choice == music::Music(music::Title{})) {
                return SongProgram::from_sources("x", {{"x", unparsable}});
            }
            if (choice == music::Music(music::Results{})) {
                auto program = SongProgram::from_sources("x", {{"x", "# Songs\n## a\n@length 1\n"}});
                program->entry = "missing";
                return program;
            }
            // Four beats at 600 bpm, then a song whose layer has no sound.
            return SongProgram::from_sources(
                "x", {{"x", "# Songs\n## a\n@tempo 600\n@layer l\n@jump b\n## b\n@layer broken\n"
                            "# Layers\n## l\ntone 0 0 4\n## broken\nnoise 0 0 1\n"
                            "# Sounds\n## tone\nsine 1\n"}});
        };
        Audio audio(SoundSystem::pulled_by_hand(), makers);
        audio.set_music(music::Title{});
        EXPECT_FALSE(audio.current());
        audio.set_music(music::Results{});
        EXPECT_FALSE(audio.current());
        audio.set_music(music::Level{3});
        ASSERT_TRUE(audio.current());
        for (int step = 0; step < 60; ++step) {
            audio.update(dt, {});
            pull(audio, 735);
        }
        // The stopped player keeps its slot.
        ASSERT_TRUE(audio.current());
        EXPECT_FALSE(audio.current()->player.playback);
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Error: music 'title.track' does not load: " + parse_error("x", unparsable),
                             "Error: music 'results.track' does not play: unknown song 'missing'",
                             "Error: music stopped: unknown sound 'noise'"}));
    }
}

TEST(AudioDevice, WithoutAnOutputDeviceNothingPlaysAndNothingIsSaid) {
    std::vector<std::string> lines;
    Makers makers = small_music(lines);
    makers.sfx = [] {
        return SongProgram::from_sources("sfx.track", {{"sfx.track", "# Songs\n## a\n@tempo x\n"}});
    };
    Audio audio(SoundSystem::silent(), makers);
    EXPECT_FALSE(audio.device());
    audio.play(Cue{CueKind::Go, 0});
    audio.set_music(music::Title{});
    EXPECT_FALSE(audio.current());
    EXPECT_EQ(audio.music(), music::Music(music::Title{}));
    const auto body = sliding();
    const std::vector<Listener> heard = {Listener{body, 0, 1.0f}};
    audio.update(dt, heard);
    // The motion bank and the scrape level still run.
    EXPECT_GT(audio.scrape(), 0.0f);
    EXPECT_EQ(audio.motion().limiter().clock, dt);
    EXPECT_TRUE(lines.empty());
}

} // namespace

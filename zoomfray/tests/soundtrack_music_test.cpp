// The music of a clip's soundtrack, and the documents it is rendered from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tunesmith/track/export.hpp>
#include <tunesmith/track/graph/song_program.hpp>

#include <zoomfray/audio/music.hpp>
#include <zoomfray/audio/offline.hpp>
#include <zoomfray/audio/sfx.hpp>

namespace {

namespace music = zoomfray::audio::music;
namespace offline = zoomfray::audio::offline;
using music::Music;
using zoomfray::audio::Cue;
using zoomfray::audio::CueKind;
using zoomfray::audio::Played;

constexpr std::size_t rate = 44100;

std::vector<float> song_of(const Music &choice) {
    auto program = choice.program();
    EXPECT_TRUE(program);
    auto mix = tunesmith::track::export_::render_song_stereo(*program, choice.entry_song(), std::nullopt);
    EXPECT_TRUE(mix);
    return mix ? *mix : std::vector<float>{};
}

// The finish jingle is the shortest song (8 beats at 132 bpm): a 10 s clip plays it almost three times.
// Every sample is the soft limit of half the song's, from its first sample again at its end, faded.
TEST(SoundtrackMusic, LoopsTheSongAtHalfLevelUnderTheFades) {
    const Music choice(music::Results{});
    const auto song = song_of(choice);
    const std::size_t length = song.size() / 2;
    const std::size_t frames = 10 * rate;
    ASSERT_GT(length, 3 * rate);
    ASSERT_LT(length, frames / 2);
    auto samples = offline::soundtrack({}, choice, frames);
    ASSERT_TRUE(samples) << samples.error();
    ASSERT_EQ(samples->size(), 2 * frames);
    const auto &out = *samples;

    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    double worst = 0.0;
    bool plain = true;
    for (std::size_t k = 0; k < frames; ++k) {
        const double g =
            std::min({1.0, static_cast<double>(k) / 4410.0, static_cast<double>(frames - k) / 17640.0});
        for (std::size_t c = 0; c < 2; ++c) {
            const float half = song[2 * (k % length) + c] * 0.5f;
            if (g == 1.0) {
                plain = plain && out[2 * k + c] == std::tanh(half);
            } else {
                worst = std::max(worst, std::fabs(out[2 * k + c] - std::tanh(static_cast<double>(half) * g)));
            }
        }
    }
    EXPECT_TRUE(plain);
    EXPECT_LT(worst, 1e-6);
    // The repeat is seamless: one song length later the clip is the same again.
    for (std::size_t k = 4410; k + length < frames - 17640; ++k) {
        ASSERT_EQ(out[2 * k], out[2 * (k + length)]) << k;
    }
    // The last frame is scaled by 1/17640 before the limit.
    const float last = song[2 * ((frames - 1) % length)] * 0.5f;
    EXPECT_NEAR(out[2 * (frames - 1)], std::tanh(static_cast<double>(last) / 17640.0), 1e-9);
}

// Level 5 plays "level2.track" as Level 1 does; a kept render gives the same samples again, and the cues
// go on top of the music.
TEST(SoundtrackMusic, LevelFiveIsLevelOneAndAKeptRenderChangesNothing) {
    const std::vector<offline::StampedCue> cues{{0.5f, Played{1.0f, Cue{CueKind::Go, 0}}},
                                                {1.25f, Played{0.7f, Cue{CueKind::HardLand, 0}}}};
    const std::size_t frames = 3 * rate;
    const auto five = offline::soundtrack(cues, Music(music::Level{5}), frames);
    ASSERT_TRUE(five) << five.error();
    offline::MusicRenders renders;
    const auto one = offline::soundtrack(cues, Music(music::Level{1}), frames, renders);
    ASSERT_TRUE(one) << one.error();
    EXPECT_EQ(offline::to_bytes(*five), offline::to_bytes(*one));
    // Level 9 is another choice on the same song: taken from the kept render.
    const auto nine = offline::soundtrack(cues, Music(music::Level{9}), frames, renders);
    ASSERT_TRUE(nine);
    EXPECT_EQ(*nine, *one);
    const auto quiet = offline::soundtrack({}, Music(music::Level{1}), frames, renders);
    ASSERT_TRUE(quiet);
    EXPECT_NE(*quiet, *one);
    // Before the first cue only the music sounds.
    EXPECT_TRUE(std::equal(quiet->begin(), quiet->begin() + 2 * 22050, one->begin()));
}

TEST(SoundtrackMusic, AnEmptyClipStillLoadsTheMusicAndTheEffects) {
    for (const auto &choice :
         {Music(music::Title{}), Music(music::Results{zoomfray::shell::Medal::Bronze})}) {
        const std::vector<offline::StampedCue> cues{{0.0f, Played{1.0f, Cue{CueKind::Tick, 0}}}};
        const auto samples = offline::soundtrack(cues, choice, 0);
        ASSERT_TRUE(samples) << samples.error();
        EXPECT_TRUE(samples->empty());
    }
}

// Live play renders muted and soloed layers, the offline render leaves them out: the built-in documents
// use neither, so a capture's music sounds as the game's.
TEST(SoundtrackDocuments, NoLayerIsMutedOrSoloed) {
    const auto flagged = [](const tunesmith::track::graph::SongProgram &program) {
        std::vector<std::string> names;
        for (const auto &item : program.document.sections.layers.items) {
            if (item.value.mute || item.value.solo) {
                names.push_back(item.name);
            }
        }
        return names;
    };
    // The check sees the flags where a document sets them.
    const auto fixture = tunesmith::track::graph::SongProgram::from_sources(
        "fixture.track", {{"fixture.track", "# Songs\n## s\n@layer a\n@layer b\n@layer c\n\n# Layers\n"
                                            "## a\n@mute on\n## b\n@solo true\n## c\n@mute\n"}});
    ASSERT_TRUE(fixture) << to_string(fixture.error());
    EXPECT_EQ(flagged(*fixture), (std::vector<std::string>{"a", "b"}));

    for (const auto &choice : {Music(music::Title{}), Music(music::Level{0}), Music(music::Level{1}),
                               Music(music::Level{2}), Music(music::Level{3}), Music(music::Results{})}) {
        auto program = choice.program();
        ASSERT_TRUE(program) << choice.document_name();
        EXPECT_EQ(flagged(*program), std::vector<std::string>{}) << choice.document_name();
    }
    auto sfx = zoomfray::audio::sfx::program();
    ASSERT_TRUE(sfx);
    EXPECT_EQ(flagged(*sfx), std::vector<std::string>{});
    // Nor is either directive written at all, not even switched off.
    std::vector<std::pair<std::string_view, std::string_view>> texts{
        {"sfx.track", zoomfray::audio::sfx::document_text()}};
    for (const auto name : {"bank.track", "title.track", "level1.track", "level2.track", "level3.track",
                            "level4.track", "results.track"}) {
        texts.emplace_back(name, music::document_text(name));
    }
    for (const auto &[name, text] : texts) {
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.find("@mute"), std::string_view::npos) << name;
        EXPECT_EQ(text.find("@solo"), std::string_view::npos) << name;
    }
}

} // namespace

/*
 * Imports the standard instruments into a nearly empty track and drains one 300 ms one-shot voice
 * per sound and pitch, measuring its peak and length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include <tunesmith/synth/note_voices.hpp>
#include <tunesmith/track/graph/song_program.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

namespace {

// Every library sound, low, middle and high, sounds and stays within full scale.
TEST(StdSounds, EveryLibrarySoundRendersAudibleAndBounded) {
    auto program = tunesmith::track::graph::SongProgram::from_sources(
        "a.track", {{"a.track", "@import std:instruments\n# Songs\n## s\n"}});
    ASSERT_TRUE(program);
    const tunesmith::track::player::DocumentBank bank(program->document.sections);
    // A sound added to or dropped from the library has to change this count too.
    ASSERT_EQ(program->document.sections.sounds.items.size(), 41u);
    for (const auto &item : program->document.sections.sounds.items) {
        for (float pitch : {-24.0f, 0.0f, 12.0f}) {
            auto voice = tunesmith::track::player::voices::sound_oneshot(bank, item.name, pitch,
                                                                         std::chrono::milliseconds(300), 0);
            ASSERT_TRUE(voice) << item.name << ": " << to_string(voice.error());
            float peak = 0.0f;
            std::size_t count = 0;
            while (auto x = voice->next()) {
                // std::max(peak, NaN) keeps peak, so without this check a NaN would slip past the
                // bounds below.
                ASSERT_TRUE(std::isfinite(*x)) << item.name;
                peak = std::max(peak, std::fabs(*x));
                ++count;
            }
            EXPECT_GT(peak, 0.003f) << item.name << " at " << pitch;
            EXPECT_LE(peak, 1.0f) << item.name << " at " << pitch;
            // 300 ms at 44100 samples a second is 13230; a release may add more, so this is a
            // lower bound.
            EXPECT_GE(count, 13230u) << item.name;
        }
    }
}

} // namespace

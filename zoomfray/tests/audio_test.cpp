/*
 * Checks the sound effects in two halves: which blips each cue kind and variant byte turns into,
 * and whether the sound document can supply them. The recipe tests go through one small helper and
 * compare whole blip lists. The document tests then load the program, match its sound names
 * against the names the recipes use, and render the sounds to samples. The name is the only link
 * between the halves, so renaming a sound in one place without the other fails the matching test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <tunesmith/synth/note_voices.hpp>
#include <tunesmith/track/export.hpp>
#include <tunesmith/track/player/sound_bank.hpp>

#include <zoomfray/audio/sfx.hpp>

namespace {

using zoomfray::audio::CueKind;
using zoomfray::audio::sfx::Blip;
namespace sfx = zoomfray::audio::sfx;

// Gives a plain vector that compares directly with the tables below, and variant 0 for cues whose
// byte doesn't matter to the test.
std::vector<Blip> recipe(CueKind kind, std::uint8_t variant = 0) {
    return sfx::recipe(kind, variant);
}

TEST(SoundCues, RecipesAsTabled) {
    using B = Blip;
    // Order within a recipe counts, since whole vectors are compared. In Start the fourth figure
    // steps 0, 0.08, 0.16, matching the 0.08 in third place, so each chime follows on from the one
    // before.
    const std::vector<std::pair<CueKind, std::vector<Blip>>> cases{
        {CueKind::Tick, {B{"tick", 12, 0.04f, 0, 0.7f}}},
        {CueKind::Start,
         {B{"chime", -5, 0.08f, 0, 1}, B{"chime", 2, 0.08f, 0.08f, 1}, B{"chime", 7, 0.22f, 0.16f, 1}}},
        {CueKind::Go, {B{"chime", 12, 0.35f, 0, 1}, B{"bell", 19, 0.45f, 0, 0.7f}}},
        {CueKind::Impact,
         {B{"thud", -36, 0.2f, 0, 0.6f}, B{"smack", -18, 0.12f, 0, 0.4f}, B{"dust", 0, 0.1f, 0, 0.4f}}},
        {CueKind::Hurt, {B{"buzz", -17, 0.2f, 0, 1}, B{"buzz", -20, 0.2f, 0.08f, 0.6f}}},
        {CueKind::Finish,
         {B{"chime", 7, 0.08f, 0, 1}, B{"chime", 11, 0.08f, 0.08f, 1}, B{"chime", 14, 0.08f, 0.16f, 1},
          B{"bell", 19, 0.5f, 0.24f, 1}}},
        {CueKind::FormChange,
         {B{"riser", -5, 0.7f, 0, 1}, B{"zap", 7, 0.25f, 0.55f, 0.6f}, B{"chime", 14, 0.1f, 0.6f, 1},
          B{"bell", 19, 0.45f, 0.65f, 1}}},
        {CueKind::FormPulse,
         {B{"zap", 7, 0.15f, 0, 0.5f}, B{"chime", 14, 0.08f, 0.07f, 0.7f},
          B{"chime", 19, 0.14f, 0.14f, 0.7f}}},
    };
    for (const auto &[kind, blips] : cases) {
        EXPECT_EQ(recipe(kind), blips) << static_cast<int>(kind);
    }
}

// Jump and Dash give the same recipe for 2 and 4, so larger bytes fall together there, whereas
// Knockback looks at parity: 3 acts as 1, and 2 acts as 0.
TEST(SoundCues, VariantsThatCount) {
    EXPECT_EQ(recipe(CueKind::Jump, 0), (std::vector<Blip>{{"hop", 0, 0.12f, 0, 1}}));
    EXPECT_EQ(recipe(CueKind::Jump, 1).size(), 2u);
    EXPECT_EQ(recipe(CueKind::Jump, 2), recipe(CueKind::Jump, 3));
    EXPECT_EQ(recipe(CueKind::Jump, 2), recipe(CueKind::Jump, 4));
    EXPECT_EQ(recipe(CueKind::Jump, 2).front().sound, "swish");
    EXPECT_EQ(recipe(CueKind::Dash, 2), recipe(CueKind::Dash, 4));
    EXPECT_NE(recipe(CueKind::Dash, 0), recipe(CueKind::Dash, 1));
    // Only the lowest bit of a knock-back counts.
    EXPECT_EQ(recipe(CueKind::Knockback, 2), recipe(CueKind::Knockback, 0));
    EXPECT_EQ(recipe(CueKind::Knockback, 3), recipe(CueKind::Knockback, 1));
    EXPECT_EQ(recipe(CueKind::Knockback, 1).size(), 3u);
    // Kinds that ignore the byte.
    EXPECT_EQ(recipe(CueKind::Hit, 0), recipe(CueKind::Hit, 200));
}

TEST(SoundCues, Medals) {
    const auto gold = sfx::medal_recipe(zoomfray::shell::Medal::Gold);
    // Stops the test on any other size, because the loop below indexes four pitches by the
    // recipe's length.
    ASSERT_EQ(gold.size(), 4u);
    const float pitches[] = {19, 23, 26, 31};
    for (std::size_t k = 0; k < gold.size(); ++k) {
        EXPECT_EQ(gold[k], (Blip{"bell", pitches[k], 0.45f, static_cast<float>(k) * 0.1f, 1.0f}));
    }
    // The byte counts down in splendour: 0 is the gold recipe with four bells, 1 has two blips and
    // 2 a single bell.
    EXPECT_EQ(recipe(CueKind::Medal, 0), gold);
    EXPECT_EQ(recipe(CueKind::Medal, 1).size(), 2u);
    EXPECT_EQ(recipe(CueKind::Medal, 2), (std::vector<Blip>{{"bell", 19, 0.45f, 0, 1}}));
}

// Walks kinds by casting every integer below cue_kind_count, so the enumerators must run from 0
// without gaps. Variants 0 to 5 go past the last value at which the jump recipe changes.
TEST(SoundCues, EveryRecipeHasOneToFourBlips) {
    for (int kind = 0; kind < zoomfray::audio::cue_kind_count; ++kind) {
        for (int variant = 0; variant < 6; ++variant) {
            const auto blips = recipe(static_cast<CueKind>(kind), static_cast<std::uint8_t>(variant));
            EXPECT_GE(blips.size(), 1u) << kind;
            EXPECT_LE(blips.size(), 4u) << kind;
        }
    }
}

TEST(SoundEffectDocument, HoldsEverySoundOfTheRecipes) {
    auto program = sfx::program();
    ASSERT_TRUE(program) << to_string(program.error());
    EXPECT_EQ(program->entry, "sfx_audition");
    const auto &sections = program->document.sections;
    std::vector<std::string> names;
    for (const auto &item : sections.sounds.items) {
        names.push_back(item.name);
    }
    // Compared as a vector, so the order of sounds in the document is fixed too, and a new sound
    // has to be added here.
    EXPECT_EQ(names, (std::vector<std::string>{"tick", "chime", "bell", "hop", "flutter", "thud", "dust",
                                               "scrape", "swish", "whoosh", "slide_hiss", "smack", "buzz",
                                               "riser", "zap", "zip", "skid", "spin", "boing"}));
    std::set<std::string> used;
    for (int kind = 0; kind < zoomfray::audio::cue_kind_count; ++kind) {
        for (int variant = 0; variant < 3; ++variant) {
            for (const auto &blip : recipe(static_cast<CueKind>(kind), static_cast<std::uint8_t>(variant))) {
                used.insert(blip.sound);
            }
        }
    }
    // Every sound but the wall scrape serves a recipe, and every recipe's sound is there.
    std::set<std::string> defined(names.begin(), names.end());
    // The scrape is defined but belongs to no recipe. Removing it lets one set comparison catch
    // both an unused sound and a blip naming an undefined one.
    defined.erase("scrape");
    EXPECT_EQ(used, defined);
}

TEST(SoundEffectDocument, EverySoundPlaysAudiblyWithinFullScale) {
    auto program = sfx::program();
    ASSERT_TRUE(program);
    const tunesmith::track::player::DocumentBank bank(program->document.sections);
    for (const auto &item : program->document.sections.sounds.items) {
        auto voice = tunesmith::track::player::voices::sound_oneshot(bank, item.name, 0.0f,
                                                                     std::chrono::milliseconds(200), 7);
        ASSERT_TRUE(voice) << item.name;
        float peak = 0.0f;
        std::size_t count = 0;
        // Runs until the voice reports its end, so a sound that never finishes would hang the
        // test.
        while (const auto sample = voice->next()) {
            // Checked before the peak, because std::max(peak, NaN) keeps the old peak and would
            // hide a NaN.
            ASSERT_TRUE(std::isfinite(*sample)) << item.name;
            peak = std::max(peak, std::fabs(*sample));
            ++count;
        }
        // 8820 samples are the requested 200 ms at 44100 Hz; a sound may ring on longer.
        EXPECT_GE(count, 8820u) << item.name;
        EXPECT_GT(peak, 0.01f) << item.name;
        EXPECT_LT(peak, 1.0f) << item.name;
    }
    auto audition = tunesmith::track::export_::render_song_stereo(*program, "sfx_audition", std::nullopt);
    ASSERT_TRUE(audition) << to_string(audition.error());
    // Two channels of 88200 samples, so the audition must last more than two seconds at 44100 Hz.
    EXPECT_GT(audition->size(), 2u * 88200u);
}

} // namespace

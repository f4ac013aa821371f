// The capture director built in the repository: its shell is the capture shell and its catalog names
// what the shell loaded.
#include <gtest/gtest.h>

#include <zoomfray/audio/audio.hpp>
#include <zoomfray/demo/director.hpp>
#include <zoomfray/fx/fx.hpp>

namespace {

using zoomfray::demo::director::Director;

TEST(Director, BuildsTheCaptureShellAndItsCatalog) {
    zoomfray::demo::options::Options options;
    options.width = 640;
    options.height = 360;
    options.seed = 77;
    // The three options set here differ from the defaults, so the view size and the options
    // compared below must have come through `create`.
    auto director = Director::create(options);
    ASSERT_TRUE(director) << director.error();

    // This is a reference to the director's own shell and no copy, so the catalog comparisons
    // below read the same lists that the director holds.
    const auto &shell = director->shell;
    EXPECT_FALSE(shell.save_dir);
    EXPECT_FALSE(shell.editor_factory);
    EXPECT_EQ(shell.screen, zoomfray::shell::Screen::Title);
    EXPECT_EQ(shell.view_size.x, 640.0f);
    EXPECT_EQ(shell.view_size.y, 360.0f);
    // The shell keeps its audio behind a base pointer, so the cast shows which concrete type was
    // put there. The null test must stop the test, because the next step dereferences the result.
    const auto *audio = dynamic_cast<const zoomfray::audio::Audio *>(shell.audio.get());
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->recording_cues());
    EXPECT_NE(dynamic_cast<const zoomfray::fx::Fx *>(shell.fx.get()), nullptr);
    EXPECT_EQ(director->options, options);
    EXPECT_TRUE(director->cpu_levels.empty());
    EXPECT_EQ(director->bot_seed, 0u);

    // A cue played on the shell is kept for the soundtrack.
    director->shell.play(zoomfray::audio::CueKind::Confirm, 0);
    // The single cue played just above is the only one expected, so construction must not have
    // recorded a cue of its own.
    EXPECT_EQ(director->shell.audio->take_recorded().size(), 1u);

    const auto catalog = director->catalog();
    // The sizes must match before the loops below, since they index the shell's lists with the
    // catalog's bounds.
    ASSERT_EQ(catalog.fighters.size(), shell.fighters.size());
    EXPECT_EQ(catalog.fighters.front(), "gummet");
    EXPECT_EQ(catalog.fighters.back(), "gearkin");
    ASSERT_EQ(catalog.arenas.size(), shell.arenas.size());
    ASSERT_EQ(catalog.levels.size(), shell.levels.size());
    for (std::size_t i = 0; i < catalog.arenas.size(); ++i) {
        EXPECT_EQ(catalog.arenas[i].key, shell.arenas[i].key);
        EXPECT_EQ(catalog.arenas[i].name, shell.arenas[i].name);
    }
    for (std::size_t i = 0; i < catalog.levels.size(); ++i) {
        EXPECT_EQ(catalog.levels[i].key, shell.levels[i].key);
        EXPECT_EQ(catalog.levels[i].name, shell.levels[i].name);
    }
    EXPECT_EQ(catalog.arenas.front().key, "1-meadow-stage");
    EXPECT_EQ(catalog.arenas.front().name, "Meadow Stage");
    EXPECT_EQ(catalog.levels.front().key, "0-1-first-steps");
}

} // namespace

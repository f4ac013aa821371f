/*
 * Pins the exact wording of the messages that player, track parse and layer body errors show to
 * users. Each test builds error values by hand, without playing or parsing a track, and compares
 * their text with a literal. Where an error wraps a system error code, the expected text takes
 * that part from the same code, because its wording differs between platforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include <tunesmith/track/multisong/layer_body_error.hpp>
#include <tunesmith/track/player/player_error.hpp>

namespace tp = tunesmith::track::player;
namespace tf = tunesmith::track::format;

namespace {

TEST(PlayerError, EveryDisplayText) {
    using E = tp::PlayerError;
    // One code serves both the OpenAudioFile and the Read case, which differ only in the words put
    // in front of the system's message.
    const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
    const std::vector<std::pair<tp::PlayerError, std::string>> cases{
        {E::Sink{}, "could not create sink"},
        {E::UnknownSound{"kick"}, "unknown sound 'kick'"},
        {E::UnknownSong{"intro"}, "unknown song 'intro'"},
        {E::UnknownLayer{"bass"}, "unknown layer 'bass'"},
        {E::NoJump{3}, "no jump at index 3"},
        {E::UnknownMotif{"riff"}, "unknown motif 'riff'"},
        {E::CyclicSubtrack{"a"}, "cyclic subtrack 'a'"},
        {E::UnknownReverb{"hall"}, "unknown reverb 'hall'"},
        {E::UnknownWave{"w"}, "unknown wave 'w'"},
        {E::UnknownVoice{"v"}, "unknown voice 'v'"},
        {E::InvalidNoteText{"bad"}, "invalid note text: bad"},
        {E::VoiceNoteWithoutText{"v"}, "note on voice sound 'v' has no text"},
        {E::SpeechDisabled{"v"}, "sound 'v' is a voice sound; enable the 'speech' feature"},
        {E::OpenAudioFile{"a/b.wav", missing}, "could not open audio file 'a/b.wav': " + missing.message()},
        {E::DecodeAudioFile{"b.wav", "bad header"}, "could not decode audio file 'b.wav': bad header"},
        {E::Read{missing}, "read error: " + missing.message()},
        {E::Document{tf::err(3, "oops")}, "document error: line 3: oops"},
        {E::LayerTooLarge{"drums", "more than 4 placed notes"},
         "layer 'drums' is too large to render: more than 4 placed notes"},
    };
    // Both routes to the text are checked, so the fmt formatter cannot drift from to_string.
    // EXPECT lets the remaining cases run after a mismatch.
    for (const auto &[error, text] : cases) {
        EXPECT_EQ(tp::to_string(error), text);
        EXPECT_EQ(fmt::format("{}", error), text);
    }
}

TEST(TrackParseError, DisplayTexts) {
    using E = tf::ParseError;
    // An error made with a line number gets the "line N: " prefix, while document_err concerns the
    // whole document and prints its message bare.
    EXPECT_EQ(tf::to_string(tf::err(41, "x")), "line 41: x");
    EXPECT_EQ(tf::to_string(tf::document_err("whole")), "whole");
    EXPECT_EQ(tf::to_string(E::ImportRead{"a.track", std::make_error_code(std::errc::permission_denied)}),
              "import 'a.track': read error: " +
                  std::make_error_code(std::errc::permission_denied).message());
    EXPECT_EQ(tf::to_string(E::ImportDownload{"http://x", "refused"}), "import download 'http://x': refused");
    EXPECT_EQ(fmt::format("{}", tf::err(1, "m")), "line 1: m");
}

TEST(LayerBodyError, DisplayTexts) {
    using tunesmith::track::multisong::layer::LayerBodyError;
    EXPECT_EQ(fmt::format("{}", LayerBodyError::CurveWithoutNote),
              "indented pitch/volume curve without a preceding note");
    EXPECT_EQ(fmt::format("{}", LayerBodyError::OverrideWithoutPlacement),
              "indented override without a preceding motif or subtrack instance");
}

} // namespace

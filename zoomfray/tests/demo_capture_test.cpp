// The capture's parts that need no GPU: the manifest, the joined soundtrack, the output directory made
// and cleared, the soundtrack and manifest replaced, and the PNG writers behind their queue.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <testkit/file_limit.hpp>
#include <testkit/paths.hpp>
#include <zoomfray/audio/offline.hpp>
#include <zoomfray/demo/capture.hpp>
#include <zoomfray/demo/frame_writes.hpp>
#include <zoomfray/demo/output.hpp>

namespace {

namespace capture = zoomfray::demo::capture;
namespace fs = std::filesystem;
using zoomfray::demo::director::Record;

// Binary mode keeps the bytes as they are on disk, which the PNG comparisons need. A file that
// cannot be opened reads as an empty string, so a missing file shows up as a failed comparison.
std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next line can rely on its contents. An existing file is truncated.
void write_file(const fs::path &path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The first clip, frames 0 to 29. seed and bot_seed differ so that a mix-up of the two would show
// in the manifest.
Record versus_record() {
    Record r;
    r.clip = 0;
    r.first_frame = 0;
    r.frames = 30;
    r.seed = 7;
    r.bot_seed = 99;
    r.arena = "2-twin-isles";
    r.fighters = {"gummet", "blitz"};
    r.levels = {"hard", "easy"};
    r.result = "unfinished";
    r.sounds = {{0.25f, {1.0f, {zoomfray::audio::CueKind::Go, 0}}},
                {0.5f, {0.5f, {zoomfray::audio::CueKind::Confirm, 0}}}};
    r.music = zoomfray::audio::music::Music(zoomfray::audio::music::Title{});
    return r;
}

// The second clip starts at frame 30, right after the 30 frames of versus_record. bot_seed,
// fighters, levels and sounds keep their defaults, which the manifest must print as 0 and as keys
// with nothing after the equals sign.
Record card_record() {
    Record r;
    r.clip = 1;
    r.first_frame = 30;
    r.frames = 45;
    r.seed = 7;
    r.arena = "card";
    r.result = "card";
    r.music = zoomfray::audio::music::Music(zoomfray::audio::music::Title{});
    return r;
}

TEST(CaptureManifest, HeaderThenOneLinePerClip) {
    zoomfray::demo::options::Options options;
    options.fps = 30;
    options.width = 640;
    options.height = 360;
    options.seed = 7;
    const std::vector<Record> records = {versus_record(), card_record()};
    // The header's frame count is the sum over the clips, 30 + 45 = 75.
    EXPECT_EQ(zoomfray::demo::manifest(options, records),
              "fps=30 size=640x360 seed=7 clips=2 frames=75\n"
              "clip=0 first_frame=0 frames=30 seed=7 bot_seed=99 arena=2-twin-isles fighters=gummet,blitz "
              "levels=hard,easy result=unfinished\n"
              "clip=1 first_frame=30 frames=45 seed=7 bot_seed=0 arena=card fighters= levels= result=card\n");
    // With no clips the header still stands, with both counts at zero.
    EXPECT_EQ(zoomfray::demo::manifest(options, {}), "fps=30 size=640x360 seed=7 clips=0 frames=0\n");

    // The frame total wraps in 32 bits, as the frame numbers do.
    std::vector<Record> huge(2, card_record());
    // 4294967295 + 3 is 4294967298, which less 2^32 leaves 2.
    huge[0].frames = 0xFFFFFFFFu;
    huge[1].frames = 3;
    EXPECT_TRUE(zoomfray::demo::manifest(options, huge).starts_with(
        "fps=30 size=640x360 seed=7 clips=2 frames=2\n"));
}

// Renders each record alone with the offline renderer and expects the joined soundtrack to be
// those renders back to back, scaled by 0.8. No sound state may therefore carry over from one clip
// into the next.
TEST(CaptureSoundtrack, EachClipAsLongAsItsFramesScaledByFourFifths) {
    const std::vector<Record> records = {versus_record(), card_record()};
    for (const bool no_music : {false, true}) {
        SCOPED_TRACE(no_music);
        const auto joined = zoomfray::demo::soundtrack(30, no_music, records);
        // The joined samples are dereferenced below, so a failed render has to end the test here.
        ASSERT_TRUE(joined) << joined.error();
        // 30 and 45 frames at 30 fps: 44100 and 66150 stereo frames.
        ASSERT_EQ(joined->size(), 2u * (44100u + 66150u));
        // Index of the current clip's first sample in the joined track. It counts single floats,
        // two per stereo frame, not stereo frames.
        std::size_t at = 0;
        for (const Record &record : records) {
            // Widening before the multiplication keeps the product out of 32-bit arithmetic, and
            // multiplying before dividing keeps the fraction: 45 × 44100 / 30 = 66150.
            const std::size_t frames = std::size_t{record.frames} * 44100 / 30;
            // Without music the record's sounds are still passed, so the flag must drop the music
            // and leave the cues.
            const auto alone = zoomfray::audio::offline::soundtrack(
                record.sounds, no_music ? std::nullopt : record.music, frames);
            ASSERT_TRUE(alone) << alone.error();
            for (std::size_t i = 0; i < alone->size(); ++i) {
                // Exact equality is meant: both sides come from the same render and the same
                // single multiplication by 0.8f, so no tolerance is needed.
                ASSERT_EQ((*joined)[at + i], (*alone)[i] * 0.8f) << "sample " << at + i;
            }
            // Each clip begins at fade 0.
            EXPECT_EQ((*joined)[at], 0.0f);
            at += alone->size();
        }
        // The projection is used just for comparing; max returns the original sample, which may be
        // negative. That is why fabs is applied again below.
        const float peak = std::ranges::max(*joined, {}, [](float x) { return std::fabs(x); });
        // The lower bound shows that the track is not silent, with or without music. The upper
        // bound means that the samples stayed below full scale before the factor of 0.8.
        EXPECT_GT(std::fabs(peak), 0.01f);
        EXPECT_LT(std::fabs(peak), 0.8f);
    }
    // A rate that does not divide: (frames × 44100) / fps, rounded down.
    Record odd = card_record();
    odd.frames = 7;
    const auto short_clip = zoomfray::demo::soundtrack(60, true, std::vector<Record>{odd});
    ASSERT_TRUE(short_clip);
    EXPECT_EQ(short_clip->size(), 2u * (7u * 44100u / 60u));
    // No clips is a success with no samples, not an error.
    EXPECT_TRUE(zoomfray::demo::soundtrack(30, false, {})->empty());
}

TEST(CaptureOutput, FrameFileNames) {
    // A frame name is one or more digits followed by ".png". The number of digits is free, so
    // frames past 999999 are recognised too.
    for (const char *name : {"000000.png", "1.png", "1234567.png"}) {
        EXPECT_TRUE(capture::frame_file_name(name)) << name;
    }
    // The suffix is case-sensitive and must end the name, and a sign, a space or a letter among
    // the digits rules the name out. prepare_output deletes by these names, so a looser match
    // would cost users their own files.
    for (const char *name : {".png", "x.PNG", "000001.PNG", "notes.png", "12a.png", "000001.png.bak",
                             "000001png", " 000001.png", "-1.png"}) {
        EXPECT_FALSE(capture::frame_file_name(name)) << name;
    }
    // A temporary name is a full frame name plus exactly one ".tmp"; the part before it follows
    // the same digit and case rules.
    EXPECT_TRUE(capture::frame_temporary_name("000001.png.tmp"));
    for (const char *name : {"000001.png", "000001.png.tmp.tmp", ".png.tmp", "x.png.tmp", "000001.PNG.tmp",
                             "000001.png.TMP", "000001.tmp"}) {
        EXPECT_FALSE(capture::frame_temporary_name(name)) << name;
    }
    // Numbers are padded to six digits, and longer ones are written in full rather than cut.
    EXPECT_EQ(capture::frame_path("out/frames", 7), fs::path("out/frames/000007.png"));
    EXPECT_EQ(capture::frame_path("f", 1234567), fs::path("f/1234567.png"));
}

// Fills an output directory with real frames, lookalikes, directories and links, then checks that
// prepare_output removes just the regular files with frame or temporary names, and the old
// soundtrack and manifest.
TEST(CaptureOutput, OnlyOldFrameFilesAndStaleOutputsGo) {
    const fs::path dir = testkit::scratch_dir("capture_output_clear");
    const fs::path frames = dir / "frames";
    const fs::path outside = testkit::scratch_dir("capture_output_outside");
    // A directory that carries a frame's name. It must survive together with the file put inside
    // it below.
    fs::create_directories(frames / "000900.png");
    fs::create_directories(frames / "sub");
    // Of these, 000000.png, 12.png and 000004.png.tmp are to go; the other four do not match a
    // frame or temporary name.
    for (const char *name :
         {"000000.png", "12.png", "x.PNG", "notes.png", "000003.png.bak", "000004.png.tmp", "notes.png.tmp"}) {
        write_file(frames / name, "old");
    }
    write_file(frames / "000900.png" / "000001.png", "inside a directory");
    write_file(frames / "sub" / "000002.png", "below");
    write_file(outside / "kept.png", "a link's target");
    // A link with a frame's name is not a regular file, so it stays, unlike the soundtrack link
    // below, which is removed.
    fs::create_symlink(outside / "kept.png", frames / "000001.png");
    write_file(outside / "old.f32le", "a linked soundtrack");
    fs::create_symlink(outside / "old.f32le", dir / "soundtrack.f32le");
    write_file(dir / "manifest.txt", "fps=60\n");
    write_file(dir / "notes.txt", "mine");

    ASSERT_TRUE(capture::prepare_output(dir));
    EXPECT_EQ(testkit::entry_names(frames),
              (std::vector<std::string>{"000001.png", "000003.png.bak", "000900.png", "notes.png",
                                        "notes.png.tmp", "sub", "x.PNG"}));
    // is_symlink looks at the link itself, so this shows that the link was neither removed nor
    // replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(frames / "000001.png"));
    EXPECT_EQ(read_file(outside / "kept.png"), "a link's target");
    EXPECT_EQ(testkit::entry_names(frames / "000900.png"), std::vector<std::string>{"000001.png"});
    EXPECT_EQ(testkit::entry_names(frames / "sub"), std::vector<std::string>{"000002.png"});
    // The stale link goes, not what it points at.
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"frames", "notes.txt"}));
    EXPECT_EQ(read_file(outside / "old.f32le"), "a linked soundtrack");

    // A new directory with its parents; a directory where the soundtrack goes stays.
    const fs::path fresh = testkit::scratch_dir("capture_output_fresh") / "a" / "b";
    fs::create_directories(fresh / "soundtrack.f32le");
    ASSERT_TRUE(capture::prepare_output(fresh));
    EXPECT_TRUE(fs::is_directory(fresh / "frames"));
    EXPECT_TRUE(fs::is_directory(fresh / "soundtrack.f32le"));
}

TEST(CaptureOutput, FailuresNameTheActionAndThePath) {
    const fs::path dir = testkit::scratch_dir("capture_output_fail");
    // An ordinary file used as a parent directory makes the system refuse with "Not a directory",
    // which gives a failure that does not depend on permissions.
    write_file(dir / "file", "x");
    const auto under_file = capture::prepare_output(dir / "file");
    ASSERT_FALSE(under_file);
    EXPECT_EQ(under_file.error(), fmt::format("creating directory {} failed: Not a directory",
                                              (dir / "file" / "frames").string()));

    fs::create_directories(dir / "out");
    write_file(dir / "out" / "frames", "a file where the frames go");
    const auto frames_file = capture::prepare_output(dir / "out");
    ASSERT_FALSE(frames_file);
    // Just the action and the path are fixed here; the system's reason after the colon is left
    // open.
    EXPECT_TRUE(frames_file.error().starts_with(
        fmt::format("creating directory {} failed: ", (dir / "out" / "frames").string())))
        << frames_file.error();

    ASSERT_TRUE(capture::write_output(dir / "manifest.txt", "one\n", "writing manifest"));
    // The second write must replace the first rather than append to it, and must not fail because
    // the file exists.
    ASSERT_TRUE(capture::write_output(dir / "manifest.txt", "two\n", "writing manifest"));
    EXPECT_EQ(read_file(dir / "manifest.txt"), "two\n");
    // A directory in the target's place cannot be replaced by a file. The message must name the
    // target itself.
    fs::create_directories(dir / "soundtrack.f32le");
    const auto onto_directory = capture::write_output(dir / "soundtrack.f32le", "x", "writing soundtrack");
    ASSERT_FALSE(onto_directory);
    EXPECT_EQ(onto_directory.error(), fmt::format("writing soundtrack {} failed: Is a directory",
                                                  (dir / "soundtrack.f32le").string()));
    const auto under = capture::write_output(dir / "file" / "manifest.txt", "x", "writing manifest");
    ASSERT_FALSE(under);
    EXPECT_EQ(under.error(), fmt::format("writing manifest {} failed: Not a directory",
                                         (dir / "file" / "manifest.txt").string()));
    // Nothing is left beside the files.
    EXPECT_EQ(testkit::entry_names(dir),
              (std::vector<std::string>{"file", "manifest.txt", "out", "soundtrack.f32le"}));
}

// prove_output checks that the directory can be used without clearing it: old frames and a stale
// manifest stay, unlike with prepare_output, and no trial file is left behind.
TEST(CaptureOutput, ProvingTheDirectoryChangesNothingInIt) {
    const fs::path dir = testkit::scratch_dir("capture_output_prove");
    fs::create_directories(dir / "frames");
    write_file(dir / "frames" / "000000.png", "old");
    write_file(dir / "manifest.txt", "stale");
    ASSERT_TRUE(capture::prove_output(dir));
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"frames", "manifest.txt"}));
    EXPECT_EQ(testkit::entry_names(dir / "frames"), std::vector<std::string>{"000000.png"});
    EXPECT_EQ(read_file(dir / "frames" / "000000.png"), "old");

    // The frames directory made with its parents, and nothing else.
    const fs::path fresh = testkit::scratch_dir("capture_output_prove_fresh") / "a";
    ASSERT_TRUE(capture::prove_output(fresh));
    EXPECT_EQ(testkit::entry_names(fresh), std::vector<std::string>{"frames"});
    EXPECT_TRUE(testkit::entry_names(fresh / "frames").empty());
}

// A small image whose pixels depend on its number.
framegrab::Image pattern(std::uint32_t number) {
    // The pixels start empty and grow to 24 × 16 × 4 = 1536 bytes, the RGBA size that the encoder
    // checks for.
    framegrab::Image image{24, 16, {}};
    for (std::uint32_t i = 0; i < 24 * 16; ++i) {
        // The cast keeps the low eight bits: pixel 40 of image 1 gives 280 + 31 = 311, stored as
        // 55. The number shifts the whole pattern, so frames swapped between workers would differ
        // in their bytes.
        const auto v = static_cast<std::uint8_t>(i * 7 + number * 31);
        image.rgba.insert(image.rgba.end(), {v, static_cast<std::uint8_t>(v ^ 0x5a), std::uint8_t(number), 255});
    }
    return image;
}

// Writes the same 20 images with one worker and with four, and compares the files byte for byte,
// so neither the encoding nor the pairing of image and path may depend on scheduling.
TEST(CaptureFrameWrites, TheSameBytesWhateverTheWorkers) {
    std::vector<std::string> first;
    for (const std::size_t workers : {1u, 4u}) {
        const fs::path dir = testkit::scratch_dir(fmt::format("capture_writes_{}", workers));
        {
            capture::FrameWrites writes(workers);
            for (std::uint32_t n = 0; n < 20; ++n) {
                ASSERT_TRUE(writes.push(n, capture::frame_path(dir, n), pattern(n)));
            }
            // push only queues a frame, so the files can be read back once wait has returned
            // without an error.
            ASSERT_TRUE(writes.wait());
        }
        std::vector<std::string> files;
        for (std::uint32_t n = 0; n < 20; ++n) {
            files.push_back(read_file(capture::frame_path(dir, n)));
            // The hex escape ends before the P, which is not a hex digit, so this is the byte 0x89
            // followed by "PNG", the start of the PNG signature.
            ASSERT_TRUE(files.back().starts_with("\x89PNG")) << n;
        }
        // Exactly 20 entries also means that no temporary file was left.
        EXPECT_EQ(testkit::entry_names(dir).size(), 20u);
        // files holds 20 entries by now, so first is empty just on the first pass; the pass with
        // four workers is compared with it.
        if (first.empty()) {
            first = files;
        } else {
            EXPECT_EQ(files, first);
        }
    }
}

TEST(CaptureFrameWrites, TheLowestNumberedFailureEndsTheWrites) {
    for (const std::size_t workers : {1u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        const fs::path dir = testkit::scratch_dir("capture_writes_fail");
        // Directories at the names of frames 5 and 3 make those two writes fail. With several
        // workers frame 5 may fail first, but the error reported must still be that of frame 3.
        fs::create_directories(capture::frame_path(dir, 5));
        fs::create_directories(capture::frame_path(dir, 3));
        capture::FrameWrites writes(workers);
        std::optional<std::string> refused;
        std::uint32_t pushed = 0;
        // When a push is refused depends on how far the workers have got, so the loop stops at the
        // first refusal or after 40 frames. Both outcomes are valid, and refused is checked below
        // just when it was set.
        for (; pushed < 40 && !refused; ++pushed) {
            if (auto queued = writes.push(pushed, capture::frame_path(dir, pushed), pattern(pushed)); !queued) {
                refused = queued.error();
            }
        }
        // wait must report the failure whether or not a push already has.
        const auto waited = writes.wait();
        ASSERT_FALSE(waited);
        const std::string expected =
            fmt::format("writing frame {} failed: Is a directory", capture::frame_path(dir, 3).string());
        EXPECT_EQ(waited.error(), expected);
        if (refused) {
            EXPECT_EQ(*refused, expected);
        }
        // Frames numbered below the failure are still written, so a failed capture keeps an
        // unbroken run from frame 0 up to the one that failed.
        for (std::uint32_t n = 0; n < 3; ++n) {
            EXPECT_TRUE(fs::is_regular_file(capture::frame_path(dir, n))) << n;
        }
        // Nothing is queued once the failure is known.
        EXPECT_FALSE(writes.push(99, capture::frame_path(dir, 99), pattern(99)));
        EXPECT_FALSE(fs::exists(capture::frame_path(dir, 99)));
    }
}

TEST(CaptureFrameWrites, AFrameNameOnlyEverHoldsAWholeFrame) {
    const fs::path dir = testkit::scratch_dir("capture_write_frame");
    const fs::path path = capture::frame_path(dir, 0);
    // The name is already taken, so this write has to replace an existing file.
    write_file(path, "an older frame");
    ASSERT_TRUE(capture::write_frame(pattern(0), path));
    EXPECT_TRUE(read_file(path).starts_with("\x89PNG"));
    EXPECT_EQ(testkit::entry_names(dir), std::vector<std::string>{"000000.png"});

    // The rename fails onto a directory, the encoder on bad pixels: the name keeps what it held, and
    // the temporary sibling goes.
    fs::create_directories(capture::frame_path(dir, 1));
    const auto onto_directory = capture::write_frame(pattern(1), capture::frame_path(dir, 1));
    ASSERT_FALSE(onto_directory);
    EXPECT_EQ(onto_directory.error(),
              fmt::format("writing frame {} failed: Is a directory", capture::frame_path(dir, 1).string()));
    // Kept as the reference for the two failing writes to this same path below.
    const std::string whole = read_file(path);
    // A 4 × 4 RGBA image needs 64 bytes and this one has 3, so encoding fails.
    const auto bad = capture::write_frame(framegrab::Image{4, 4, {1, 2, 3}}, path);
    ASSERT_FALSE(bad);
    {
        // A write that runs out of room part way, as on a full disk.
        testkit::FileSizeLimit limit(100);
        // pattern(7) has other pixels than the pattern(0) in place, so even a partial overwrite
        // would show in the comparison with whole.
        const auto cut = capture::write_frame(pattern(7), path);
        ASSERT_FALSE(cut);
        EXPECT_EQ(cut.error(), fmt::format("writing frame {} failed: File too large", path.string()));
    }
    EXPECT_EQ(read_file(path), whole);
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"000000.png", "000001.png"}));
}

TEST(CaptureFrameWrites, BadPixelsAreAFailureToo) {
    const fs::path dir = testkit::scratch_dir("capture_writes_bad");
    capture::FrameWrites writes(2);
    // push accepts the image without checking its pixels; the mismatch is found when a worker
    // encodes it, so the error comes out of wait, with the same prefix as a failed file operation.
    ASSERT_TRUE(writes.push(0, capture::frame_path(dir, 0), framegrab::Image{4, 4, {1, 2, 3}}));
    const auto waited = writes.wait();
    ASSERT_FALSE(waited);
    EXPECT_EQ(waited.error(), fmt::format("writing frame {} failed: 3 bytes of pixels for a 4x4 image",
                                          capture::frame_path(dir, 0).string()));
}

} // namespace

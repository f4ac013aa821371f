// The save file: line grammar, clamping, byte-ordered best times, the data directory and the
// atomic replace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include <testkit/file_limit.hpp>
#include <testkit/paths.hpp>
#include <zoomfray/save/save_data.hpp>

namespace {

using zoomfray::save::SaveData;

// Reads the whole file in binary, so comparisons see the exact bytes on disk. A file that can't be
// opened gives an empty string and no error.
std::string read_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. Binary mode lets the raw bytes and line ends of the test texts
// reach the disk unchanged, and the stream closes on return, so a load right after sees the full
// text. The directory must already exist; a failed open isn't reported.
void write_file(const std::filesystem::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(SaveParse, EmptyTextGivesTheDefaults) {
    const SaveData data = SaveData::parse("");
    EXPECT_EQ(data.volume, 0.8f);
    EXPECT_FALSE(data.fullscreen);
    EXPECT_FALSE(data.debug);
    EXPECT_TRUE(data.fighter.empty());
    EXPECT_TRUE(data.effects.empty());
    EXPECT_FALSE(data.arcade_best.has_value());
    EXPECT_EQ(data.arcade_rung, 0u);
    EXPECT_TRUE(data.best.empty());
    // Ties the parser's defaults to a default-constructed SaveData, which later tests use as the
    // expected result for input that gives nothing usable.
    EXPECT_EQ(data, SaveData{});
}

// One line each over the defaults.
struct VolumeCase {
    const char *text;
    // The exact value expected after parsing. 0.8 is the default, so a row with 0.8 is one whose
    // value was refused.
    float volume;
};

// Out-of-range numbers are pulled to the nearer end of 0 to 1, while text that isn't a finite
// number leaves the volume as it stood. The row with 0.3 followed by "bad" shows that this means
// the last good value, 0.3, and not the default 0.8.
TEST(SaveParse, VolumeIsClampedAndBadValuesKeepThePreviousOne) {
    const VolumeCase cases[] = {
        {"volume 0.5", 0.5f},
        {"volume 1.5", 1.0f},
        {"volume -3", 0.0f},
        {"volume loud", 0.8f},
        {"volume +0.25", 0.25f},
        {"volume .5", 0.5f},
        {"volume 1.", 1.0f},
        {"volume 5e-1", 0.5f},
        {"volume 1e400", 0.8f}, // beyond the float range: an infinity, not finite
        {"volume inf", 0.8f},   // not finite counts as not parsed
        {"volume -Infinity", 0.8f},
        {"volume NaN", 0.8f},
        {"volume 0x1", 0.8f},
        {"volume 1e", 0.8f},
        {"volume .", 0.8f},
        {"volume 1e-60", 0.0f}, // below the float range: zero
        {"volume 0.3\nvolume bad", 0.3f},
        {"volume 0.3\r\nvolume 0.6\r\n", 0.6f},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SaveData::parse(c.text).volume, c.volume) << c.text;
    }
}

TEST(SaveParse, FlagsAreOnOnlyForExactlyOn) {
    EXPECT_TRUE(SaveData::parse("fullscreen on").fullscreen);
    EXPECT_TRUE(SaveData::parse("debug on").debug);
    // The last entry turns the flag on and then off again: the later line decides.
    for (const char *text :
         {"fullscreen ON", "fullscreen yes", "fullscreen 1", "fullscreen on\nfullscreen off"}) {
        EXPECT_FALSE(SaveData::parse(text).fullscreen) << text;
    }
    EXPECT_FALSE(SaveData::parse("debug On").debug);
}

// Words may be separated by Unicode spaces as well as ASCII ones: U+3000 stands between "fighter"
// and "pip", U+00A0 between "effects" and "Medium". Leading blanks, trailing blanks and the
// carriage return don't end up in the values.
TEST(SaveParse, TextValuesAndWhiteSpace) {
    const SaveData data =
        SaveData::parse("  fighter\u3000pip  \n\teffects\u00a0Medium\r\nfighter wisp extra words\n");
    // A three-word fighter line is ignored, so the first one holds.
    EXPECT_EQ(data.fighter, "pip");
    // The value keeps its capital letter; it isn't folded to lower case.
    EXPECT_EQ(data.effects, "Medium");
}

TEST(SaveParse, ArcadeValues) {
    EXPECT_EQ(SaveData::parse("arcade_best 31.5").arcade_best, 31.5f);
    // A bad line clears an earlier good one.
    EXPECT_FALSE(SaveData::parse("arcade_best 31.5\narcade_best soon").arcade_best.has_value());
    // A best time has to be finite and above zero, so these leave the field without a value
    // instead of clamping it.
    for (const char *text : {"arcade_best 0", "arcade_best -2", "arcade_best inf", "arcade_best nan"}) {
        EXPECT_FALSE(SaveData::parse(text).arcade_best.has_value()) << text;
    }
    // A rung is a plain whole number with an optional plus sign; anything else gives 0. The
    // 23-digit number doesn't fit 64 bits and also gives 0, with no wrapping or saturating. In the
    // last row the bad line resets the earlier 5 to 0, unlike a bad volume line, which keeps the
    // previous value.
    const std::pair<const char *, std::size_t> rungs[] = {
        {"arcade_rung 3", 3},
        {"arcade_rung +7", 7},
        {"arcade_rung -1", 0},
        {"arcade_rung -0", 0},
        {"arcade_rung +", 0},
        {"arcade_rung 2x", 0},
        {"arcade_rung 1.0", 0},
        {"arcade_rung 99999999999999999999999", 0},
        {"arcade_rung 5\narcade_rung x", 0},
    };
    for (const auto &[text, rung] : rungs) {
        EXPECT_EQ(SaveData::parse(text).arcade_rung, rung) << text;
    }
}

// A best line takes its second word as the key and its third as the time, and tolerates further
// words, so "9 trailing words" reads as 9. Times that are zero, negative, not a number or absent
// add no entry. The repeated key 1-1-a ends as a single entry with 11.
TEST(SaveParse, BestLines) {
    const SaveData data = SaveData::parse("best 1-1-a 12.5\n"
                                          "best 1-2-b 0\n"
                                          "best 1-3-c -4\n"
                                          "best 1-4-d 9 trailing words\n"
                                          "best 1-5-e nan\n"
                                          "best 1-6-f\n"
                                          "best 1-1-a 11\n");
    const std::map<std::string, float> expected{{"1-1-a", 11.0f}, {"1-4-d", 9.0f}};
    EXPECT_EQ(data.best, expected);
}

// None of these lines may change a field. "Volume 0.1" is ignored because keywords are
// case-sensitive, and "volume 0.5 extra" because the extra word spoils the line, so 0.5 isn't
// taken.
TEST(SaveParse, IgnoredLines) {
    const SaveData data = SaveData::parse("volume\n"
                                          "volume 0.5 extra\n" // three words but not best
                                          "colour red\n"
                                          "\n"
                                          "   \n"
                                          "Volume 0.1\n");
    EXPECT_EQ(data, SaveData{});
}

TEST(SaveText, LineOrderAndNumberForms) {
    SaveData data;
    data.fighter = "gummet";
    data.effects = "High";
    data.best["1-1-meadow"] = 12.0f;
    // Fields still at their empty state (no arcade best, rung 0) write no line at all, while
    // volume and the two flags are written even at their defaults. A whole number is written
    // without a decimal point.
    EXPECT_EQ(data.to_text(), "volume 0.8\nfullscreen off\ndebug off\nfighter gummet\neffects High\n"
                              "best 1-1-meadow 12\n");

    SaveData full;
    full.volume = 1.0f;
    full.fullscreen = true;
    full.debug = true;
    full.arcade_best = 93.25f;
    full.arcade_rung = 4;
    full.best["2-1-x"] = 0.1f;
    // The text holds the shortest digits that read back as the same float, padded with zeros in
    // place of an exponent. So 1e30f becomes a 1 and thirty zeros, although the float's exact
    // value differs in the later digits.
    full.best["10-1-y"] = 1e30f;
    full.best["1-1-z"] = 1e-7f;
    // Byte order of the keys: "-" (0x2D) sorts before "0" (0x30).
    EXPECT_EQ(full.to_text(), "volume 1\nfullscreen on\ndebug on\narcade_best 93.25\narcade_rung 4\n"
                              "best 1-1-z 0.0000001\n"
                              "best 10-1-y 1000000000000000000000000000000\n"
                              "best 2-1-x 0.1\n");
}

TEST(SaveText, BestKeysInByteOrder) {
    SaveData data;
    data.best["2-a"] = 1.0f;
    data.best["10-a"] = 2.0f;
    data.best["\xc3\xa9t\xc3\xa9"] = 3.0f; // bytes above 0x7F come after ASCII
    data.best["Z"] = 4.0f;
    const std::string text = data.to_text();
    // Finds where a key's line starts. The "best " before the key and the space after it make the
    // search match a whole key, not a part of some other text.
    const auto at = [&](const char *key) { return text.find(std::string("best ") + key + " "); };
    // The first bytes decide the order: 0x31 for "1", 0x32 for "2", 0x5A for "Z" and 0xC3 for the
    // accented letter. A numeric sort would put 2-a before 10-a, and a signed byte comparison
    // would put 0xC3 first.
    EXPECT_LT(at("10-a"), at("2-a"));
    EXPECT_LT(at("2-a"), at("Z"));
    EXPECT_LT(at("Z"), at("\xc3\xa9t\xc3\xa9"));
}

TEST(SaveText, EveryFloatRoundTrips) {
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 2000; ++i) {
        float value = 0.0f;
        // Random bit patterns spread the samples over all float exponents, including subnormals; a
        // uniform range of values would hardly touch the tiny ones. Clearing the top bit drops the
        // sign, since a negative time would not be read back.
        const std::uint32_t b = bits(random) & 0x7FFFFFFFu; // positive
        std::memcpy(&value, &b, sizeof value);
        // Infinities, NaN and zero are refused as best times, so the key would be absent after
        // parsing and the lookup with at() would throw.
        if (!std::isfinite(value) || value == 0.0f) {
            continue;
        }
        SaveData data;
        data.best["k"] = value;
        const SaveData back = SaveData::parse(data.to_text());
        const std::string text = data.to_text();
        ASSERT_EQ(back.best.at("k"), value) << text;
        // Looks for an exponent in the number alone. The 7 is the length of "best k ", which skips
        // the "e" in "best" itself.
        EXPECT_EQ(text.find_first_of("eE", text.find("best k ") + 7), std::string::npos) << text;
    }
}

// The result tells whether the stored time changed: a first time counts, an equal or slower one
// doesn't, and 12.4 beats 12.5.
TEST(SaveRecord, BestTimes) {
    SaveData data;
    EXPECT_TRUE(data.record("1-1-a", 12.5f));
    EXPECT_FALSE(data.record("1-1-a", 12.5f));
    EXPECT_EQ(data.best.at("1-1-a"), 12.5f);
    EXPECT_FALSE(data.record("1-1-a", 13.0f));
    EXPECT_TRUE(data.record("1-1-a", 12.4f));
    EXPECT_EQ(data.best.at("1-1-a"), 12.4f);
}

// The rung and the time follow separate rules. The rung rises to the highest one passed in,
// whatever the flag. The time counts only when the flag is true, and then only if it is lower than
// the stored one: 50 and 10 are dropped, 90 is stored, a second 90 is refused and 80 replaces it.
// The return value reports a new best time, not a new rung.
TEST(SaveRecord, ArcadeProgress) {
    SaveData data;
    EXPECT_FALSE(data.record_arcade(3, false, 50.0f));
    EXPECT_EQ(data.arcade_rung, 3u);
    EXPECT_FALSE(data.arcade_best.has_value());
    EXPECT_FALSE(data.record_arcade(1, false, 10.0f));
    EXPECT_EQ(data.arcade_rung, 3u); // never goes down
    EXPECT_TRUE(data.record_arcade(6, true, 90.0f));
    EXPECT_EQ(data.arcade_best, 90.0f);
    EXPECT_FALSE(data.record_arcade(6, true, 90.0f));
    EXPECT_TRUE(data.record_arcade(6, true, 80.0f));
    EXPECT_EQ(data.arcade_best, 80.0f);
    EXPECT_EQ(data.arcade_rung, 6u);
}

TEST(SaveParse, RandomAndTruncatedTextNeverFails) {
    SaveData sample;
    sample.volume = 0.3f;
    sample.fighter = "pip";
    sample.effects = "Low";
    sample.arcade_best = 41.5f;
    sample.arcade_rung = 2;
    sample.best["1-1-a"] = 3.5f;
    sample.best["0-2-b"] = 4.25f;
    const std::string text = sample.to_text();
    // Cuts the text at each possible length, which includes breaks inside a keyword, a number or a
    // key. Whatever is left must still give a volume within 0 to 1.
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const SaveData data = SaveData::parse(text.substr(0, length));
        EXPECT_GE(data.volume, 0.0f);
        EXPECT_LE(data.volume, 1.0f);
    }
    EXPECT_EQ(SaveData::parse(text), sample);

    std::mt19937 random(11);
    // Letters of the real keywords, digits and separators give the noise a chance to form lines
    // the parser accepts. The last three bytes add a no-break space, which may be split into
    // halves, and 0xFF, which can't occur in UTF-8.
    const std::string alphabet = "volumebstfighterarcade_rung 0123456789.-+e\n\r\t\xc2\xa0\xff";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> size(0, 200);
    for (int i = 0; i < 500; ++i) {
        std::string noise;
        for (std::size_t n = size(random); n > 0; --n) {
            noise += alphabet[pick(random)];
        }
        const SaveData data = SaveData::parse(noise);
        EXPECT_TRUE(std::isfinite(data.volume));
        EXPECT_GE(data.volume, 0.0f);
        EXPECT_LE(data.volume, 1.0f);
        // The rule for stored times must hold for whatever entries the noise happens to produce.
        for (const auto &[key, time] : data.best) {
            EXPECT_TRUE(std::isfinite(time) && time > 0.0f) << key;
        }
    }
}

// Environment lookups from a fixed table.
zoomfray::save::Environment environment(std::map<std::string, std::string> values) {
    // The lookup owns the table by move, so it stays valid after this function's parameter is
    // gone. A name that isn't in the table gives nullopt, as an unset variable would.
    return [values = std::move(values)](const char *name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

TEST(SaveDirectory, XdgThenHomeThenNone) {
    using zoomfray::save::data_directory;
    using P = std::filesystem::path;
    EXPECT_EQ(data_directory(environment({{"XDG_DATA_HOME", "/data"}, {"HOME", "/users/a"}})),
              P("/data/zoomfray"));
    // A relative XDG_DATA_HOME is ignored in favour of HOME.
    EXPECT_EQ(data_directory(environment({{"XDG_DATA_HOME", "data"}, {"HOME", "/users/a"}})),
              P("/users/a/.local/share/zoomfray"));
    EXPECT_EQ(data_directory(environment({{"XDG_DATA_HOME", ""}, {"HOME", "/users/a"}})),
              P("/users/a/.local/share/zoomfray"));
    // HOME, unlike XDG_DATA_HOME, may be relative and is used as it stands.
    EXPECT_EQ(data_directory(environment({{"HOME", "rel"}})), P("rel/.local/share/zoomfray"));
    // With the relative path ignored and no HOME to fall back on, there is no directory to return.
    EXPECT_EQ(data_directory(environment({{"XDG_DATA_HOME", "data"}})), std::nullopt);
    EXPECT_EQ(data_directory(environment({})), std::nullopt);
}

TEST(SaveDirectory, ReadsTheProcessEnvironment) {
    const char *old_xdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv runs, because the pointer from getenv may no longer be valid once the
    // environment changes.
    const std::optional<std::string> saved_xdg = old_xdg ? std::optional<std::string>(old_xdg) : std::nullopt;
    ::setenv("XDG_DATA_HOME", "/somewhere/else", 1);
    EXPECT_EQ(zoomfray::save::data_directory(), std::filesystem::path("/somewhere/else/zoomfray"));
    // Puts the variable back, or removes it if it wasn't set, so that later tests in the same
    // process see the environment they started with.
    if (saved_xdg) {
        ::setenv("XDG_DATA_HOME", saved_xdg->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST(SaveFile, StoreThenLoad) {
    // The test doesn't create the two inner directories; the store has to make them.
    const auto dir = testkit::scratch_dir("save_store") / "nested" / "zoomfray";
    SaveData data;
    data.volume = 0.4f;
    data.debug = true;
    data.fighter = "hoodwren";
    data.effects = "Medium";
    data.arcade_best = 75.5f;
    data.arcade_rung = 5;
    data.best["0-1-start"] = 9.75f;
    ASSERT_TRUE(data.store_in(dir).has_value());
    EXPECT_EQ(read_file(dir / "save.txt"), data.to_text());
    // No temporary file may remain beside the save after a successful store.
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"save.txt"}));
    EXPECT_EQ(SaveData::load_in(dir), data);

    // A second store replaces the file whole.
    data.best.clear();
    data.fighter.clear();
    ASSERT_TRUE(data.store_in(dir).has_value());
    EXPECT_EQ(SaveData::load_in(dir), data);
    // An empty fighter writes no line, so the name from the first store must be gone from the
    // file, not merely blank.
    EXPECT_EQ(read_file(dir / "save.txt").find("fighter"), std::string::npos);
}

TEST(SaveFile, UnreadableFilesGiveTheDefaults) {
    const auto dir = testkit::scratch_dir("save_unreadable");
    EXPECT_EQ(SaveData::load_in(dir / "missing"), SaveData{});
    EXPECT_TRUE(SaveData::read_in(dir / "missing").clean); // nothing there, nothing to lose
    // A directory in the file's place is something that exists but can't be read, so it counts as
    // unclean, while a missing file is clean.
    std::filesystem::create_directory(dir / "save.txt");
    const auto directory = SaveData::read_in(dir);
    EXPECT_EQ(directory.data, SaveData{});
    EXPECT_FALSE(directory.clean);
    std::filesystem::remove(dir / "save.txt");
    // One byte more than 1 MiB. Blank lines alone parse as clean, so the unclean result comes from
    // the size and not from the content.
    write_file(dir / "save.txt", std::string((1 << 20) + 1, '\n'));
    const auto large = SaveData::read_in(dir);
    EXPECT_EQ(large.data, SaveData{});
    EXPECT_FALSE(large.clean);
}

// The "name" line and the last best line hold invalid UTF-8 (the latter an encoded surrogate, ED
// A0 80). They are dropped, the good lines before, between and after them are kept, and the clean
// flag still reports the loss.
TEST(SaveFile, BytesThatAreNotUtf8CostOnlyTheirLine) {
    const auto dir = testkit::scratch_dir("save_not_utf8");
    write_file(dir / "save.txt", "volume 0.5\nfullscreen off\ndebug off\nfighter quillo\n"
                                 "effects Medium\nname \xff\xfe\xc0\x80\nbest 1-1-first 12.5\n"
                                 "best 1-2-second 40.25\nbest 1-3-\xed\xa0\x80 9\n");
    const auto loaded = SaveData::read_in(dir);
    EXPECT_FALSE(loaded.clean);
    EXPECT_EQ(loaded.data.volume, 0.5f);
    EXPECT_EQ(loaded.data.fighter, "quillo");
    EXPECT_EQ(loaded.data.effects, "Medium");
    const std::map<std::string, float> best{{"1-1-first", 12.5f}, {"1-2-second", 40.25f}};
    EXPECT_EQ(loaded.data.best, best);
    // Both ways of loading give the same data; read_in adds the clean flag.
    EXPECT_EQ(SaveData::load_in(dir), loaded.data);
}

TEST(SaveParse, ALineThatDoesNotReadMakesTheFileUnclean) {
    // Each text is paired with whether it reads cleanly. Blank lines, CRLF ends, a plus sign and
    // extra words after a best time are allowed. Refused values and unknown keywords aren't, even
    // where parsing falls back to a default. The last text needs its explicit length of 15, since
    // a plain C string would stop at the zero byte after 12 characters and leave just the good
    // fighter line.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"volume 0.4\r\nfullscreen on\ndebug off\nfighter pip\neffects Low\n", true},
        {"arcade_best 31.5\narcade_rung +7\nbest 1-1-a 9 more words\n\n   \n", true},
        {SaveData{}.to_text(), true},
        {"volume loud", false},
        {"volume inf", false},
        {"fullscreen maybe", false},
        {"debug", false},
        {"arcade_best soon", false},
        {"arcade_rung -1", false},
        {"best 1-1-a 0", false},
        {"best 1-1-a", false},
        {"volume 0.5 extra", false},
        {"colour red", false},
        {"fighter \xff", false},
        {std::string("fighter pip\n\0\x80\n", 15), false},
    };
    for (const auto &[text, clean] : cases) {
        EXPECT_EQ(SaveData::read(text).clean, clean) << text;
    }
}

// The damaged file is moved to "save.txt.bad", replacing an older one there, with its bytes
// unchanged. Having no save file counts as success and creates nothing.
TEST(SaveFile, ADamagedFileIsKeptAsItWas) {
    const auto dir = testkit::scratch_dir("save_keep");
    // Nothing to keep.
    EXPECT_TRUE(zoomfray::save::keep_damaged(dir).has_value());
    EXPECT_TRUE(testkit::entry_names(dir).empty());

    const std::string damaged = "volume 0.5\nbest 1-1-a \xff 3\n";
    write_file(dir / "save.txt", damaged);
    write_file(dir / "save.txt.bad", "an older one");
    ASSERT_TRUE(zoomfray::save::keep_damaged(dir).has_value());
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"save.txt.bad"}));
    EXPECT_EQ(read_file(dir / "save.txt.bad"), damaged);

    // A place it cannot go: the file stays where it is.
    write_file(dir / "save.txt", damaged);
    std::filesystem::remove(dir / "save.txt.bad");
    // A directory that isn't empty can't be replaced by a rename, which forces the failure. The
    // plain file of that name has to be removed first.
    std::filesystem::create_directories(dir / "save.txt.bad" / "inner");
    const auto blocked = zoomfray::save::keep_damaged(dir);
    ASSERT_FALSE(blocked.has_value());
    EXPECT_FALSE(blocked.error().message().empty());
    EXPECT_EQ(read_file(dir / "save.txt"), damaged);
}

TEST(SaveFile, AFailedStoreLeavesThePreviousFile) {
    const auto dir = testkit::scratch_dir("save_failed");
    SaveData old;
    old.fighter = "pip";
    ASSERT_TRUE(old.store_in(dir).has_value());
    const std::string before = read_file(dir / "save.txt");

    // The temporary file cannot be written whole.
    SaveData changed = old;
    changed.fighter = "wisp";
    {
        // The save text is longer than 8 bytes, so the write breaks off partway. The enclosing
        // block ends the limit before the later store, which has to succeed.
        const testkit::FileSizeLimit limit(8);
        const auto result = changed.store_in(dir);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message(), "File too large");
        EXPECT_EQ(fmt::format("{}", result.error()), result.error().message());
    }
    EXPECT_EQ(read_file(dir / "save.txt"), before);
    EXPECT_EQ(SaveData::load_in(dir).fighter, "pip");
    // The failed store also has to remove its partly written temporary file.
    EXPECT_EQ(testkit::entry_names(dir), (std::vector<std::string>{"save.txt"}));

    // A stale temporary of a write that was killed, even a directory of that name, blocks nothing.
    std::filesystem::create_directory(dir / "save.txt.tmp");
    // The unnamed stream is destroyed at the end of this statement, so the leftover file is closed
    // before the store runs.
    std::ofstream(dir / "save.txt.tmp.a1b2c3") << "volume 0.1\n";
    ASSERT_TRUE(changed.store_in(dir).has_value());
    EXPECT_EQ(SaveData::load_in(dir).fighter, "wisp");
}

TEST(SaveFile, ReportsWriteErrors) {
    const auto dir = testkit::scratch_dir("save_errors");
    write_file(dir / "plain", "x");
    // The directory would lie under a regular file.
    const auto under_file = SaveData{}.store_in(dir / "plain" / "zoomfray");
    ASSERT_FALSE(under_file.has_value());
    EXPECT_EQ(under_file.error().message(), "Not a directory");

    // The rename fails: "save.txt" is a directory that is not empty.
    std::filesystem::create_directories(dir / "blocked" / "save.txt" / "inner");
    const auto blocked = SaveData{}.store_in(dir / "blocked");
    ASSERT_FALSE(blocked.has_value());
    // The failed store must leave the obstacle in place, not delete it to make room.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "blocked" / "save.txt"));
}

} // namespace

// The roster: the fourteen rows, look-up, document paths, boosts, the missing-file hint and the
// start-up loading of the fighters whose documents read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <testkit/paths.hpp>
#include <zoomfray/assets/assets.hpp>
#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/fighter.hpp>
#include <zoomfray/shell/load_fighters.hpp>

namespace {

namespace roster = zoomfray::roster;
using std::filesystem::path;

// Creates the parent directories first, because an ofstream does not create them and would fail to
// open. Binary mode keeps the bytes as given, so a test can compare a loaded document with the
// text it wrote here.
void write_file(const path &file, const std::string &text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Sets POSE_GALLERY_DIR for one test and restores it afterwards.
class GalleryDir {
public:
    // nullopt removes the variable, while an engaged but empty path sets it to the empty string.
    // DocumentPaths needs both cases.
    explicit GalleryDir(const std::optional<path> &dir) {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid once setenv or unsetenv has run.
        if (const char *old = std::getenv("POSE_GALLERY_DIR")) {
            saved_ = old;
        }
        if (dir) {
            ::setenv("POSE_GALLERY_DIR", dir->c_str(), 1);
        } else {
            ::unsetenv("POSE_GALLERY_DIR");
        }
    }
    // Runs at the end of the enclosing scope, also when a failed ASSERT returns early, so a
    // changed variable does not leak into later tests in the same process.
    ~GalleryDir() {
        if (saved_) {
            ::setenv("POSE_GALLERY_DIR", saved_->c_str(), 1);
        } else {
            ::unsetenv("POSE_GALLERY_DIR");
        }
    }
    // A copy would restore the variable a second time, possibly while another guard is still in
    // force.
    GalleryDir(const GalleryDir &) = delete;
    GalleryDir &operator=(const GalleryDir &) = delete;

private:
    // nullopt records that the variable was not set at all. That differs from a saved empty
    // string, which is put back as an empty value.
    std::optional<std::string> saved_;
};

TEST(Roster, RowsInOrder) {
    const std::vector<std::string_view> ids{"gummet",   "darkelf",    "quillo",   "numbrix", "sylvane",
                                            "zephrine", "dorianvale", "hoodwren", "blitz",   "bulwark",
                                            "strider",  "wisp",       "pip",      "gearkin"};
    const std::vector<std::string_view> names{"Gummet",   "Quorrin",     "Quillo",   "Numbrix", "Sylvane",
                                              "Zephrine", "Dorian Vale", "Hoodwren", "Blitz",   "Bulwark",
                                              "Strider",  "Wisp",        "Pip",      "Gearkin"};
    // An ASSERT, because the loop uses the roster index on the 14-entry lists above and a longer
    // roster would read past their ends.
    ASSERT_EQ(roster::ROSTER.size(), 14u);
    // Duplicates collapse in a set, so a final size of 14 shows that no two rows share a
    // description.
    std::set<std::string_view> descriptions;
    for (std::size_t i = 0; i < roster::ROSTER.size(); ++i) {
        const auto &def = roster::ROSTER[i];
        EXPECT_EQ(def.id, ids[i]);
        EXPECT_EQ(def.name, names[i]);
        // Rows 8 to 12, blitz to pip, are the Stickmen. Gearkin in row 13 belongs to AiCreators
        // again, so the group cannot be told from a single split point.
        EXPECT_EQ(def.group, (i >= 8 && i <= 12) ? roster::Group::Stickmen : roster::Group::AiCreators)
            << def.id;
        EXPECT_EQ(def.color[3], 255) << def.id;
        for (const std::uint8_t rating :
             {def.stats.speed, def.stats.power, def.stats.jump, def.stats.air, def.stats.weight}) {
            EXPECT_GE(rating, 1) << def.id;
            EXPECT_LE(rating, 5) << def.id;
        }
        // Columns the two movement groups share: a shifted value would break one of these.
        EXPECT_EQ(def.tuning.a0, def.tuning.b0) << def.id;
        EXPECT_EQ(def.tuning.a2, def.tuning.b2) << def.id;
        // Pip is exempt because its two values differ on purpose: ChosenRowsInFull expects 13 for
        // a3 and 12 for b3.
        if (def.id != "pip") {
            EXPECT_EQ(def.tuning.a3, def.tuning.b3) << def.id;
        }
        // Gummet is the other exception: its full row below has 3.5 for a8 and 1.5 for b8.
        if (def.id != "gummet") {
            EXPECT_EQ(def.tuning.a8, def.tuning.b8) << def.id;
        }
        EXPECT_FALSE(def.description.empty()) << def.id;
        descriptions.insert(def.description);
        // Compares two booleans, so it fails both when zephrine loses its form and when another
        // row gains one.
        EXPECT_EQ(def.form.has_value(), def.id == "zephrine");
    }
    EXPECT_EQ(descriptions.size(), 14u);
    EXPECT_EQ(roster::groups, (std::array{roster::Group::AiCreators, roster::Group::Stickmen}));
    // Pins the enumerator's number as well as the order in groups; a new group inserted before
    // Stickmen would fail here.
    EXPECT_EQ(static_cast<int>(roster::Group::Stickmen), 1);
}

TEST(Roster, ChosenRowsInFull) {
    const auto &gummet = roster::ROSTER[0];
    EXPECT_EQ(gummet.color, (std::array<std::uint8_t, 4>{200, 32, 42, 255}));
    EXPECT_EQ(gummet.stats, (roster::Stats{3, 3, 3, 4, 3}));
    EXPECT_EQ(gummet.attack_time_scale, 1.0f);
    // The values are given by position, so adding or reordering a Tuning field shifts what each
    // number means. Exact float comparison works because the expected values are the nearest
    // floats to the same decimals, with no arithmetic in between.
    EXPECT_EQ(gummet.tuning,
              (roster::Tuning{2,  192, 0.3f, 16,   30,    66,   32,   6,   3.5f, 2,  77, 0.3f,
                              16, 10,  32,   3.5f, 0.67f, 1.5f, 4.5f, 144, 24,   68, 72, 0.95f}));
    EXPECT_EQ(gummet.description,
              "A slime in a beret. Melts into a puddle to slide under anything, sticks to every wall.");

    const auto &bulwark = roster::ROSTER[9];
    EXPECT_EQ(bulwark.color, (std::array<std::uint8_t, 4>{200, 74, 48, 255}));
    EXPECT_EQ(bulwark.stats, (roster::Stats{2, 5, 2, 1, 5}));
    EXPECT_EQ(bulwark.attack_time_scale, 1.3f);
    EXPECT_EQ(bulwark.tuning,
              (roster::Tuning{1,  162, 0.34f, 20,   32,    52, 26,   7.5f, 6,  1,  40, 0.34f,
                              20, 16,  26,    1.5f, 1.33f, 6,  2.5f, 96,   96, 52, 48, 1.1f}));

    const auto &pip = roster::ROSTER[12];
    EXPECT_EQ(pip.tuning.a3, 13.0f);
    EXPECT_EQ(pip.tuning.b3, 12.0f);
    EXPECT_EQ(pip.tuning.b7, 0.67f);
    EXPECT_EQ(pip.tuning.c5, 0.85f);
    EXPECT_EQ(pip.attack_time_scale, 0.8f);

    const auto &zephrine = roster::ROSTER[5];
    // Must stop the test here, since the next lines dereference the optional and that is undefined
    // when it is empty.
    ASSERT_TRUE(zephrine.form.has_value());
    EXPECT_EQ(zephrine.form->name, "super");
    EXPECT_EQ(zephrine.form->attack_time_scale, 0.85f);
    EXPECT_EQ(zephrine.form->boost, (roster::Boost{{0.6f, 1.2f, 1.2f}, 2, true}));
    EXPECT_EQ(zephrine.attack_time_scale, 0.8f);
    EXPECT_EQ(roster::ROSTER[3].description, "MORE MATH. MORE POWER.");
    EXPECT_EQ(roster::ROSTER[13].tuning.c4, 56.0f);
}

// The result is a pointer into ROSTER itself, not to a copy, so addresses can be compared. Case
// and trailing spaces count, and an unknown or empty id gives nullptr.
TEST(Roster, FindComparesIdsExactly) {
    EXPECT_EQ(roster::find("pip"), &roster::ROSTER[12]);
    EXPECT_EQ(roster::find("gummet"), &roster::ROSTER[0]);
    EXPECT_EQ(roster::find("Pip"), nullptr);
    EXPECT_EQ(roster::find("pip "), nullptr);
    EXPECT_EQ(roster::find(""), nullptr);
    EXPECT_EQ(roster::find("duvedid"), nullptr);
    EXPECT_EQ(roster::find(roster::default_fighter_id), &roster::ROSTER[0]);
}

TEST(Roster, DocumentPaths) {
    const path dir = "/gallery";
    const auto &gummet = *roster::find("gummet");
    const auto &zephrine = *roster::find("zephrine");
    EXPECT_EQ(gummet.form_shapes_path_in(dir, false), path("/gallery/gummet/gummet.shapes"));
    // Gummet has no form, so asking for the boosted document falls back to the ordinary one.
    // Zephrine has one, and its form name is joined to the id with a hyphen.
    EXPECT_EQ(gummet.form_shapes_path_in(dir, true), gummet.form_shapes_path_in(dir, false));
    EXPECT_EQ(zephrine.form_shapes_path_in(dir, true), path("/gallery/zephrine/zephrine-super.shapes"));
    EXPECT_EQ(zephrine.form_shapes_path_in(dir, false), path("/gallery/zephrine/zephrine.shapes"));

    {
        // The block limits the override to these checks; the guard restores the old value before
        // the unset cases below begin.
        const GalleryDir gallery(path("/elsewhere/characters"));
        EXPECT_EQ(zephrine.form_shapes_path(true),
                  path("/elsewhere/characters/zephrine/zephrine-super.shapes"));
        EXPECT_EQ(gummet.shapes_path(), path("/elsewhere/characters/gummet/gummet.shapes"));
        EXPECT_EQ(roster::character_directory(), path("/elsewhere/characters"));
    }
    for (const std::optional<path> &unset : {std::optional<path>(), std::optional<path>("")}) {
        // Read anew at every call; set but empty is not the working directory.
        const GalleryDir gallery(unset);
        EXPECT_EQ(roster::character_directory(), roster::default_character_directory());
        EXPECT_EQ(gummet.shapes_path(), roster::default_character_directory() / "gummet" / "gummet.shapes");
    }
    // The build-time default is the repository's pose-gallery/characters.
    const path expected = testkit::source_dir() / "pose-gallery" / "characters";
    // Both sides are made canonical so that symbolic links or dot segments in either spelling do
    // not matter. The next check then separately requires the default to be normalised as it
    // stands.
    EXPECT_EQ(std::filesystem::weakly_canonical(roster::default_character_directory()),
              std::filesystem::weakly_canonical(expected));
    EXPECT_EQ(roster::default_character_directory(),
              roster::default_character_directory().lexically_normal());
    // Also rules out a trailing separator, with which filename() would be empty.
    EXPECT_EQ(roster::default_character_directory().filename(), "characters");
}

// An unboosted fighter gets nullopt whether or not it has a form. When boosted, a form's own boost
// replaces the default, as for zephrine; blitz has no form and gets default_boost.
TEST(Roster, Boosts) {
    EXPECT_EQ(roster::find("blitz")->boost(true), roster::default_boost);
    EXPECT_EQ(roster::default_boost, (roster::Boost{{1.0f, 1.2f, 1.2f}, 0, false}));
    EXPECT_EQ(roster::find("blitz")->boost(false), std::nullopt);
    EXPECT_EQ(roster::find("zephrine")->boost(false), std::nullopt);
    EXPECT_EQ(roster::find("zephrine")->boost(true), (roster::Boost{{0.6f, 1.2f, 1.2f}, 2, true}));
}

TEST(Roster, DashRatings) {
    // a0 × a1: numbrix 178, gummet 384, quillo 394, sylvane 498, pip 615, darkelf 831.
    const std::pair<const char *, int> cases[] = {
        {"numbrix", 1}, {"gummet", 2}, {"quillo", 3}, {"sylvane", 3}, {"pip", 4}, {"darkelf", 5},
    };
    for (const auto &[id, rating] : cases) {
        EXPECT_EQ(roster::find(id)->dash_rating(), rating) << id;
    }
    // A copy, so the edits below leave the shared roster row alone.
    roster::CharacterDef edge = roster::ROSTER[0];
    // With a0 fixed at 2 the products are 208, 207.98, 392, 528 and 720. Each rating starts
    // exactly at its bound: 208 already rates 2, while 207.98 still rates 1. This agrees with the
    // rows above, where gummet's 384 rates 2 and quillo's 394 rates 3.
    const std::pair<float, int> bounds[] = {{104.0f, 2}, {103.99f, 1}, {196.0f, 3}, {264.0f, 4}, {360.0f, 5}};
    edge.tuning.a0 = 2;
    for (const auto &[a1, rating] : bounds) {
        edge.tuning.a1 = a1;
        EXPECT_EQ(edge.dash_rating(), rating) << a1;
    }
}

TEST(Roster, MissingFileAndGalleryHints) {
    EXPECT_EQ(roster::missing_file_hint("/g/pip/pip.shapes"), "/g/pip/pip.shapes is missing");
    {
        // The hint has two wordings, chosen by whether the variable is set. This inner guard must
        // end before the next one unsets it, so that each wording is built under its own
        // environment.
        const GalleryDir gallery(path("/g"));
        EXPECT_EQ(roster::missing_gallery_hint(),
                  "no fighter documents in /g, the directory POSE_GALLERY_DIR "
                  "names (each fighter is read from ID/ID.shapes in it)");
    }
    const GalleryDir gallery(std::nullopt);
    EXPECT_EQ(roster::missing_gallery_hint(),
              fmt::format("no fighter documents in {} (each fighter is read from ID/ID.shapes in it); set "
                          "POSE_GALLERY_DIR to the directory that holds them",
                          roster::default_character_directory().string()));
}

// The shapes type is a template parameter, so a plain string can stand for a parsed document here.
TEST(Fighter, FromADefinition) {
    using Fighter = zoomfray::shell::FighterOf<std::string>;
    const auto &dorian = *roster::find("dorianvale");
    const Fighter fighter = Fighter::create(dorian, "document");
    EXPECT_EQ(fighter.id, "dorianvale");
    EXPECT_EQ(fighter.name, "Dorian Vale");
    EXPECT_EQ(fighter.shapes, "document");
    // The fighter points at the roster row rather than holding a copy, so the row has to outlive
    // it.
    EXPECT_EQ(fighter.def, &dorian);
    EXPECT_EQ(fighter.entrant_id(), "dorianvale");

    Fighter plain{"custom", "Custom", "doc", nullptr};
    // Without a definition the entrant id falls back to the default fighter, not to the fighter's
    // own id "custom".
    EXPECT_EQ(plain.entrant_id(), "gummet");
}

// Stands in for the shape-document loader: reads through the file source and refuses documents
// that start with "broken".
std::expected<std::string, std::string> load_document(const path &file) {
    auto text = zoomfray::assets::shapes_source(file, false);
    if (!text) {
        // This message names the file, and load_fighters_with puts the path in front of the error
        // as well. That is why the expected blitz line below contains the path twice.
        return std::unexpected(fmt::format("could not read {}", file.string()));
    }
    if (text->starts_with("broken")) {
        return std::unexpected(std::string("line 1: expected a section header"));
    }
    return std::move(*text);
}

// One missing document costs only that fighter: each of the other 13 rows gives one line, in
// roster order, and the loader carries on.
TEST(LoadFighters, OnlyPipsDocument) {
    const path dir = testkit::scratch_dir("roster_only_pip");
    write_file(dir / "pip" / "pip.shapes", "# Points\n");
    const GalleryDir gallery(dir);
    std::vector<std::string> lines;
    const auto fighters =
        zoomfray::load_fighters_with(load_document, [&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_EQ(fighters.size(), 1u);
    EXPECT_EQ(fighters[0].id, "pip");
    EXPECT_EQ(fighters[0].name, "Pip");
    EXPECT_EQ(fighters[0].shapes, "# Points\n");
    EXPECT_EQ(fighters[0].def, roster::find("pip"));
    ASSERT_EQ(lines.size(), 13u);
    std::size_t line = 0;
    for (const auto &def : roster::ROSTER) {
        if (def.id == "pip") {
            continue;
        }
        EXPECT_EQ(lines[line++],
                  fmt::format("Error: {}\n",
                              roster::missing_file_hint(dir / def.id / (std::string(def.id) + ".shapes"))));
    }
    // Spelled out literally, because the loop above builds its expectation with missing_file_hint
    // and would follow any change in that function's wording.
    EXPECT_EQ(lines[0], fmt::format("Error: {}/gummet/gummet.shapes is missing\n", dir.string()));
}

TEST(LoadFighters, BrokenAndUnreadableDocuments) {
    const path dir = testkit::scratch_dir("roster_broken");
    write_file(dir / "gummet" / "gummet.shapes", "# Points\n");
    write_file(dir / "wisp" / "wisp.shapes", "broken document\n");
    // A directory of the right name passes the existence check but cannot be read, so it is
    // reported as a failed load and not as missing.
    std::filesystem::create_directories(dir / "blitz" / "blitz.shapes");  // exists, but is no file
    // The boosted document does not replace the ordinary one, so zephrine is still reported as
    // missing.
    write_file(dir / "zephrine" / "zephrine-super.shapes", "# Points\n"); // only the boosted form
    const GalleryDir gallery(dir);
    std::vector<std::string> lines;
    const auto fighters =
        zoomfray::load_fighters_with(load_document, [&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_EQ(fighters.size(), 1u);
    EXPECT_EQ(fighters[0].id, "gummet");
    ASSERT_EQ(lines.size(), 13u);
    const std::string wisp = (dir / "wisp" / "wisp.shapes").string();
    const std::string blitz = (dir / "blitz" / "blitz.shapes").string();
    // Gummet in row 0 loads and writes no line, so every later row's line sits one below its row
    // index: blitz 8 at 7, wisp 11 at 10, zephrine 5 at 4.
    EXPECT_EQ(lines[7], fmt::format("Error: loading character {} failed: could not read {}\n", blitz, blitz));
    EXPECT_EQ(lines[10],
              fmt::format("Error: loading character {} failed: line 1: expected a section header\n", wisp));
    EXPECT_EQ(lines[4],
              fmt::format("Error: {}\n", roster::missing_file_hint(dir / "zephrine" / "zephrine.shapes")));
}

TEST(LoadFighters, ReportsGoToStandardError) {
    const path dir = testkit::scratch_dir("roster_stderr");
    write_file(dir / "pip" / "pip.shapes", "broken\n");
    const GalleryDir gallery(dir);
    // Capturing has to begin before the load, which is called without a reporter so that the
    // default one is used.
    testing::internal::CaptureStderr();
    const auto fighters = zoomfray::load_fighters_with(load_document);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fighters.empty());
    // 13 missing files and one broken document make 14 lines. The gallery hint is not added
    // although no fighter loaded, because one document was there to be tried.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 14);
    EXPECT_NE(err.find(fmt::format("Error: loading character {} failed: line 1: expected a section header\n",
                                   (dir / "pip" / "pip.shapes").string())),
              std::string::npos);
}

TEST(LoadFighters, AnEmptyOrMissingGallerySaysOnceWhereFightersAreLookedFor) {
    const path dir = testkit::scratch_dir("roster_empty");
    write_file(dir / "pip.shapes", "# Points\n"); // not where a fighter is looked for
    // The first directory exists but holds no document at ID/ID.shapes, the second does not exist.
    // Both must give the single gallery hint in place of 14 missing-file lines.
    for (const path &gallery_dir : {dir, dir / "absent"}) {
        const GalleryDir gallery(gallery_dir);
        std::vector<std::string> lines;
        const auto fighters = zoomfray::load_fighters_with(
            load_document, [&](std::string_view line) { lines.emplace_back(line); });
        EXPECT_TRUE(fighters.empty());
        EXPECT_EQ(lines,
                  std::vector<std::string>{fmt::format("Error: {}\n", roster::missing_gallery_hint())});
        // The comma ends the directory name in the hint, so a longer path such as the one ending
        // in "absent" cannot match the first case.
        EXPECT_NE(lines[0].find(gallery_dir.string() + ","), std::string::npos) << lines[0];
    }
}

} // namespace

// Uses load_fighters with the real shape parser, where the tests above pass load_document.
TEST(LoadFighters, RealShapeDocuments) {
    const path dir = testkit::scratch_dir("roster_real_documents");
    // copy_file does not create directories, so the target's parent has to exist first.
    std::filesystem::create_directories(dir / "pip");
    std::filesystem::copy_file(testkit::source_dir() / "tools/scene-render/fixtures/figure.shapes",
                               dir / "pip" / "pip.shapes");
    write_file(dir / "wisp" / "wisp.shapes", "# Paths\n## body\nfill nowhere\n");
    const GalleryDir gallery(dir);
    std::vector<std::string> lines;
    const auto fighters = zoomfray::load_fighters([&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_EQ(fighters.size(), 1u);
    EXPECT_EQ(fighters[0].id, "pip");
    EXPECT_FALSE(fighters[0].shapes.points.empty());
    ASSERT_EQ(lines.size(), 13u);
    const std::string wisp = (dir / "wisp" / "wisp.shapes").string();
    // Looks the line up by its path, so the test does not depend on where wisp's report falls
    // among the 13.
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [&](const std::string &line) { return line.find(wisp) != std::string::npos; });
    ASSERT_NE(found, lines.end());
    const std::string &wisp_line = *found;
    EXPECT_TRUE(wisp_line.starts_with(fmt::format("Error: loading character {} failed: ", wisp))) << wisp_line;
    // The prefix and newline alone have exactly this length, so a greater size proves that the
    // parser gave a reason, without fixing its wording.
    EXPECT_GT(wisp_line.size(), fmt::format("Error: loading character {} failed: \n", wisp).size());
}

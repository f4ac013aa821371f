// Clip plans: the dice, the seeded choices, names against the catalog, every resolver message and the
// defaults of each clip kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <testkit/seeded.hpp>
#include <zoomfray/demo/plan.hpp>
#include <zoomfray/demo/script.hpp>

namespace {

using namespace zoomfray::demo::scenario;
using zoomfray::demo::script::Dice;
using zoomfray::demo::script::Plan;
using zoomfray::demo::script::plan;

// The order is part of the tests: fighters are checked by their index here, such as gummet 0,
// quillo 2, hoodwren 7, wisp 11 and pip 12, and the "valid fighters" messages list the ids in this
// order. Moving or adding an id changes those numbers, the message texts and the seeded draws,
// which depend on there being 14.
const std::vector<std::string> roster_ids = {"gummet",   "darkelf",    "quillo",   "numbrix", "sylvane",
                                             "zephrine", "dorianvale", "hoodwren", "blitz",   "bulwark",
                                             "strider",  "wisp",       "pip",      "gearkin"};

// The committed arenas and a few campaign levels, named as the level list names them.
Catalog game_catalog() {
    // Positions matter here as well. Arena 3 is the Spire Tower and 5 the Planetoid, and the
    // seeded tests call `plan` with 6 arenas and 14 fighters to match these lists. "spire" occurs
    // in one arena key and in one level key on purpose, so that the stage lookup has a tie to
    // settle.
    Catalog catalog;
    catalog.fighters = roster_ids;
    catalog.arenas = {{"1-meadow-stage", "Meadow Stage"}, {"2-twin-isles", "Twin Isles"},
                      {"3-ruin-layers", "Ruin Layers"},   {"4-spire-tower", "Spire Tower"},
                      {"5-gale-deck", "Gale Deck"},       {"6-planetoid", "Planetoid"}};
    catalog.levels = {{"0-1-first-steps", "First Steps"},
                      {"1-1-rolling-hills", "Rolling Hills"},
                      {"3-1-spire-ascent", "Spire Ascent"}};
    return catalog;
}

ClipSpec versus_clip(std::uint64_t line = 0) {
    ClipSpec spec;
    spec.line = line;
    return spec;
}

using Level = zoomfray::versus::device::Level;
constexpr Level H = Level::Hard;
constexpr Level N = Level::Normal;

// A draw first adds 0x9E3779B9 to the state and then mixes the new state into the result, so the
// state moves by the same step whatever value comes out. The literal 0x96A0F96B pins the mixing,
// since every seeded expectation below would shift with it.
TEST(Dice, DrawsTheMurmurFinaliserOfAWeylStep) {
    Dice dice{1};
    EXPECT_EQ(dice.draw(), 0x96A0F96Bu);
    EXPECT_EQ(dice.state, 1u + 0x9E3779B9u);

    // The state wraps and `below` is a draw modulo its bound, 0 counting as 1.
    Dice a{0xFFFFFFFFu};
    // Starts from the same state as `a`, so `below(7)` has to reduce the very number that
    // `a.draw()` returned. The 32-bit sum wraps: 0xFFFFFFFF + 0x9E3779B9 leaves 0x9E3779B8.
    Dice b{0xFFFFFFFFu};
    const std::uint32_t draw = a.draw();
    EXPECT_EQ(a.state, 0x9E3779B8u);
    EXPECT_EQ(b.below(7), draw % 7);
    Dice c{42};
    // A bound of 0 still uses up one draw, as the state check shows, so an empty choice does not
    // shift the draws that follow it.
    EXPECT_EQ(c.below(0), 0u);
    EXPECT_EQ(c.state, 42u + 0x9E3779B9u);
}

TEST(Plan, SeedOneWalksTheArenasWithSeededFightersAndLevels) {
    struct Case {
        std::uint64_t index;
        Plan plan;
    };
    // Each plan reads arena, fighter indices, levels, bot seed. Clip 0 is arena 3 with fighters 0
    // and 7, both Hard. These are golden values: a change in the number or order of the draws
    // inside `plan` breaks them.
    const std::vector<Case> cases = {
        {0, {3, {0, 7}, {H, H}, 0xD8377A75u}},
        {1, {4, {2, 10}, {N, N}, 0xD85D3F3Eu}},
        {2, {5, {5, 13, 2, 6}, {H, N, H, H}, 0x4DCE6B7Bu}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(plan(1, c.index, 6, 14), c.plan) << "clip " << c.index;
    }
    // Consecutive clips take consecutive arenas from a seeded start. With seed 1 the start is 3,
    // so clip i gets (3 + i) % 6, and clip 3 wraps round to arena 0.
    const std::vector<std::size_t> walk = {3, 4, 5, 0, 1, 2};
    for (std::size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(plan(1, i, 6, 14).arena, walk[i]) << "clip " << i;
    }
}

TEST(Plan, CountsLevelsAndPoolStayWithinTheCatalog) {
    // Seed 0 and the largest 32-bit seed stand at the ends of the range, where a wrapping sum is
    // most likely to go wrong.
    for (std::uint32_t seed : {0u, 1u, 7u, 0xFFFFFFFFu}) {
        for (std::uint64_t i = 0; i < 40; ++i) {
            for (std::size_t fighters : {0u, 1u, 2u, 3u, 14u}) {
                const Plan p = plan(seed, i, 6, fighters);
                // The first clip is held to a duel, while later ones may have up to four fighters.
                // The catalog caps both: with 3 fighters a later clip has 2 or 3, with 1 it has
                // just that one, and with 0 the lists are empty.
                const std::size_t most = i == 0 ? 2 : 4;
                if (i == 0) {
                    EXPECT_EQ(p.fighters.size(), std::min<std::size_t>(2, fighters));
                }
                EXPECT_LE(p.fighters.size(), std::min(most, fighters));
                EXPECT_GE(p.fighters.size(), std::min<std::size_t>(2, fighters));
                // Levels pair with fighters by position, so the two lists must have the same
                // length.
                EXPECT_EQ(p.levels.size(), p.fighters.size());
                std::vector<bool> seen(fighters, false);
                for (const std::size_t f : p.fighters) {
                    // This has to be an ASSERT and come first, because `f` indexes `seen` on the
                    // next line and a value past the end would be undefined behaviour.
                    ASSERT_LT(f, fighters);
                    EXPECT_FALSE(seen[f]) << "fighter drawn twice";
                    seen[f] = true;
                }
                for (const Level level : p.levels) {
                    // Normal is allowed from the second clip on; clip 0 has to be Hard throughout.
                    EXPECT_TRUE(level == H || (i != 0 && level == N));
                }
                EXPECT_LT(p.arena, 6u);
            }
        }
    }
    // One arena (or none) puts every clip on it.
    for (std::uint64_t i = 0; i < 10; ++i) {
        EXPECT_EQ(plan(1, i, 1, 14).arena, 0u);
        // With no arenas the result is still 0 rather than a division by zero, so an arena of 0
        // does not prove that the catalog has one.
        EXPECT_EQ(plan(1, i, 0, 14).arena, 0u);
    }
    // The clip index enters the second dice through its low 32 bits; the arena walk uses all of it.
    const Plan low = plan(9, 3, 6, 14);
    // Adding 2^32 leaves the low 32 bits at 3, so whatever is drawn from the second dice must come
    // out the same as in `low`.
    const Plan high = plan(9, 3 + (std::uint64_t{1} << 32), 6, 14);
    EXPECT_EQ(high.fighters, low.fighters);
    EXPECT_EQ(high.bot_seed, low.bot_seed);
    // 2^32 % 6 is 4, so the arena must move on by four places. An index cut to 32 bits before the
    // walk would give `low.arena` again and fail here.
    EXPECT_EQ(high.arena, (low.arena + (std::uint64_t{1} << 32)) % 6);
}

TEST(Slug, LowersAndJoinsTheLetterAndDigitRuns) {
    // A run of other characters becomes one dash, and none is left at either end. Only ASCII
    // counts as letters: the two bytes of the accented e and the space after them form a single
    // run, giving "caf-noir". Text without letters or digits gives an empty slug.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Storm  Spires!", "storm-spires"},
        {"Rolling_Meadows", "rolling-meadows"},
        {"4-SPIRE_TOWER", "4-spire-tower"},
        {"--a--b--", "a-b"},
        {"Caf\xC3\xA9 Noir", "caf-noir"},
        {"!!!", ""},
        {"", ""},
    };
    for (const auto &[name, expected] : cases) {
        EXPECT_EQ(slug(name), expected) << name;
    }
}

TEST(FindArena, MatchesKeyOrNameThenOneContainingKey) {
    const Catalog catalog = game_catalog();
    // "6" finds index 5 because one key alone contains it, while "e" occurs in several keys and
    // finds nothing. Word order counts: "tower spire" becomes "tower-spire", which is not a part
    // of "4-spire-tower".
    const std::vector<std::pair<std::string, std::optional<std::size_t>>> cases = {
        {"spire", 3},         {"Spire  Tower!", 3},
        {"4-SPIRE_TOWER", 3}, {"6", 5},
        {"planetoid", 5},     {"twin isles", 1},
        {"e", std::nullopt},  {"!!!", std::nullopt},
        {"", std::nullopt},   {"tower spire", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(find_arena(catalog.arenas, text), expected) << text;
    }

    // A key or name equal to the slug wins over containing keys; two containing keys find nothing.
    const std::vector<Arena> storms = {{"storm_spires", "Storm Spires"}, {"spires", "Sky"}, {"x", "Y"}};
    // The key's underscore and the text's space or dash all turn into the same slug, so these
    // three spellings meet at entry 0.
    EXPECT_EQ(find_arena(storms, "Storm Spires"), 0u);
    EXPECT_EQ(find_arena(storms, "storm-spires"), 0u);
    EXPECT_EQ(find_arena(storms, "STORM_SPIRES"), 0u);
    // "spires" is also a part of "storm-spires", but the exact key at index 1 is taken before any
    // partial match is weighed. "spire" equals neither key and lies in both, so it stays
    // ambiguous.
    EXPECT_EQ(find_arena(storms, "SPIRES"), 1u);
    EXPECT_EQ(find_arena(storms, "spire"), std::nullopt);
    EXPECT_EQ(find_arena(storms, "sky"), 1u);
    // An entry whose key and name have no letters or digits is found by an empty slug.
    const std::vector<Arena> bare = {{"a", "A"}, {"__", "!!"}};
    EXPECT_EQ(find_arena(bare, "?"), 1u);
}

TEST(Choices, FightersArenasAndStagesOrTheirMessages) {
    const Catalog catalog = game_catalog();
    // Capitals do not matter in a fighter id. The result is an index into the catalog, not the id
    // itself.
    EXPECT_EQ(fighter_choice(catalog.fighters, "HoodWren"), 7u);
    EXPECT_EQ(
        fighter_choice(catalog.fighters, "duvedid").error(),
        "unknown fighter \"duvedid\"; valid fighters: gummet, darkelf, quillo, numbrix, sylvane, zephrine, "
        "dorianvale, hoodwren, blitz, bulwark, strider, wisp, pip, gearkin");
    // An ambiguous text gets the same "unknown" message as one that matches nothing, with the
    // arenas listed in catalog order and without their number prefixes.
    EXPECT_EQ(
        arena_choice(catalog.arenas, "e").error(),
        "unknown arena \"e\"; valid arenas: meadow-stage, twin-isles, ruin-layers, spire-tower, gale-deck, "
        "planetoid");
    // The message quotes the text as it was written, not its slug, which would be empty here. The
    // 20 characters compared run up to and including the semicolon.
    EXPECT_EQ(arena_choice(catalog.arenas, "!!!").error().substr(0, 20), "unknown arena \"!!!\";");
    EXPECT_EQ(arena_choice(catalog.arenas, "gale"), 4u);

    // A default StageChoice stands for the tutorial, which is why the showcase test below can
    // compare an unset stage with `StageChoice{}`.
    EXPECT_EQ(stage_choice(catalog, "TUTORIAL"), StageChoice{});
    EXPECT_EQ(stage_choice(catalog, "spire tower"), (StageChoice{StageChoice::Kind::Arena, 3}));
    // No arena key contains "rolling", so the search goes on to the levels, and the index then
    // counts within `catalog.levels`.
    EXPECT_EQ(stage_choice(catalog, "rolling"), (StageChoice{StageChoice::Kind::Level, 1}));
    // "spire" is one arena key's fragment before it is a level's.
    EXPECT_EQ(stage_choice(catalog, "spire"), (StageChoice{StageChoice::Kind::Arena, 3}));
    // The newline is written out as a backslash and an n, which keeps the message on one line. The
    // list follows the search order: tutorial, arenas, levels.
    EXPECT_EQ(stage_choice(catalog, "moon\n").error(),
              "unknown stage \"moon\\n\"; valid stages: tutorial, meadow-stage, twin-isles, ruin-layers, "
              "spire-tower, gale-deck, planetoid, first-steps, rolling-hills, spire-ascent");
}

TEST(ResolveClip, GeneratedVersusClipsFollowThePlan) {
    const Catalog catalog = game_catalog();
    for (std::uint64_t i = 0; i < 4; ++i) {
        const auto resolved = resolve_clip(versus_clip(), i, catalog, 1, 20.0f);
        ASSERT_TRUE(resolved) << resolved.error();
        // The 6 and 14 must equal the catalog's arena and fighter counts, since `resolve_clip` is
        // expected to plan with those sizes.
        const Plan p = plan(1, i, 6, 14);
        EXPECT_EQ(resolved->index, i);
        EXPECT_EQ(resolved->arena, p.arena);
        EXPECT_EQ(resolved->fighters, p.fighters);
        EXPECT_EQ(resolved->levels, p.levels);
        EXPECT_EQ(resolved->bot_seed, p.bot_seed);
        EXPECT_EQ(resolved->seconds, 20.0f);
        EXPECT_TRUE(resolved->hud);
        EXPECT_FALSE(resolved->showcase);
    }

    // A clip with its own seed is the same wherever it stands.
    ClipSpec seeded = versus_clip(3);
    // The clip's own seed takes the place of the seed argument, and the position is dropped too:
    // the index comes out as 0 even when the clip is resolved as number 17, so inserting clips
    // before it does not change it.
    seeded.seed = 5;
    for (std::uint64_t i : {0u, 1u, 17u}) {
        const auto resolved = resolve_clip(seeded, i, catalog, 1, 20.0f);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->index, 0u);
        EXPECT_EQ(resolved->arena, 1u);
        EXPECT_EQ(resolved->fighters, (std::vector<std::size_t>{9, 11}));
        EXPECT_EQ(resolved->bot_seed, 0xB1F38988u);
    }

    // A one-arena catalog puts every clip on it.
    Catalog one = catalog;
    // The walk is taken modulo the catalog's size, so what was arena 3 for clip 0 becomes 0.
    one.arenas.resize(1);
    for (std::uint64_t i = 0; i < 6; ++i) {
        EXPECT_EQ(resolve_clip(versus_clip(), i, one, 1, 20.0f)->arena, 0u);
    }
}

TEST(ResolveClip, NamedFightersLevelsRunsBoostAndLevel) {
    const Catalog catalog = game_catalog();
    ClipSpec spec = versus_clip(4);
    spec.arena = "Gale Deck";
    spec.fighters = {"PIP", "gummet", "wisp"};
    // Levels go with fighters by position: pip gets Normal, gummet Easy and wisp Hard.
    spec.cpu = {N, Level::Easy, H};
    spec.flee = {"wisp"};
    spec.chase = {"pip"};
    spec.boost = "gummet";
    spec.gap = 64.0f;
    spec.frame = Framing{Framing::Kind::Fraction, 0.4f};
    spec.caption = "hello";
    spec.caption_for = 3.0f;
    spec.skip = 1.5f;
    spec.camera = CameraMode::Cinematic;
    spec.split = Split::Off;
    spec.intro = Intro::Off;
    spec.hud = Hud::Off;
    const auto resolved = resolve_clip(spec, 2, catalog, 1, 12.0f);
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_EQ(resolved->arena, 4u);
    // Fighters keep the order in which they were written and are stored as catalog indices: pip
    // 12, gummet 0, wisp 11.
    EXPECT_EQ(resolved->fighters, (std::vector<std::size_t>{12, 0, 11}));
    EXPECT_EQ(resolved->levels, (std::vector<Level>{N, Level::Easy, H}));
    // Runs and the boost hold positions within the clip, not catalog indices. Wisp is catalog
    // index 11 but stands third, so its run holds 2; gummet's boost is 1 although its catalog
    // index is 0. Flee runs come before chase runs.
    EXPECT_EQ(resolved->runs,
              (std::vector<std::pair<std::size_t, RunKind>>{{2, RunKind::Flee}, {0, RunKind::Chase}}));
    EXPECT_EQ(resolved->boost, 1u);
    EXPECT_EQ(resolved->gap, 64.0f);
    EXPECT_EQ(resolved->frame, spec.frame);
    EXPECT_EQ(resolved->caption, "hello");
    // The spec gives a caption and its length but no start, so the start falls back to 0.
    EXPECT_EQ(resolved->caption_at, 0.0f);
    EXPECT_EQ(resolved->caption_for, 3.0f);
    EXPECT_EQ(resolved->skip, 1.5f);
    EXPECT_EQ(resolved->camera, CameraMode::Cinematic);
    EXPECT_EQ(resolved->split, Split::Off);
    EXPECT_EQ(resolved->intro, Intro::Off);
    EXPECT_FALSE(resolved->hud);
    EXPECT_EQ(resolved->seconds, 12.0f);
    EXPECT_EQ(resolved->index, 2u);

    // Named fighters are Hard; one CPU level replaces them all.
    ClipSpec named = versus_clip();
    named.fighters = {"blitz", "wisp"};
    // Clip 1 under seed 1 would draw Normal for both fighters, as the seeded table above shows, so
    // this result proves that naming fighters overrides the drawn levels.
    EXPECT_EQ(resolve_clip(named, 1, catalog, 1, 20.0f)->levels, (std::vector<Level>{H, H}));
    named.cpu = {Level::Easy};
    EXPECT_EQ(resolve_clip(named, 1, catalog, 1, 20.0f)->levels,
              (std::vector<Level>{Level::Easy, Level::Easy}));

    // A campaign level instead of an arena.
    ClipSpec on_level = versus_clip();
    on_level.level = "rolling hills";
    EXPECT_EQ(resolve_clip(on_level, 0, catalog, 1, 20.0f)->level, 1u);
}

TEST(Resolve, EveryMessageWithItsLine) {
    const Catalog catalog = game_catalog();
    struct Case {
        const char *what;
        ClipSpec spec;
        std::string message;
    };
    const auto with = [](auto change) {
        ClipSpec spec = versus_clip(7);
        change(spec);
        return spec;
    };
    const std::string valid_fighters = "valid fighters: gummet, darkelf, quillo, numbrix, sylvane, zephrine, "
                                       "dorianvale, hoodwren, blitz, bulwark, strider, wisp, pip, gearkin";
    const std::vector<Case> cases = {
        {"arena", with([](ClipSpec &s) { s.arena = "moon"; }),
         "unknown arena \"moon\"; valid arenas: meadow-stage, twin-isles, ruin-layers, spire-tower, "
         "gale-deck, "
         "planetoid"},
        {"fighter", with([](ClipSpec &s) {
             s.fighters = {"pip", "nobody"};
         }),
         "unknown fighter \"nobody\"; " + valid_fighters},
        {"twice", with([](ClipSpec &s) {
             // Duplicates are compared as fighters, not as text, so "PIP" repeats "pip". The
             // message quotes the later spelling.
             s.fighters = {"pip", "wisp", "PIP"};
         }),
         "fighter \"PIP\" appears twice"},
        {"run fighter", with([](ClipSpec &s) { s.charge = {"x"}; }),
         "unknown fighter \"x\"; " + valid_fighters},
        {"run outside", with([](ClipSpec &s) {
             s.fighters = {"pip", "wisp"};
             // Blitz is in the catalog, so the lookup succeeds and the membership check is the one
             // that has to refuse it.
             s.flee = {"blitz"};
         }),
         "\"blitz\" is not one of the clip's fighters"},
        {"scripted twice", with([](ClipSpec &s) {
             s.fighters = {"pip", "wisp"};
             s.flee = {"pip"};
             s.chase = {"pip"};
         }),
         "\"pip\" is scripted twice"},
        {"boost fighter", with([](ClipSpec &s) { s.boost = "zz"; }),
         "unknown fighter \"zz\"; " + valid_fighters},
        {"boost outside", with([](ClipSpec &s) {
             s.fighters = {"pip", "wisp"};
             s.boost = "gummet";
         }),
         "boost: \"gummet\" is not one of the clip's fighters"},
        {"boost run", with([](ClipSpec &s) {
             s.fighters = {"pip", "wisp"};
             s.flee = {"wisp"};
             s.boost = "Wisp";
         }),
         "boost and a scripted run name the same fighter"},
        {"both", with([](ClipSpec &s) {
             // Both names exist, which leaves the clash between arena and level as the only thing
             // to report.
             s.arena = "planetoid";
             s.level = "first steps";
         }),
         "a clip takes an arena or a level, not both"},
        {"level", with([](ClipSpec &s) { s.level = "hills hills"; }),
         "unknown level \"hills hills\"; valid levels: first-steps, rolling-hills, spire-ascent"},
        {"stage", with([](ClipSpec &s) {
             s.kind = ClipKind::Showcase;
             s.stage = "moon";
         }),
         "unknown stage \"moon\"; valid stages: tutorial, meadow-stage, twin-isles, ruin-layers, "
         "spire-tower, "
         "gale-deck, planetoid, first-steps, rolling-hills, spire-ascent"},
        {"showcase fighter", with([](ClipSpec &s) {
             s.kind = ClipKind::Showcase;
             s.fighter = "nobody";
         }),
         "unknown fighter \"nobody\"; " + valid_fighters},
    };
    for (const Case &c : cases) {
        Scenario scenario;
        scenario.clips = {versus_clip(2), c.spec, versus_clip(9)};
        const auto resolved = resolve(scenario, catalog, 1, 20.0f);
        ASSERT_FALSE(resolved) << c.what;
        EXPECT_EQ(resolved.error(), "clip at line 7: " + c.message) << c.what;

        // Generated clips carry no line.
        zoomfray::demo::options::Options options;
        options.fighters = c.spec.fighters;
        options.arena = c.spec.arena;
        // The options used here carry fighters and an arena but no runs, boost or level, so the
        // check is kept to the cases that fail through those two fields: "arena", "fighter" and
        // "twice". The expected text is the same without the line prefix.
        if (c.spec.kind == ClipKind::Versus && (c.spec.arena || !c.spec.fighters.empty()) &&
            c.spec.flee.empty() && c.spec.chase.empty() && c.spec.charge.empty() && !c.spec.boost &&
            !c.spec.level) {
            const auto generated = zoomfray::demo::clip_plans(options, catalog);
            ASSERT_FALSE(generated) << c.what;
            EXPECT_EQ(generated.error(), c.message) << c.what;
        }
    }

    // One fighter in the clip: a run on it needs another fighter.
    Catalog lonely = catalog;
    // With one fighter in the catalog the seeded draw yields just that one, so gummet is in the
    // clip and the run fails for want of an opponent.
    lonely.fighters = {"gummet"};
    ClipSpec alone = versus_clip(3);
    alone.flee = {"gummet"};
    Scenario scenario;
    scenario.clips = {alone};
    EXPECT_EQ(resolve(scenario, lonely, 1, 20.0f).error(),
              "clip at line 3: a scripted run needs another fighter");
}

TEST(Resolve, ShowcaseAndCardDefaults) {
    const Catalog catalog = game_catalog();
    ClipSpec showcase = versus_clip(1);
    showcase.kind = ClipKind::Showcase;
    showcase.steps = {{zoomfray::demo::showcase::Release{}, 2}};
    showcase.start = StartPoint{10.0f, -4.0f, 1};
    ClipSpec card = versus_clip(3);
    card.kind = ClipKind::Card;
    card.title = "Zoomfray";
    card.subtitle = "soon";
    Scenario scenario;
    scenario.clips = {showcase, card};

    const auto plans = resolve(scenario, catalog, 1, 20.0f);
    ASSERT_TRUE(plans) << plans.error();
    ASSERT_EQ(plans->size(), 2u);
    const ClipPlan &shown = (*plans)[0];
    ASSERT_TRUE(shown.showcase);
    EXPECT_EQ(shown.showcase->fighter, 0u);
    EXPECT_EQ(shown.showcase->stage, StageChoice{});
    EXPECT_EQ(shown.showcase->steps, showcase.steps);
    EXPECT_EQ(shown.showcase->start, showcase.start);
    EXPECT_EQ(shown.showcase->tail, 1.0f);
    EXPECT_EQ(shown.showcase->zoom, 2.0f);
    // A showcase does not take the 20 seconds passed to `resolve`; unless the clip sets its own
    // length it gets 300. The card below does take the 20.
    EXPECT_EQ(shown.seconds, 300.0f);
    EXPECT_FALSE(shown.hud);
    // The plan's choices are still stored.
    EXPECT_EQ(shown.fighters, plan(1, 0, 6, 14).fighters);

    const ClipPlan &carded = (*plans)[1];
    EXPECT_EQ(carded.kind, ClipKind::Card);
    EXPECT_EQ(carded.seconds, 20.0f);
    EXPECT_EQ(carded.title, "Zoomfray");
    EXPECT_EQ(carded.subtitle, "soon");
    EXPECT_TRUE(carded.hud);
    EXPECT_FALSE(carded.showcase);
    // The index counts all clips of the scenario whatever their kind, so the card is number 1 and
    // its bot seed comes from that place.
    EXPECT_EQ(carded.index, 1u);
    EXPECT_EQ(carded.bot_seed, plan(1, 1, 6, 14).bot_seed);

    // Without gummet the first fighter shows; a written fighter, tail, zoom, seconds and hud hold.
    Catalog without = catalog;
    without.fighters = {"wisp", "pip"};
    EXPECT_EQ(resolve(scenario, without, 1, 20.0f)->front().showcase->fighter, 0u);
    Catalog later = catalog;
    later.fighters = {"wisp", "GUMMET"};
    // The default fighter is looked up by id without regard to case, so "GUMMET" is found at index
    // 1 instead of falling back to the first entry.
    EXPECT_EQ(resolve(scenario, later, 1, 20.0f)->front().showcase->fighter, 1u);
    // The scenario holds its own copy of this clip, so the changes from here on affect only the
    // `resolve_clip` call below.
    showcase.fighter = "quillo";
    showcase.tail = 0.5f;
    showcase.zoom = 1.0f;
    showcase.seconds = 9.0f;
    showcase.hud = Hud::On;
    const auto written = resolve_clip(showcase, 0, catalog, 1, 20.0f);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->showcase->fighter, 2u);
    EXPECT_EQ(written->showcase->tail, 0.5f);
    EXPECT_EQ(written->showcase->zoom, 1.0f);
    EXPECT_EQ(written->seconds, 9.0f);
    EXPECT_TRUE(written->hud);
}

TEST(ClipPlans, TheOptionsClipResolvedMatchesTimes) {
    const Catalog catalog = game_catalog();
    zoomfray::demo::options::Options options;
    const auto plans = zoomfray::demo::clip_plans(options, catalog);
    ASSERT_TRUE(plans) << plans.error();
    ASSERT_EQ(plans->size(), 3u);
    // Default options give three clips with the same draws as seed 1 in the table of the first
    // plan test, so the two sets of numbers have to change together.
    EXPECT_EQ((*plans)[0].fighters, (std::vector<std::size_t>{0, 7}));
    EXPECT_EQ((*plans)[1].fighters, (std::vector<std::size_t>{2, 10}));
    EXPECT_EQ((*plans)[2].fighters, (std::vector<std::size_t>{5, 13, 2, 6}));

    options.fighters = {"pip", "gummet"};
    options.arena = "planetoid";
    options.matches = 5;
    options.seconds = 7.5f;
    const auto named = zoomfray::demo::clip_plans(options, catalog);
    ASSERT_TRUE(named);
    ASSERT_EQ(named->size(), 5u);
    for (std::size_t i = 0; i < named->size(); ++i) {
        const ClipPlan &p = (*named)[i];
        EXPECT_EQ(p.index, i);
        EXPECT_EQ(p.arena, 5u);
        // Named fighters and the arena repeat in all five clips; what still varies is the index
        // and the bot seed, which keeps coming from the plan for that index.
        EXPECT_EQ(p.fighters, (std::vector<std::size_t>{12, 0}));
        EXPECT_EQ(p.levels, (std::vector<Level>{H, H}));
        EXPECT_EQ(p.seconds, 7.5f);
        EXPECT_EQ(p.bot_seed, plan(1, i, 6, 14).bot_seed);
    }
    // The same options and catalog give the same plans.
    EXPECT_EQ(zoomfray::demo::clip_plans(options, catalog), named);
}

// Random clips over random catalogs: each resolves to a plan whose indices lie inside the catalog and
// the clip, or gives a message; never a crash.
TEST(Resolve, RandomClipsAndCatalogsGivePlansOrMessages) {
    // A fixed seed makes the rounds repeat exactly. An added or removed draw shifts all the later
    // ones, and with them the two counts checked at the end.
    testkit::SplitMix random(0x5EED);
    // The names are chosen to collide: "pip" and "PIP" differ only in case, "_", "" and "\xff"
    // have no letters or digits, "e" is a likely fragment, and "tutorial" is also a stage of its
    // own.
    const std::vector<std::string> names = {"pip", "gummet", "wisp", "Spire",    "e",   "1-1-a",
                                            "_",   "",       "PIP",  "tutorial", "a b", "\xff"};
    const auto maybe = [&](std::optional<std::string> &field) {
        if (random.below(3) == 0) {
            field = random.pick(names);
        }
    };
    const auto some = [&](std::vector<std::string> &list, std::size_t most) {
        // The count runs from 0 to `most` inclusive, and names may repeat, so duplicate fighters
        // and empty catalogs both turn up.
        for (std::size_t i = random.below(most + 1); i > 0; --i) {
            list.push_back(random.pick(names));
        }
    };
    int resolved = 0;
    int failed = 0;
    for (int round = 0; round < 2000; ++round) {
        Catalog catalog;
        some(catalog.fighters, 5);
        for (std::size_t i = random.below(4); i > 0; --i) {
            catalog.arenas.push_back({random.pick(names), random.pick(names)});
        }
        for (std::size_t i = random.below(3); i > 0; --i) {
            catalog.levels.push_back({random.pick(names), random.pick(names)});
        }
        Scenario scenario;
        for (std::size_t c = 1 + random.below(3); c > 0; --c) {
            ClipSpec spec = versus_clip(random.below(3));
            // The cast relies on the clip kinds being numbered 0 to 2; a further kind would need a
            // larger bound to be tried here.
            spec.kind = static_cast<ClipKind>(random.below(3));
            some(spec.fighters, 4);
            some(spec.flee, 1);
            some(spec.chase, 1);
            some(spec.charge, 1);
            for (std::size_t i = random.below(3); i > 0; --i) {
                spec.cpu.push_back(static_cast<Level>(random.below(3)));
            }
            maybe(spec.arena);
            maybe(spec.level);
            maybe(spec.stage);
            maybe(spec.fighter);
            maybe(spec.boost);
            if (random.below(2) == 0) {
                spec.seed = static_cast<std::uint32_t>(random.next());
            }
            scenario.clips.push_back(std::move(spec));
        }
        const auto plans = resolve(scenario, catalog, static_cast<std::uint32_t>(random.next()), 20.0f);
        if (!plans) {
            ++failed;
            EXPECT_FALSE(plans.error().empty());
            continue;
        }
        ++resolved;
        ASSERT_EQ(plans->size(), scenario.clips.size());
        for (const ClipPlan &p : *plans) {
            // Four is the most that a clip here names and the most that `plan` draws.
            EXPECT_LE(p.fighters.size(), std::max<std::size_t>(catalog.fighters.size(), 4));
            for (const std::size_t f : p.fighters) {
                EXPECT_LT(f, catalog.fighters.size());
            }
            for (const auto &[position, kind] : p.runs) {
                // Run and boost positions are bounded by the clip's own fighter list, unlike the
                // catalog indices checked just above.
                EXPECT_LT(position, p.fighters.size());
            }
            if (p.boost) {
                EXPECT_LT(*p.boost, p.fighters.size());
            }
            if (p.level) {
                EXPECT_LT(*p.level, catalog.levels.size());
            }
            // An empty arena list still resolves to arena 0, hence the lower limit of 1 on the
            // bound.
            EXPECT_LT(p.arena, std::max<std::size_t>(catalog.arenas.size(), 1));
            EXPECT_EQ(p.showcase.has_value(), p.kind == ClipKind::Showcase);
            if (p.showcase && p.showcase->stage.kind == StageChoice::Kind::Arena) {
                EXPECT_LT(p.showcase->stage.index, catalog.arenas.size());
            }
            if (p.showcase && p.showcase->stage.kind == StageChoice::Kind::Level) {
                EXPECT_LT(p.showcase->stage.index, catalog.levels.size());
            }
        }
    }
    // Both outcomes must be common among the 2000 rounds. If nearly all the clips failed, the
    // index checks in the loop would hardly run and the test would pass without showing much.
    EXPECT_GT(resolved, 100);
    EXPECT_GT(failed, 100);
}

} // namespace

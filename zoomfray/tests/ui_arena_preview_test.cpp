// Arena previews: building from a world, the cache by path, the layer looks and the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include <zoomfray/ui/arena_preview.hpp>
#include <zoomfray/ui/theme.hpp>

#include "scene_fixture.hpp"

namespace {

namespace preview = zoomfray::ui::arena_preview;
namespace fs = std::filesystem;
using preview::Preview;
using quadrel::vector::Vector;
using zoomfray::versus::arena::Arena;
using zoomfray::versus::arena::Bounds;
using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using zoomfray::world::markers::Marker;

// The tests build small worlds in code, turn them into previews with Preview::of and check the
// result three ways: as plain data, through the look and order functions, and by the strokes and
// fills a recording canvas received. four_layers is the shared input for the drawing tests, and
// its stored bytes feed the cache tests. Those serve the bytes from memory and count the reads, so
// a lookup answered from the cache can be told from one that went back to the files.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

zoomfray::world::GroundLayer layer_of(std::vector<std::vector<Vector>> objects, GroundKind kind) {
    zoomfray::world::GroundLayer layer;
    for (auto &points : objects) {
        layer.objects.push_back({std::move(points), {kind}});
    }
    return layer;
}

// A ground box of 400 × 100 on layer 0, a line on layer 1, a flip line on layer 3 (layer 2 empty).
World four_layers() {
    World world;
    // Layer 0 holds a second object with no points, so the world has four objects but only three
    // that can be drawn.
    world.layers = {layer_of({{{-200, 0}, {200, 0}, {200, 100}, {-200, 100}}, {}}, GroundKind::Solid),
                    layer_of({{{-100, -50}, {100, -50}}}, GroundKind::Open), layer_of({}, GroundKind::Solid),
                    layer_of({{{-50, -80}, {50, -80}}}, GroundKind::Flip)};
    return world;
}

Arena arena_with(std::vector<Marker> spawns, Bounds blast) {
    Arena arena;
    // Each marker is a position followed by its layer; the blast bounds are the x range, then the
    // y range.
    arena.spawns = std::move(spawns);
    arena.blast = blast;
    return arena;
}

TEST(ArenaPreview, ExtentKeepsNumbersOverNaN) {
    EXPECT_FALSE(preview::Extent::around({}).has_value());
    // The axes are taken separately, so a point with one NaN still gives its other number: x comes
    // from 1, -3 and 4, y from 2, -5 and 8.
    const std::vector<Vector> points{{1, 2}, {nan, -5}, {-3, nan}, {4, 8}};
    const auto e = preview::Extent::around(points);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->min, (Vector{-3, -5}));
    EXPECT_EQ(e->max, (Vector{4, 8}));
    EXPECT_EQ(e->size(), (Vector{7, 13}));
    // A NaN held first gives way to the next number.
    const std::vector<Vector> nan_first{{nan, nan}, {2, 3}};
    // Comparisons with NaN are false, so a minimum that started at NaN and only compared would
    // never move off it.
    EXPECT_EQ(preview::Extent::around(nan_first)->min, (Vector{2, 3}));
}

TEST(ArenaPreview, BuiltFromTheGroundSpawnsAndBlastZone) {
    const World world = four_layers();
    const auto near =
        Preview::of(world, arena_with({{{-60, -1}, 1}, {{60, -1}, 0}}, {{-300, 300}, {-150, 130}}));
    ASSERT_TRUE(near.has_value());
    ASSERT_EQ(near->strokes.size(), 3u); // the empty object is left out
    EXPECT_EQ(near->strokes[1].layer, 1u);
    EXPECT_EQ(near->strokes[2].kind, GroundKind::Flip);
    // The two spawns name different layers, 1 and then 0; the first one's layer is the result.
    EXPECT_EQ(near->spawn_layer, 1u);
    // The box gives x from -200 to 200 and the top of y at 100; the flip line on layer 3 gives
    // -80. The extent is therefore 400 × 180 over all layers.
    EXPECT_EQ(near->extent.min, (Vector{-200, -80}));
    EXPECT_EQ(near->extent.max, (Vector{200, 100}));
    EXPECT_TRUE(near->show_bounds); // 600 ≤ 1.6 × 400 and 280 ≤ 1.6 × 180
    EXPECT_EQ(preview::frame_box(*near).min, (Vector{-300, -150}));
    EXPECT_EQ(near->theme[0], world.scenery.theme.sky_top);
    EXPECT_EQ(near->theme[5], world.scenery.theme.outline);

    // 1.6 × 400 = 640: a blast zone wider than that is neither drawn nor framed.
    const auto wide = Preview::of(world, arena_with({{{0, -1}, 0}}, {{-330, 330}, {-200, 150}}));
    // The zone is 660 wide against 640, and its height of 350 is over 1.6 × 180 = 288 as well.
    EXPECT_FALSE(wide->show_bounds);
    EXPECT_EQ(preview::frame_box(*wide), wide->extent);
    // A narrow ground counts as 64 wide.
    World post;
    post.layers = {layer_of({{{0, 0}, {0, 10}}}, GroundKind::Open)};
    // 1.6 × 64 = 102.4, so a zone 102 wide is shown and one 104 wide is not. The ground is only 10
    // high, yet a height of 102 passes, so the floor of 64 holds for the height too.
    EXPECT_TRUE(Preview::of(post, arena_with({}, {{-51, 51}, {-51, 51}}))->show_bounds);
    EXPECT_FALSE(Preview::of(post, arena_with({}, {{-52, 52}, {-51, 51}}))->show_bounds);

    // Without spawns the spawn layer is 0; with no points at all there is no preview.
    EXPECT_EQ(Preview::of(world, arena_with({}, {}))->spawn_layer, 0u);
    World empty;
    empty.layers = {layer_of({{}}, GroundKind::Solid)};
    EXPECT_FALSE(Preview::of(empty, arena_with({}, {})).has_value());
    // A spawn counts as a point, so one marker is enough for a preview without any ground.
    EXPECT_TRUE(Preview::of(empty, arena_with({{{5, 5}, 0}}, {})).has_value());
}

TEST(ArenaPreview, LayersFadeAndThinAwayFromTheSpawnLayer) {
    const auto p = Preview::of(four_layers(), arena_with({{{0, -1}, 1}}, {}));
    // The values are layer numbers, not stroke indices: the highest layer is drawn first and layer
    // 0 last, and layer 2 is missing because it has no strokes.
    EXPECT_EQ(preview::draw_order(p->strokes), (std::vector<std::size_t>{3, 1, 0}));
    struct Case {
        long d;
        float width, alpha, mix;
    };
    // Width drops by 0.3 a step down to a floor of 0.4, which distances 2 and 3 share. Mix is 1 /
    // (1 + 0.8 × |d|), so a distance of 2 gives 1 / 2.6 on either side.
    for (const Case &c :
         {Case{0, 1.0f, 1.0f, 1.0f}, Case{-1, 0.7f, 0.175f, 1.0f / 1.8f}, Case{2, 0.4f, 0.4f, 1.0f / 2.6f},
          Case{3, 0.4f, 0.25f, 1.0f / 3.4f}, Case{-2, 0.4f, 0.4f / 16.0f, 1.0f / 2.6f}}) {
        const auto look = preview::layer_look(c.d);
        EXPECT_NEAR(look.width, c.width, 1e-6f) << c.d;
        // Alpha is the one value that depends on the sign: it falls 0.3 a step to a floor of 0.25,
        // and a negative distance also divides it by 4 per step, so -1 gives 0.7 / 4 = 0.175 and
        // -2 gives 0.4 / 16.
        EXPECT_NEAR(look.alpha, c.alpha, 1e-6f) << c.d;
        EXPECT_NEAR(look.mix, c.mix, 1e-6f) << c.d;
    }
}

TEST(ArenaPreview, DrawsTheBlastZoneOnlyWhenShownAndFourSpawnsAtMost) {
    std::vector<Marker> six;
    for (int i = 0; i < 6; ++i) {
        six.push_back({{-150.0f + 60.0f * float(i), -1}, 0});
    }
    const World world = four_layers();
    const zoomfray::ui::layout::Rect card{100, 100, 320, 180};
    const auto blast = scene_test::rgba(240, 64, 92, 153);
    const auto rim = scene_test::rgba(20, 18, 36, 204);

    auto shown = scene_test::make_canvas();
    const auto near = Preview::of(world, arena_with(six, {{-300, 300}, {-150, 130}}));
    preview::draw(shown, card, *near);
    EXPECT_EQ(scene_test::count_colored(shown, scene_test::Kind::Stroke, blast), 1u);
    EXPECT_EQ(scene_test::count_colored(shown, scene_test::Kind::Stroke, rim), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        // The packed colour keeps red in its lowest byte, then green, then blue.
        const auto c = zoomfray::ui::theme::player_color(i);
        EXPECT_EQ(scene_test::count_colored(shown, scene_test::Kind::Fill,
                                            scene_test::rgba(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff)),
                  1u)
            << i;
    }

    auto hidden = scene_test::make_canvas();
    // 800 wide is over the limit of 640, so this zone is left out.
    preview::draw(hidden, card, *Preview::of(world, arena_with(six, {{-400, 400}, {-200, 150}})));
    EXPECT_EQ(scene_test::count_colored(hidden, scene_test::Kind::Stroke, blast), 0u);
    // Framed on the ground alone: 0.84 × 320 / 400 wide, so the ground spans 268.8 px about the centre.
    float left = INFINITY;
    float right = -INFINITY;
    for (const auto &d : scene_test::draws(hidden)) {
        if (d.kind == scene_test::Kind::Stroke) {
            const auto box = scene_test::box_of(d.vertices);
            left = std::min(left, box.min_x);
            right = std::max(right, box.max_x);
        }
    }
    // 260 is the card's middle, 100 + 320 / 2, and 134.4 is half of 268.8; the tolerance leaves
    // room for the strokes' own width.
    EXPECT_NEAR(left, 260.0f - 134.4f, 5.0f);
    EXPECT_NEAR(right, 260.0f + 134.4f, 5.0f);
}

// Files in memory, counting the reads of each path.
struct CountingFiles final : preview::ArenaFiles {
    std::map<fs::path, std::vector<std::uint8_t>> files;
    mutable std::map<fs::path, int> reads;

    std::expected<std::vector<std::uint8_t>, zoomfray::campaign::LoadError>
    read(const fs::path &path) const override {
        // Counted before the lookup, so a read that fails counts as well.
        ++reads[path];
        const auto found = files.find(path);
        if (found == files.end()) {
            return std::unexpected(zoomfray::campaign::LoadError("no such file"));
        }
        return found->second;
    }
};

zoomfray::campaign::LevelEntry entry(fs::path path, std::string name = "Arena") {
    // Every entry has the same key, so a cache that looked entries up by key instead of path would
    // mix the files up.
    return {"key", std::move(name), std::move(path), 0};
}

TEST(ArenaPreviewCache, OneEntryPerPathAndFailuresOnlyForTheirPath) {
    auto owned = std::make_unique<CountingFiles>();
    // Moving the unique_ptr leaves the object where it is, so this reference still reaches the
    // files and counters after the cache owns them, for as long as the cache lives.
    CountingFiles &files = *owned;
    const auto good = four_layers().store();
    files.files["arenas/good.world"] = good;
    files.files["arenas/broken.world"] = std::vector<std::uint8_t>(good.begin(), good.begin() + 7);
    files.files["arenas/noise.world"] = {0x5a, 0x46, 0x57, 0x44, 0xff, 0x00, 0x13};
    preview::PreviewCache cache(std::move(owned));

    const auto first = cache.find(entry("arenas/good.world", "Arena Docks"));
    ASSERT_NE(first, nullptr);
    // Equal paths share the entry, whatever the entry's other fields.
    EXPECT_EQ(cache.find(entry("arenas/good.world", "Other")), first);
    // fs::path compares element by element, so the doubled separator makes an equal path.
    EXPECT_EQ(cache.find(entry("arenas//good.world")), first);
    EXPECT_EQ(files.reads["arenas/good.world"], 1);
    EXPECT_EQ(cache.size(), 1u);

    // Missing, truncated and random files have no preview, are read once, and leave the cache working.
    for (const char *bad : {"arenas/missing.world", "arenas/broken.world", "arenas/noise.world"}) {
        EXPECT_EQ(cache.find(entry(bad)), nullptr) << bad;
        // The second lookup must find the remembered failure; the read count below would be 2 if
        // only successes were kept.
        EXPECT_EQ(cache.find(entry(bad)), nullptr) << bad;
        EXPECT_EQ(files.reads[bad], 1) << bad;
    }
    files.files["arenas/late.world"] = good;
    EXPECT_NE(cache.find(entry("arenas/late.world")), nullptr);
    // A changed file keeps its first preview.
    files.files["arenas/good.world"] = {};
    EXPECT_EQ(cache.find(entry("arenas/good.world")), first);
    // good, missing, broken, noise and late: a failed path takes an entry too.
    EXPECT_EQ(cache.size(), 5u);
}

TEST(ArenaPreviewCache, EveryTruncationOfAWorldFileIsRefusedOrBuilt) {
    const auto bytes = four_layers().store();
    auto owned = std::make_unique<CountingFiles>();
    CountingFiles &files = *owned;
    // The upper bound is included, so the last file is the whole world and the others are its
    // proper prefixes.
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        files.files[fs::path("cut") / std::to_string(n)] =
            std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + long(n));
    }
    preview::PreviewCache cache(std::move(owned));
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_EQ(cache.find(entry(fs::path("cut") / std::to_string(n))), nullptr) << n;
    }
    // The complete bytes must build, which shows that the refusals above come from the cutting and
    // not from the world itself.
    EXPECT_NE(cache.find(entry(fs::path("cut") / std::to_string(bytes.size()))), nullptr);
}

} // namespace

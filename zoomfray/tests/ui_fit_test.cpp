// Every screen's text against its panels at the three window sizes the game is played in: each text
// inside the window and inside the panel it sits on, no text over another text or over a bar, and no
// panel over part of another. Measured on what the canvas drew with the real UI fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <testkit/paths.hpp>
#include <testkit/shell.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/fonts.hpp>

#include "scene_fixture.hpp"

namespace {

namespace battle = zoomfray::versus::battle;
using scene_test::Box;
using zoomfray::shell::Screen;
using zoomfray::shell::Shell;
using zoomfray::shell::lobby::Slot;
using Device = zoomfray::versus::device::Device;
using Level = zoomfray::versus::device::Level;

bool near(const std::array<float, 4> &c, const std::array<float, 4> &want) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::fabs(c[i] - want[i]) > 3e-3f) {
            return false;
        }
    }
    return true;
}

float overlap(float a0, float a1, float b0, float b1) {
    return std::min(a1, b1) - std::max(a0, b0);
}

bool crosses(const Box &a, const Box &b, float by) {
    return overlap(a.min_x, a.max_x, b.min_x, b.max_x) > by &&
           overlap(a.min_y, a.max_y, b.min_y, b.max_y) > by;
}

bool inside(const Box &a, const Box &outer, float by) {
    return a.min_x >= outer.min_x - by && a.max_x <= outer.max_x + by && a.min_y >= outer.min_y - by &&
           a.max_y <= outer.max_y + by;
}

std::string shown(const Box &b) {
    return fmt::format("({:.1f}, {:.1f})–({:.1f}, {:.1f})", b.min_x, b.min_y, b.max_x, b.max_y);
}

// What a frame drew that the checks read, in drawing order.
struct Item {
    enum class Kind { Text, Panel, Bar } kind;
    Box box;
};
using Drawn = std::vector<Item>;

// `unit`: the interface's scale in the frame (1 up to 1280 × 720), for telling bars by their height.
Drawn drawn(const pictor::Canvas &canvas, float unit = 1.0f) {
    const auto shadow = scene_test::rgba(8, 6, 18, 208);
    const std::array<std::array<float, 4>, 2> bodies{scene_test::rgba(44, 38, 80, 242),
                                                     scene_test::rgba(72, 52, 106, 250)};
    const auto track = scene_test::rgba(96, 92, 128);
    Drawn out;
    const auto &vertices = canvas.vertices();
    for (const auto &command : canvas.commands()) {
        namespace kind = pictor::renderer::kind;
        if (const auto *run = std::get_if<kind::Triangles>(&command.kind)) {
            const auto color = scene_test::straight(run->params.inner_col);
            const bool shade = std::fabs(color[0] - shadow[0]) < 3e-3f &&
                               std::fabs(color[1] - shadow[1]) < 3e-3f && std::fabs(color[2] - shadow[2]) < 3e-3f;
            if (command.triangles_range && color[3] >= 0.05f && !shade) {
                const auto &r = *command.triangles_range;
                out.push_back({Item::Kind::Text, scene_test::box_of(std::span(vertices).subspan(r.first, r.count))});
            }
            continue;
        }
        const auto *convex = std::get_if<kind::ConvexFill>(&command.kind);
        const auto *concave = std::get_if<kind::ConcaveFill>(&command.kind);
        if (convex == nullptr && concave == nullptr) {
            continue;
        }
        const auto &params = convex != nullptr ? convex->params : concave->fill_params;
        std::vector<pictor::renderer::Vertex> points;
        for (const auto &ranges : command.vertex_ranges) {
            if (const auto &f = ranges.fill_range) {
                points.insert(points.end(), vertices.begin() + static_cast<long>(f->first),
                              vertices.begin() + static_cast<long>(f->first + f->count));
            }
        }
        if (points.empty()) {
            continue;
        }
        const Box b = scene_test::box_of(points);
        const auto inner = scene_test::straight(params.inner_col);
        if (near(inner, bodies[0]) || near(inner, bodies[1])) {
            out.push_back({Item::Kind::Panel, b});
        } else if (near(inner, track) && b.max_y - b.min_y <= 14.0f * unit &&
                   b.max_x - b.min_x >= 3.0f * (b.max_y - b.min_y)) {
            out.push_back({Item::Kind::Bar, b});
        }
    }
    return out;
}

// One text drawn again over itself a few pixels off (a stepped shadow, an outline ring).
bool copies(const Box &a, const Box &b) {
    const float h = std::max(a.max_y - a.min_y, 1.0f);
    return std::fabs((a.max_x - a.min_x) - (b.max_x - b.min_x)) < 1.0f &&
           std::fabs((a.max_y - a.min_y) - (b.max_y - b.min_y)) < 1.0f &&
           std::fabs(a.min_x - b.min_x) < 0.3f * h && std::fabs(a.min_y - b.min_y) < 0.3f * h;
}

// Every fault of one frame, one line each.
std::vector<std::string> faults(const Drawn &d, float w, float h) {
    constexpr float slack = 1.5f; // anti-aliased fringes and the glyph atlas's padding
    std::vector<std::string> out;
    const Box window{0.0f, 0.0f, w, h};
    const auto area = [](const Box &b) { return (b.max_x - b.min_x) * (b.max_y - b.min_y); };
    for (std::size_t i = 0; i < d.size(); ++i) {
        const Item &item = d[i];
        if (item.kind == Item::Kind::Panel) {
            for (std::size_t j = i + 1; j < d.size(); ++j) {
                const Box &a = item.box;
                const Box &b = d[j].box;
                if (d[j].kind == Item::Kind::Panel && crosses(a, b, slack) && !inside(a, b, slack) &&
                    !inside(b, a, slack)) {
                    out.push_back("panels " + shown(a) + " and " + shown(b) + " overlap");
                }
            }
            continue;
        }
        if (item.kind != Item::Kind::Text) {
            continue;
        }
        const Box &t = item.box;
        if (!inside(t, window, slack)) {
            out.push_back("text out of the window at " + shown(t));
        }
        // The smallest panel under the text's middle is the one it sits on.
        const float cx = (t.min_x + t.max_x) / 2.0f;
        const float cy = (t.min_y + t.max_y) / 2.0f;
        const Box *on = nullptr;
        for (const Item &p : d) {
            if (p.kind == Item::Kind::Panel && p.box.min_x <= cx && cx <= p.box.max_x && p.box.min_y <= cy &&
                cy <= p.box.max_y && (on == nullptr || area(p.box) < area(*on))) {
                on = &p.box;
            }
        }
        if (on != nullptr && !inside(t, *on, slack)) {
            out.push_back("text at " + shown(t) + " out of its panel " + shown(*on));
        }
        for (std::size_t j = i + 1; j < d.size(); ++j) {
            const Item &later = d[j];
            if (later.kind == Item::Kind::Bar && crosses(t, later.box, slack)) {
                out.push_back("text at " + shown(t) + " under the bar " + shown(later.box));
            }
            // Glyph quads carry a pixel or two of the atlas's padding past the ink.
            if (later.kind == Item::Kind::Text && crosses(t, later.box, 2.0f * slack) &&
                !copies(t, later.box)) {
                out.push_back("texts at " + shown(t) + " and " + shown(later.box) + " overlap");
            }
        }
    }
    return out;
}

std::vector<zoomfray::shell::Fighter> fighters() {
    // The longest names of the roster among them.
    std::vector<zoomfray::shell::Fighter> out;
    for (const auto &def : zoomfray::roster::ROSTER) {
        out.push_back(zoomfray::shell::Fighter::create(def, vellum::Shapes{}));
    }
    return out;
}

std::unique_ptr<Shell> shell_of() {
    const auto root = testkit::source_dir();
    auto shell =
        testkit::recording_shell(fighters(), zoomfray::campaign::Campaign::load(root / "assets/levels")
                                                 .value_or(zoomfray::campaign::Campaign{}))
            .shell;
    shell->arenas =
        zoomfray::campaign::Campaign::load(root / "assets/arenas").value_or(zoomfray::campaign::Campaign{});
    return shell;
}

// A four-fighter match of long names, the specials held.
void session(Shell &shell, bool finished) {
    std::vector<std::pair<battle::Entrant, zoomfray::character::Character>> entrants;
    const std::array<std::string, 4> ids{"strider", "darkelf", "zephrine", "hoodwren"};
    for (std::uint8_t i = 0; i < 4; ++i) {
        entrants.emplace_back(battle::Entrant{ids[i], i, Device::computer(Level::Normal)},
                              zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    }
    battle::Match match(zoomfray::world::World{}, {}, std::move(entrants));
    for (auto &f : match.fighters) {
        f.damage = 188.0f;
        f.hold = 10.0f;
        f.stats.damage_dealt = 627.0f;
        f.stats.damage_taken = 999.0f;
    }
    if (finished) {
        match.stage = battle::Stage::Finished{{1, 0, 2, 3}, 94.31f, false, 1};
    }
    zoomfray::shell::split::SplitView split(match.fighters.size(), false);
    shell.versus.emplace(zoomfray::shell::versus::VersusSession{
        std::move(match), {}, std::move(split), std::nullopt, std::nullopt, zoomfray::camera::Camera{}, {}});
}

void level_run(Shell &shell) {
    shell.run.emplace(zoomfray::world::World{}, zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    shell.run->timer = 4321.09f;
    shell.level_cursor = 0;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < shell.levels.size(); ++i) {
        if (shell.levels[i].name.size() > shell.levels[longest].name.size()) {
            longest = i;
        }
    }
    shell.level_cursor = longest;
}

struct Shot {
    std::string name;
    Screen screen;
    std::function<void(Shell &)> set_up;
    bool over = false; // drawn over the screen (the toast): only what it adds is checked
};

std::vector<Shot> shots() {
    std::vector<Shot> list = {
        {"title", Screen::Title, [](Shell &) {}},
        {"lobby", Screen::FighterSelect,
         [](Shell &shell) {
             shell.lobby.slots = {Slot{9, Device::arrow_keys(), true},
                                  Slot{1, Device::computer(Level::Normal), true},
                                  Slot{5, Device::computer(Level::Easy), false},
                                  Slot{12, Device::computer(Level::Hard), true}};
         }},
        {"solo lobby", Screen::FighterSelect,
         [](Shell &shell) {
             shell.lobby = zoomfray::shell::lobby::Lobby(5, 1);
             shell.lobby.slots = {Slot{5, Device::arrow_keys(), false}};
         }},
        {"levels", Screen::StageSelect, [](Shell &) {}},
        {"arenas", Screen::StageSelect,
         [](Shell &shell) {
             shell.lobby.slots = {Slot{0, Device::arrow_keys(), true}, Slot{1, Device::letter_keys(), true}};
         }},
        {"versus paused", Screen::VersusPaused, [](Shell &shell) { session(shell, false); }},
        {"versus play", Screen::VersusPlay, [](Shell &shell) { session(shell, false); }},
        {"versus results", Screen::VersusResults, [](Shell &shell) { session(shell, true); }},
        {"arcade results", Screen::ArcadeResults,
         [](Shell &shell) {
             zoomfray::shell::ArcadeRun run;
             run.rung = 3;
             run.total_time = 3601.5f;
             run.losses = 12;
             run.last = zoomfray::shell::RungResult::Won;
             shell.arcade = run;
         }},
        {"level play", Screen::LevelPlay, level_run},
        {"level paused", Screen::LevelPaused, level_run},
        {"level finished", Screen::LevelFinished,
         [](Shell &shell) {
             level_run(shell);
             shell.result = zoomfray::shell::LevelResult{48.27f, 46.9f, 2, 5, 3, 1.25f, std::nullopt, false};
         }},
        {"settings", Screen::Settings, [](Shell &) {}},
        {"credits", Screen::Credits, [](Shell &) {}},
        {"toast", Screen::Title,
         [](Shell &shell) {
             shell.toast = "Saving progress failed: Read-only file system (os error 30)";
             shell.toast_age = 1.0f;
         },
         true},
    };
    for (std::uint32_t lesson = 0; lesson <= 19; ++lesson) {
        list.push_back({fmt::format("lesson {}", lesson + 1), Screen::LevelPlay, [lesson](Shell &shell) {
                            level_run(shell);
                            shell.tutorial.emplace();
                            shell.tutorial->step = lesson;
                        }});
    }
    return list;
}

TEST(UiFit, EveryTextFitsItsPanelAtEveryWindowSize) {
    struct Size {
        std::uint32_t w, h;
    };
    const std::vector<Shot> list = shots();
    for (const Size size : {Size{1280, 720}, Size{1000, 720}, Size{500, 700}}) {
        for (const Shot &shot : list) {
            SCOPED_TRACE(fmt::format("{} at {}×{}", shot.name, size.w, size.h));
            const auto frame = [&](bool with_shot) {
                auto shell = shell_of();
                if (with_shot) {
                    shot.set_up(*shell);
                }
                shell->screen = shot.screen;
                shell->clock = 0.31415927f; // the pulses at their brightest
                shell->screen_clock = 5.0f; // every entrance done
                auto canvas = scene_test::make_canvas(size.w, size.h);
                zoomfray::ui::Ui ui;
                zoomfray::render::draw(canvas, ui, *shell, {float(size.w), float(size.h)});
                return drawn(canvas);
            };
            Drawn d = frame(true);
            if (shot.over) {
                d.erase(d.begin(), d.begin() + std::ptrdiff_t(frame(false).size()));
            }
            ASSERT_TRUE(std::ranges::any_of(d, [](const Item &i) { return i.kind == Item::Kind::Text; }));
            for (const std::string &fault : faults(d, float(size.w), float(size.h))) {
                ADD_FAILURE() << fault;
            }
        }
    }
}

Drawn frame_of(Shell &shell, std::uint32_t w, std::uint32_t h) {
    auto canvas = scene_test::make_canvas(w, h);
    zoomfray::ui::Ui ui;
    zoomfray::render::draw(canvas, ui, shell, {float(w), float(h)});
    return drawn(canvas, float(h) / 720.0f);
}

// A window or frame larger than 1280 × 720 draws the interface laid out at that size and scaled up:
// at 1.5, 3 and 6 times the size every text, panel and bar is where, and as large as, that many times
// its 720p self (so the heads-up cards keep their shape at 7680 × 4320); the pointer finds the same rows.
TEST(UiFit, ALargeWindowScalesTheInterfaceUp) {
    const std::vector<Shot> list = shots();
    for (const std::string_view name : {"title", "versus play", "level play", "lesson 7", "lobby", "toast"}) {
        const auto shot = std::ranges::find(list, name, &Shot::name);
        ASSERT_NE(shot, list.end());
        auto shell = shell_of();
        shot->set_up(*shell);
        shell->screen = shot->screen;
        shell->screen_clock = 5.0f;
        const Drawn base = frame_of(*shell, 1280, 720);
        for (const float f : {1.5f, 3.0f, 6.0f}) {
            SCOPED_TRACE(fmt::format("{} at {}×", name, f));
            // Glyphs past the atlas's sizes are drawn as paths, not as the quads read here: the texts
            // are compared at 1.5 times, the panels and bars at every size.
            const auto kept = [&](Drawn d) {
                if (f > 1.5f) {
                    std::erase_if(d, [](const Item &i) { return i.kind == Item::Kind::Text; });
                }
                return d;
            };
            const Drawn small = kept(base);
            const Drawn big = kept(frame_of(*shell, std::uint32_t(1280 * f), std::uint32_t(720 * f)));
            ASSERT_EQ(small.size(), big.size());
            for (std::size_t i = 0; i < small.size(); ++i) {
                const float by = (small[i].kind == Item::Kind::Text ? 2.0f : 1.0f) * f;
                EXPECT_EQ(big[i].kind, small[i].kind) << i;
                EXPECT_NEAR(big[i].box.min_x, f * small[i].box.min_x, by) << i;
                EXPECT_NEAR(big[i].box.max_x, f * small[i].box.max_x, by) << i;
                EXPECT_NEAR(big[i].box.min_y, f * small[i].box.min_y, by) << i;
                EXPECT_NEAR(big[i].box.max_y, f * small[i].box.max_y, by) << i;
            }
        }
    }

    auto shell = shell_of();
    shell->screen = Screen::Title;
    std::size_t rows = 0;
    for (float y = 200.0f; y < 720.0f; y += 13.0f) {
        const auto at720 = shell->pointer_target({1280, 720}, {640, y});
        EXPECT_EQ(shell->pointer_target({3840, 2160}, {1920, 3 * y}), at720) << y;
        rows += at720.has_value();
    }
    EXPECT_GT(rows, 20u); // most of the seven rows' height
}

// The cards' top that captions and the winner's line keep above is where the frame draws its cards:
// the highest versus card, the level run's card (the lower row in a narrow window), at 720p and scaled
// up; none with the HUD off.
TEST(UiFit, TheCardsTopIsWhereTheCardsAreDrawn) {
    const std::vector<Shot> list = shots();
    struct Case {
        std::string_view shot;
        std::uint32_t w, h;
    };
    for (const Case c : {Case{"versus play", 1280, 720}, Case{"versus play", 1000, 720},
                         Case{"versus play", 3840, 2160}, Case{"level play", 1000, 720}}) {
        SCOPED_TRACE(fmt::format("{} at {}×{}", c.shot, c.w, c.h));
        const auto shot = std::ranges::find(list, c.shot, &Shot::name);
        ASSERT_NE(shot, list.end());
        auto shell = shell_of();
        shot->set_up(*shell);
        shell->screen = shot->screen;
        const quadrel::vector::Vector size{float(c.w), float(c.h)};
        const auto top = zoomfray::render::hud_cards_top(*shell, size);
        ASSERT_TRUE(top.has_value());
        // The cards are the panels in the lower half; the level run's lies lowest.
        std::vector<float> tops;
        for (const Item &i : frame_of(*shell, c.w, c.h)) {
            if (i.kind == Item::Kind::Panel && i.box.min_y > 0.5f * size.y) {
                tops.push_back(i.box.min_y);
            }
        }
        ASSERT_FALSE(tops.empty());
        const float want = c.shot == "level play" ? std::ranges::max(tops) : std::ranges::min(tops);
        EXPECT_NEAR(*top, want, 1.0f);
        shell->overlay = false;
        EXPECT_FALSE(zoomfray::render::hud_cards_top(*shell, size).has_value());
    }
}

// The checks themselves: a text past its panel, over another, under a bar drawn after it, panels that
// cross; a text drawn again a few pixels off is no fault, nor a bar under a text drawn after it.
TEST(UiFit, TheChecksFindEachFault) {
    using K = Item::Kind;
    const Item panel{K::Panel, {100, 100, 400, 150}};
    const Item word{K::Text, {120, 110, 200, 130}};
    EXPECT_TRUE(faults({panel, word}, 1280, 720).empty());
    EXPECT_EQ(faults({panel, {K::Text, {90, 110, 200, 130}}}, 1280, 720).size(), 1u);
    EXPECT_EQ(faults({panel, word, {K::Text, {190, 112, 260, 128}}}, 1280, 720).size(), 1u);
    EXPECT_TRUE(faults({panel, word, {K::Text, {124, 114, 204, 134}}}, 1280, 720).empty());
    EXPECT_EQ(faults({panel, word, {K::Bar, {150, 118, 380, 124}}}, 1280, 720).size(), 1u);
    EXPECT_TRUE(faults({panel, {K::Bar, {150, 118, 380, 124}}, word}, 1280, 720).empty());
    EXPECT_EQ(faults({panel, {K::Panel, {380, 90, 600, 140}}}, 1280, 720).size(), 1u);
    EXPECT_TRUE(faults({panel, {K::Panel, {110, 105, 200, 140}}}, 1280, 720).empty());
    EXPECT_EQ(faults({{K::Text, {-10, 10, 40, 30}}}, 1280, 720).size(), 1u);
}

} // namespace

// The frame composition: the world pass chosen by screen, the overlay table, the fallbacks, the shake,
// the state discipline and the toast, read back from a recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gpu/instance.hpp>
#include <pictor/canvas.hpp>
#include <pictor/text/context.hpp>
#include <testkit/canvas.hpp>
#include <testkit/services.hpp>
#include <zoomfray/combat/draw.hpp>
#include <zoomfray/fx/backdrop.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/fx/kept_screen.hpp>
#include <zoomfray/render/arrows.hpp>
#include <zoomfray/render/draw.hpp>
#include <zoomfray/render/match.hpp>
#include <zoomfray/render/pads.hpp>
#include <zoomfray/scene/markers.hpp>
#include <zoomfray/scene/world_scene.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/shell/versus/intro_setup.hpp>
#include <zoomfray/shell/versus/outro_of.hpp>
#include <zoomfray/ui/fonts.hpp>
#include <zoomfray/ui/intro/draw.hpp>
#include <zoomfray/ui/intro/outro_draw.hpp>
#include <zoomfray/ui/screens/chrome.hpp>

#include "scene_fixture.hpp"
#include "versus_match_fixture.hpp"

namespace {

namespace battle = zoomfray::versus::battle;
namespace intro_draw = zoomfray::ui::intro::draw;
namespace shot = zoomfray::ui::intro::shot;
namespace render = zoomfray::render;
using quadrel::vector::Vector;
using render::Overlay;
using testkit::RecordingCanvas;
using zoomfray::shell::Screen;
using zoomfray::shell::Shell;

// The smaller side is 720, which the tests pass on as the literal view scale 720.0f, and the
// centre is (640, 360).
constexpr Vector window{1280.0f, 720.0f};

// What a canvas drew, comparable as a whole: per drawing command its kind and the vertices it emitted.
struct Recorded {
    // One entry for each command that recorded() keeps, in drawing order.
    std::vector<std::size_t> tags;
    // Four floats per vertex: x, y, u, v. Colours are not kept, so frames that differ only in
    // colour compare equal here and TheDimsOfTheMenuScreens reads the veil's alpha separately.
    std::vector<float> coordinates;
    // Floats are compared exactly, without a tolerance, so a reference has to go through the same
    // arithmetic as the frame it is compared with.
    friend bool operator==(const Recorded &, const Recorded &) = default;
};

Recorded recorded(const pictor::Canvas &canvas) {
    Recorded out;
    const auto &vertices = canvas.vertices();
    // Appends the vertices of one range. An absent range fails the loop condition at once and adds
    // nothing.
    auto add = [&](const std::optional<pictor::renderer::VertexRange> &range) {
        for (std::size_t i = 0; range && i < range->count; ++i) {
            const auto &v = vertices[range->first + i];
            out.coordinates.insert(out.coordinates.end(), {v.x, v.y, v.u, v.v});
        }
    };
    for (const auto &command : canvas.commands()) {
        // Choosing a target draws nothing, and leaving it out lets canvases that were set up
        // differently still compare equal.
        if (std::holds_alternative<pictor::renderer::kind::SetRenderTarget>(command.kind)) {
            continue;
        }
        out.tags.push_back(command.tag());
        // The order is fixed as fill, then stroke, then triangles, so equal commands always
        // flatten to equal coordinate lists.
        for (const auto &ranges : command.vertex_ranges) {
            add(ranges.fill_range);
            add(ranges.stroke_range);
        }
        add(command.triangles_range);
    }
    return out;
}

// Sizes and the first difference, for failure messages.
void PrintTo(const Recorded &r, std::ostream *os) {
    *os << r.tags.size() << " commands [";
    for (const std::size_t tag : r.tags) {
        *os << tag;
    }
    *os << "], " << r.coordinates.size() << " coordinates";
}

// Whether `tail` is where `whole` ends.
bool ends_with(const Recorded &whole, const Recorded &tail) {
    // The sizes are tested first because std::equal takes its length from `tail` alone and would
    // otherwise run past the front of a shorter `whole`. Comparing from the back, tags {1, 2, 3}
    // end with {2, 3}: 3 meets 3, then 2 meets 2.
    return whole.tags.size() >= tail.tags.size() && whole.coordinates.size() >= tail.coordinates.size() &&
           std::equal(tail.tags.rbegin(), tail.tags.rend(), whole.tags.rbegin()) &&
           std::equal(tail.coordinates.rbegin(), tail.coordinates.rend(), whole.coordinates.rbegin());
}

// Whether `head` is where `whole` starts.
bool starts_with(const Recorded &whole, const Recorded &head) {
    // As in ends_with, the size tests keep std::equal inside `whole`. An empty `head` is accepted
    // by every frame and equal recordings pass too, so tests that need something drawn afterwards
    // check that separately.
    return whole.tags.size() >= head.tags.size() && whole.coordinates.size() >= head.coordinates.size() &&
           std::equal(head.tags.begin(), head.tags.end(), whole.tags.begin()) &&
           std::equal(head.coordinates.begin(), head.coordinates.end(), whole.coordinates.begin());
}

// The commands that draw (a canvas's size and target choices left out).
std::vector<const pictor::renderer::Command *> drawing(const pictor::Canvas &canvas) {
    // The pointers lead into the canvas's own command list, so the canvas must outlive the result
    // and record nothing more while it is in use.
    std::vector<const pictor::renderer::Command *> out;
    for (const auto &command : canvas.commands()) {
        if (!std::holds_alternative<pictor::renderer::kind::SetRenderTarget>(command.kind)) {
            out.push_back(&command);
        }
    }
    return out;
}

// frame() gives each canvas a fresh copy of the Ui, so a count of zero shows that nothing in that
// frame registered fonts.
std::size_t font_count(pictor::Canvas &canvas) {
    return canvas.text_context().borrow().font_count();
}

// The parts of a versus frame, drawn one by one as the frame composition orders them.
struct Reference {
    // Tests also draw on this canvas directly, for parts that world() and identity() do not cover.
    RecordingCanvas canvas;
    Vector size;

    explicit Reference(Vector window_size = window)
        : canvas(scene_test::make_canvas(static_cast<std::uint32_t>(window_size.x),
                                         static_cast<std::uint32_t>(window_size.y))),
          size(window_size) {
        // The same base transform as in frame(): for 1280 by 720 the origin lies at (640, 360).
        // Parts that work in window coordinates go through identity() instead.
        canvas.translate(size.x / 2.0f, size.y / 2.0f);
    }

    // Cleared and the sky, both kept in an image copied onto the screen, the shot under a translation of
    // `shake`, with the match drawn at s; `hidden` draws it all muted, as under the versus card.
    void world(const Shell &shell, const zoomfray::ui::intro::shot::Shot &shot, float s, Vector shake = {},
               bool hidden = false) {
        // The session is dereferenced without a check, so start_session() must have run first.
        const auto &session = *shell.versus;
        // Muting has to start before the sky, since it is meant to cover the whole world pass, and
        // it ends after the match.
        canvas.set_screen_muted(hidden);
        identity([&](pictor::Canvas &c) {
            zoomfray::fx::kept_screen::draw(
                c, size.x, size.y, {zoomfray::fx::kept_screen::arena_sky, {}}, [&](pictor::Canvas &image) {
                    image.clear_rect(0.0f, 0.0f, size.x, size.y,
                                     pictor::color::Color{1.0f, 1.0f, 1.0f, 1.0f});
                    session.match.world.scenery.draw_sky(image, size.x, size.y);
                });
        });
        // The centring translation is dropped so that the shake is the only offset under the shot.
        // The sky above was drawn outside this save and restore, so the shake does not move it.
        canvas.save();
        canvas.reset_transform();
        canvas.translate(shake.x, shake.y);
        zoomfray::ui::intro::shot::draw_shot(canvas, size, shot, session.camera.layer,
                                             session.camera.perspective,
                                             [&](pictor::Canvas &c, const zoomfray::camera::Camera &camera) {
                                                 render::draw_match(c, camera, shell, session, s);
                                             });
        canvas.restore();
        // Overlays drawn on this canvas afterwards must show, even when the world was hidden.
        canvas.set_screen_muted(false);
    }
    // Runs `draw` with the origin at the window's top left corner, then brings back the centring
    // translation for whatever follows.
    template <class Draw> void identity(Draw &&draw) {
        canvas.save();
        canvas.reset_transform();
        draw(canvas);
        canvas.restore();
    }
};

// Fixture with a shell whose Fx, audio and editor can be steered or observed. A test sets up the
// session, intro or run it needs, picks shell->screen, and compares the recording of frame() with
// a Reference or with backdrop_only(). Because recordings match exactly, both sides have to read
// the same clocks, so these are set before either is drawn.
struct Frames : testing::Test {
    std::unique_ptr<Shell> shell;
    // Not owned: it points at the Fx the shell holds and is valid only as long as that shell
    // lives.
    zoomfray::fx::Fx *effects = nullptr;
    // Shared with the recording editor, so the calls can still be read after the shell's editor
    // has been reset.
    std::shared_ptr<testkit::EditorLog> editor_log = std::make_shared<testkit::EditorLog>();
    zoomfray::ui::Ui fresh_ui; // never asked: each frame's canvas gets a copy that registers its own fonts

    void SetUp() override {
        std::vector<zoomfray::shell::Fighter> fighters;
        // Four fighters are enough for the largest session the tests start. Their shapes are
        // empty.
        for (std::size_t i = 0; i < 4; ++i) {
            fighters.push_back(
                zoomfray::shell::Fighter::create(zoomfray::roster::ROSTER[i], vellum::Shapes{}));
        }
        auto fx = std::make_unique<zoomfray::fx::Fx>();
        // The pointer is taken before `fx` is moved into the shell, after which the local one is
        // null.
        effects = fx.get();
        // Not zero, so a backdrop that ignored the effect clock would not go unnoticed.
        effects->time = 1.25f;
        shell = std::make_unique<Shell>(std::move(fighters), zoomfray::campaign::Campaign{}, std::nullopt,
                                        std::make_unique<testkit::RecordingAudio>(), std::move(fx),
                                        zoomfray::editor::EditorFactory{});
    }

    void open_editor() { shell->editor = std::make_unique<testkit::RecordingEditor>(editor_log); }

    // A session of `count` fighters standing on the default floor, without intro or outro.
    void start_session(std::size_t count = 2) {
        // Fighters stand 40 apart from -60 on: four of them at -60, -20, 20 and 60. `count` must
        // stay within the four names that SetUp gave the shell.
        std::vector<versus_fixture::Entry> entries;
        for (std::size_t i = 0; i < count; ++i) {
            entries.push_back({std::string(zoomfray::roster::ROSTER[i].id),
                               -60.0f + 40.0f * static_cast<float>(i), static_cast<std::uint8_t>(i)});
        }
        battle::Match match = versus_fixture::match_of(entries);
        // The number of fighters has to be read here, before the match is moved into the session
        // below.
        zoomfray::shell::split::SplitView split(match.fighters.size(), false);
        // emplace drops an earlier session together with its intro, outro and split, so references
        // into the old one end here.
        shell->versus.emplace(zoomfray::shell::versus::VersusSession{std::move(match),
                                                                     {},
                                                                     std::move(split),
                                                                     std::nullopt,
                                                                     std::nullopt,
                                                                     zoomfray::camera::Camera{},
                                                                     {}});
    }

    // Changes only where the fighter stands along the floor, whose height stays that of the
    // fixture. The session must exist and the index is not checked.
    void place(std::size_t fighter, float x) {
        zoomfray::versus::battle::place(shell->versus->match.fighters[fighter].character,
                                        zoomfray::world::markers::Marker{{x, versus_fixture::ground_y}, 0});
    }

    // The session's intro at the clock, its entrants and stage as a match begins.
    void start_intro(float clock) {
        // A new intro replaces the old one, so a test can call this for one clock after another.
        // The clock is written directly, which reaches a moment without stepping through the ones
        // before it.
        auto &session = *shell->versus;
        session.intro = zoomfray::ui::intro::MatchIntro::versus(
            zoomfray::shell::versus::intro_entrants(
                session.match, [this](std::string_view id) { return shell->fighter_name(id); }),
            zoomfray::shell::versus::intro_stage(session.match, session.camera));
        session.intro->clock = clock;
    }
    // The session's outro with fighter 0 the winner, at the clock.
    void start_outro(float clock) {
        // Needs a session, but leaves a running intro in place, so that both can be active in one
        // frame.
        auto &session = *shell->versus;
        session.outro = zoomfray::shell::versus::outro_of(session.match, false, 0);
        session.outro->clock = clock;
    }

    // The intro's frames, tags and overlay as the match overlay draws them.
    void intro_overlay(Reference &ref, const zoomfray::ui::Fonts &fonts) const {
        const auto &intro = *shell->versus->intro;
        // The shot comes from the same clock as the overlay values, so the tags are placed for the
        // camera the match is seen through.
        const shot::Shot frame_shot = intro.camera(ref.size);
        const auto values = intro.overlay();
        ref.identity([&](pictor::Canvas &c) {
            // Later parts cover earlier ones: pane frames at the bottom, then the tags if this
            // moment has them, then the overlay with the card.
            intro_draw::draw_frames(c, ref.size, intro, frame_shot);
            if (values.tags) {
                const auto points =
                    intro_draw::tag_positions(frame_shot, ref.size, render::view_scale(ref.size),
                                              intro.stage.spawns, intro.stage.height);
                intro_draw::draw_tags(c, fonts, intro, points, values.tags_time);
            }
            // One null entry per fighter, so the list is as long as the match while the overlay
            // gets no portrait to draw.
            const std::vector<const vellum::Shapes *> portraits(shell->versus->match.fighters.size(),
                                                                nullptr);
            intro_draw::draw_overlay(c, fonts, ref.size, intro, portraits, values, intro.clock);
        });
    }
    void outro_overlay(Reference &ref, const zoomfray::ui::Fonts &fonts) const {
        // Requires start_outro() to have run, as the outro is dereferenced unchecked.
        const auto &outro = *shell->versus->outro;
        ref.identity([&](pictor::Canvas &c) {
            zoomfray::ui::intro::outro::draw_outro(c, fonts, ref.size, outro, outro.overlay());
        });
    }

    // A frame as the window draws it: the canvas's base transform puts the origin at the centre.
    RecordingCanvas frame(Vector size = window) {
        RecordingCanvas canvas =
            scene_test::make_canvas(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y));
        canvas.translate(size.x / 2.0f, size.y / 2.0f);
        // A copy, because font registration belongs to one canvas. Were fresh_ui itself used, it
        // would carry its state from one frame into the next.
        zoomfray::ui::Ui ui = fresh_ui;
        render::draw(canvas, ui, *shell, size);
        return canvas;
    }

    // The menu backdrop alone at the shell's effect clock.
    Recorded backdrop_only(Vector size = window) const {
        // No centring here, unlike in frame(): the two recordings can only match if the frame
        // draws its backdrop in window coordinates as well. Clock and quality are read from the
        // effects at the time of the call, so a changed clock is picked up by the next call.
        RecordingCanvas canvas =
            scene_test::make_canvas(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y));
        zoomfray::fx::backdrop::draw(canvas, size, effects->time, effects->effect_quality);
        return recorded(canvas);
    }
};

TEST(FrameScale, TheSmallerSideAndTheShakeOffset) {
    EXPECT_FLOAT_EQ(render::view_scale({1280, 720}), 720.0f);
    EXPECT_FLOAT_EQ(render::view_scale({600, 1000}), 600.0f);
    // A side that is not a number loses to the other one instead of spreading into the scale.
    EXPECT_FLOAT_EQ(render::view_scale({900, NAN}), 900.0f);

    struct Case {
        float amplitude, time;
        Vector offset;
    };
    // At time 0 the sideways part is sin(0) = 0 and the vertical part is 0.7 * 10 * sin(pi/2) = 7.
    // At 0.5 s with amplitude 2 the angles are 83 * 0.5 = 41.5 and 71 * 0.5 = 35.5 plus a quarter
    // period. Zero, negative and NaN amplitudes all give no offset.
    for (const Case &c : {Case{10.0f, 0.0f, {0.0f, 7.0f}}, Case{0.0f, 0.3f, {0.0f, 0.0f}},
                          Case{-4.0f, 0.3f, {0.0f, 0.0f}}, Case{NAN, 0.3f, {0.0f, 0.0f}},
                          Case{2.0f, 0.5f, {2.0f * std::sin(41.5f), 1.4f * std::sin(35.5f + 1.5707964f)}}}) {
        const Vector got = render::shake_offset(c.amplitude, c.time);
        EXPECT_NEAR(got.x, c.offset.x, 1e-5f) << c.amplitude << " at " << c.time;
        EXPECT_NEAR(got.y, c.offset.y, 1e-5f) << c.amplitude << " at " << c.time;
    }
}

TEST(FrameOverlay, TheTableOfScreens) {
    using Layer = Overlay::Layer;
    // Each row pairs a screen with the strength of its veil and the layer drawn on top. Only menu
    // layers have a veil: 0.6 on the paused, finished and versus result screens, 0.25 on the
    // others.
    const std::vector<std::pair<Screen, Overlay>> table{
        {Screen::Title, {0.25f, Layer::Menu}},        {Screen::FighterSelect, {0.25f, Layer::Menu}},
        {Screen::StageSelect, {0.25f, Layer::Menu}},  {Screen::LevelPlay, {0.0f, Layer::Hud}},
        {Screen::VersusPlay, {0.0f, Layer::Versus}},  {Screen::VersusPaused, {0.6f, Layer::Menu}},
        {Screen::VersusResults, {0.6f, Layer::Menu}}, {Screen::ArcadeResults, {0.25f, Layer::Menu}},
        {Screen::LevelPaused, {0.6f, Layer::Menu}},   {Screen::LevelFinished, {0.6f, Layer::Menu}},
        {Screen::Settings, {0.25f, Layer::Menu}},     {Screen::Credits, {0.25f, Layer::Menu}},
        {Screen::Editor, {0.0f, Layer::None}},        {Screen::EditorTestPaused, {0.6f, Layer::Menu}},
    };
    // The screen loop in the next test also counts to 14, so an added screen needs a row here and
    // a higher bound there.
    ASSERT_EQ(table.size(), 14u);
    for (const auto &[screen, overlay] : table) {
        EXPECT_EQ(render::overlay_of(screen), overlay) << zoomfray::shell::name(screen);
    }
}

TEST_F(Frames, EveryScreenLeavesTheStateStackAsDeepAsItFoundAndTheBatchFree) {
    // The first pass leaves versus, run and editor empty and takes the fallbacks. The second has a
    // session, an editor and a toast, so the overlays and the toast are drawn over a world.
    for (const bool with_session : {false, true}) {
        if (with_session) {
            start_session(4);
            open_editor();
            shell->toast = "Saving progress failed: full";
        }
        for (std::uint8_t n = 0; n < 14; ++n) {
            // The cast visits the screens by number, which relies on their values running from 0
            // to 13 without gaps.
            shell->screen = static_cast<Screen>(n);
            RecordingCanvas canvas = frame();
            // One state is the base state, so each save in the frame had its restore. The
            // translation of (640, 360) checked next shows that the base transform itself was not
            // altered either.
            EXPECT_EQ(canvas.state_count(), 1u)
                << "screen " << int{n} << (with_session ? " with a session" : "");
            EXPECT_FLOAT_EQ(canvas.state().transform.e, 640.0f);
            EXPECT_FLOAT_EQ(canvas.state().transform.f, 360.0f);
            // Effect drawing borrows a shared batch. If a frame kept it borrowed, the next user
            // would find it taken.
            EXPECT_FALSE(effects->batch.borrowed()) << "screen " << int{n};
        }
    }
}

TEST_F(Frames, TheEditorScreenDrawsOnlyTheEditorsView) {
    open_editor();
    shell->toast = "Saved";
    shell->screen = Screen::Editor;
    RecordingCanvas editing = frame();
    // A single render call and nothing else: drawing the frame must not update the editor.
    EXPECT_EQ(editor_log->calls, std::vector<std::string>{"render"});
    EXPECT_EQ(font_count(editing), 0u); // no overlay, no toast, no fonts
    EXPECT_TRUE(drawing(editing).empty());

    // The test pause draws the editor's view under the veil, the menu and the toast.
    shell->screen = Screen::EditorTestPaused;
    RecordingCanvas paused = frame();
    // The log is never cleared, so the second entry belongs to this second frame.
    EXPECT_EQ(editor_log->calls, (std::vector<std::string>{"render", "render"}));
    // The Ui is built from two fonts, and the first overlay that asks registers both.
    EXPECT_EQ(font_count(paused), 2u);
    EXPECT_FALSE(drawing(paused).empty());

    // Without an editor the editor's screens fall back to the backdrop.
    shell->editor.reset();
    // The toast has to go as well, since it would be drawn over the backdrop and break the exact
    // comparison below.
    shell->toast.reset();
    shell->screen = Screen::Editor;
    EXPECT_EQ(recorded(frame()), backdrop_only());
}

TEST_F(Frames, ScreensWithoutTheirWorldDrawTheBackdrop) {
    // No session on the versus screens, no run on the level screens: the backdrop, with the overlay
    // over it; VersusPlay and LevelPlay add nothing without a session, run or toast.
    for (const Screen screen :
         {Screen::VersusPlay, Screen::VersusPaused, Screen::VersusResults, Screen::LevelPlay,
          Screen::LevelPaused, Screen::LevelFinished, Screen::Title}) {
        shell->screen = screen;
        const Recorded got = recorded(frame());
        // Only the start is compared, because the menu screens add their veil and menu after the
        // backdrop.
        EXPECT_TRUE(starts_with(got, backdrop_only())) << zoomfray::shell::name(screen);
        if (screen == Screen::VersusPlay || screen == Screen::LevelPlay) {
            EXPECT_EQ(got, backdrop_only()) << zoomfray::shell::name(screen);
        }
    }
}

TEST_F(Frames, TheBackdropFollowsTheEffectClockAndTheWindow) {
    shell->screen = Screen::Title;
    const Recorded before = recorded(frame());
    effects->time = 4.0f;
    const Recorded later = recorded(frame());
    // Without this a backdrop that stood still would pass the next check as well, since its
    // reference would stand still too.
    EXPECT_NE(before, later);
    EXPECT_TRUE(starts_with(later, backdrop_only()));
    // A narrower window at the same clock: the layout must follow the size handed to the frame,
    // not a fixed 1280.
    EXPECT_TRUE(starts_with(recorded(frame({1000, 720})), backdrop_only({1000, 720})));
}

TEST_F(Frames, TheDimsOfTheMenuScreens) {
    // The veil is the first draw after the backdrop: alpha 0.25 or 0.6 of ink over the window.
    for (const auto &[screen, alpha] :
         std::vector<std::pair<Screen, int>>{{Screen::Title, zoomfray::ui::screens::dim_alpha(0.25f)},
                                             {Screen::VersusPaused, zoomfray::ui::screens::dim_alpha(0.6f)},
                                             {Screen::Credits, zoomfray::ui::screens::dim_alpha(0.25f)}}) {
        shell->screen = screen;
        RecordingCanvas canvas = frame();
        const auto draws = scene_test::draws(canvas);
        RecordingCanvas alone = scene_test::make_canvas();
        zoomfray::fx::backdrop::draw(alone, window, effects->time, effects->effect_quality);
        // The backdrop alone makes `under` draws, so in the full frame the draw with that index is
        // the first one after it. VersusPaused fits too, because without a session it falls back
        // to the same backdrop.
        const std::size_t under = scene_test::draws(alone).size();
        // Guards the index below, which would be out of range if nothing followed the backdrop.
        ASSERT_GT(draws.size(), under) << zoomfray::shell::name(screen);
        const auto &veil = draws[under];
        // dim_alpha gives the alpha as a whole number out of 255, while the recorded colour runs
        // from 0 to 1.
        EXPECT_NEAR(scene_test::solid_color(veil)[3], static_cast<float>(alpha) / 255.0f, 1e-5f);
        const auto box = scene_test::box_of(veil.vertices);
        // The veil may reach past the window but must not fall short of it on any side.
        EXPECT_LE(box.min_x, 0.0f);
        EXPECT_LE(box.min_y, 0.0f);
        EXPECT_GE(box.max_x, 1280.0f);
        EXPECT_GE(box.max_y, 720.0f);
    }
}

TEST_F(Frames, TheToastComesAfterEveryOverlay) {
    start_session(2);
    // The list covers the menu, versus and HUD layers, over the versus world as well as over the
    // backdrop that stands in for a missing run or editor.
    for (const Screen screen : {Screen::Title, Screen::VersusPlay, Screen::VersusResults, Screen::LevelPlay,
                                Screen::EditorTestPaused}) {
        shell->screen = screen;
        // The round before left its toast in the shell, so it is removed before the frame without
        // one is recorded.
        shell->toast.reset();
        const Recorded without = recorded(frame());
        shell->toast = "Loading arena.world failed: not found";
        shell->toast_age = 0.5f;
        const Recorded with = recorded(frame());
        EXPECT_TRUE(starts_with(with, without)) << zoomfray::shell::name(screen);
        // The check above also holds for two equal frames. This one requires that the toast really
        // added commands.
        EXPECT_GT(with.tags.size(), without.tags.size()) << zoomfray::shell::name(screen);
    }
}

TEST_F(Frames, FontsThatFailLeaveTheWorldAlone) {
    const std::vector<std::uint8_t> junk{1, 2, 3, 4};
    // frame() copies fresh_ui, so replacing it here makes every later frame try to load these
    // unusable bytes.
    fresh_ui = zoomfray::ui::Ui(junk, junk);
    shell->toast = "Saved";
    shell->screen = Screen::Title;
    EXPECT_EQ(recorded(frame()), backdrop_only()); // no dim, no menu, no toast
}

TEST_F(Frames, TheLevelScreensDrawTheLevelWorldWithoutShake) {
    zoomfray::world::World world;
    // front() needs the default world to have a layer already. Pushing an element of the vector
    // onto itself is allowed by the standard, even when the storage grows.
    world.layers.push_back(world.layers.front());
    world.markers.checkpoints = {{{60, -10}, 0}, {{-80, 0}, 1}};
    world.markers.pads = {{{{30, 0}, 0}, 1}};
    shell->run.emplace(world, zoomfray::character::Character({0, 0}, vellum::Shapes{}));
    // Index 0 is marked as the last checkpoint reached, so the two checkpoints are not in the same
    // state.
    shell->run->last_checkpoint = 0;
    shell->clock = 0.75f;
    // This clock is separate from shell->clock above. Both are set away from zero, so a frame
    // reading the wrong one would draw something else.
    effects->course_time = 0.8f;
    effects->shake = 10.0f; // a level run does not shake
    const zoomfray::run::Run &run = *shell->run;
    Reference ref;
    const float s = render::view_scale(window);
    auto &c = ref.canvas;
    // Here clear and sky go straight onto the canvas, not through a kept image as in
    // Reference::world, so that helper is not used for a level.
    c.clear_rect(0.0f, 0.0f, window.x, window.y, pictor::color::Color{1.0f, 1.0f, 1.0f, 1.0f});
    run.world.scenery.draw_sky(c, window.x, window.y);
    effects->draw_ambient(c, run, window);
    const std::array<std::span<const zoomfray::character::Character>, 1> groups{run.characters};
    // The returned view is needed by the effects at the end, which ties them to the camera this
    // world was drawn with.
    const auto view = zoomfray::scene::draw_world(c, run.world, run.camera, s, groups, false);
    zoomfray::scene::draw_checkpoints(c, run.course, run.camera, s, shell->clock);
    const auto pads = render::pad_markers(run, s, shell->clock);
    // Must hold before pads[0] is read.
    ASSERT_EQ(pads.size(), 1u);
    render::draw_pad_marker(c, pads[0]);
    zoomfray::combat::draw::draw(c, run.combat, run.camera, s, shell->clock);
    // The order is part of what is checked: checkpoints, pads and combat lie over the world, the
    // course effects over those, and the world effects on top of all.
    effects->draw_course(c, run, s);
    effects->draw_world(c, view, run.characters);
    const Recorded world_only = recorded(c);

    for (const Screen screen : {Screen::LevelPlay, Screen::LevelPaused, Screen::LevelFinished}) {
        shell->screen = screen;
        const Recorded got = recorded(frame());
        // effects->shake is 10 during these frames, yet the reference has no offset, so a shaken
        // level view would fail here.
        EXPECT_TRUE(starts_with(got, world_only)) << zoomfray::shell::name(screen);
        EXPECT_NE(got, world_only) << zoomfray::shell::name(screen); // the HUD, or the dim and menu
    }
    shell->overlay = false;
    shell->screen = Screen::LevelPlay;
    // With the overlay flag off the HUD is gone and nothing else may remain, so the whole frame
    // must equal the world.
    EXPECT_EQ(recorded(frame()), world_only);
    EXPECT_FALSE(effects->batch.borrowed());
}

TEST_F(Frames, AVersusWorldClearsItsTargetOrTheWindowWhenTheImageIsGone) {
    start_session(2);
    shell->screen = Screen::VersusPaused;
    RecordingCanvas canvas = frame();
    ASSERT_FALSE(drawing(canvas).empty());
    // The clear has to come first, since it would wipe anything drawn before it.
    EXPECT_TRUE(std::holds_alternative<pictor::renderer::kind::ClearRect>(drawing(canvas).front()->kind));
    // The box of the first clear the canvas recorded.
    const auto clear = [](const pictor::Canvas &c) {
        // Works on the vertices of the clear command, so the box shows the area that was cleared,
        // not the size that was asked for.
        for (const auto &command : c.commands()) {
            if (std::holds_alternative<pictor::renderer::kind::ClearRect>(command.kind)) {
                const auto &range = *command.triangles_range;
                return scene_test::box_of(std::span(c.vertices()).subspan(range.first, range.count));
            }
        }
        return scene_test::Box{};
    };
    EXPECT_FLOAT_EQ(clear(canvas).max_x, 1280.0f);
    EXPECT_FLOAT_EQ(clear(canvas).max_y, 720.0f);

    // An image target the canvas cannot find is 0 by 0: the window is cleared instead.
    RecordingCanvas lost = scene_test::make_canvas(1000, 600);
    lost.set_render_target(pictor::RenderTarget::image(pictor::image::ImageId{3, 99}));
    // Confirms the premise: the canvas reports no width, so the frame cannot take the size to
    // clear from it.
    ASSERT_EQ(lost.width(), 0u);
    lost.translate(400.0f, 300.0f);
    zoomfray::ui::Ui ui;
    // The frame is told 800 by 600 although the canvas was made 1000 by 600. The cleared box of
    // 800 by 600 below therefore shows that the size comes from this argument.
    render::draw(lost, ui, *shell, {800.0f, 600.0f});
    ASSERT_FALSE(drawing(lost).empty());
    EXPECT_TRUE(std::holds_alternative<pictor::renderer::kind::ClearRect>(drawing(lost).front()->kind));
    EXPECT_FLOAT_EQ(clear(lost).max_x, 800.0f);
    EXPECT_FLOAT_EQ(clear(lost).max_y, 600.0f);
}

TEST_F(Frames, TheIntroFramesTheMatchAndHidesTheHud) {
    start_session(2);
    place(1, 2000.0f); // out of every intro shot but the second entrant's own
    shell->screen = Screen::VersusPlay;
    // The card just in (0.2 s) and shaking from the slam (0.6 s), the card still over the close-up of a
    // Single shot (1.0 s), the split panes with tags (1.6 s), READY. The card hides the world while it
    // stands still, and the world is then drawn muted.
    const struct {
        float clock;
        bool hidden;
    } cases[] = {{0.2f, true}, {0.6f, false}, {1.0f, true}, {1.6f, false}, {2.9f, false}};
    for (const auto [clock, hidden] : cases) {
        start_intro(clock);
        // Both settings are compared with the same reference, so the HUD flag must make no
        // difference while the intro runs.
        for (const bool hud : {true, false}) {
            shell->overlay = hud;
            const Recorded got = recorded(frame());
            Reference ref;
            zoomfray::ui::Ui ref_ui;
            // Fonts are registered with one canvas, so each reference needs its own Ui and its own
            // lookup.
            const auto fonts = ref_ui.fonts(ref.canvas);
            ASSERT_TRUE(fonts);
            // The intro's shot, no pane frames, arrows or edge markers, no versus HUD, the intro overlay.
            ref.world(*shell, shell->versus->intro->camera(window), 720.0f, {}, hidden);
            intro_overlay(ref, *fonts);
            EXPECT_EQ(got, recorded(ref.canvas))
                << "clock " << clock << (hud ? " with" : " without") << " HUD";
        }
    }
}

TEST_F(Frames, AnIntroWithAnOutroTakesTheIntrosCameraAndPutsTheOutroOnTop) {
    start_session(2);
    shell->screen = Screen::VersusPlay;
    // At 1.0 s the intro card stands still, so the world below is expected muted, as in the case
    // table of the test before.
    start_intro(1.0f);
    start_outro(0.8f);
    Reference ref;
    zoomfray::ui::Ui ref_ui;
    const auto fonts = ref_ui.fonts(ref.canvas);
    ASSERT_TRUE(fonts);
    ref.world(*shell, shell->versus->intro->camera(window), 720.0f, {}, true); // under the still card
    // The outro comes last and lies over the intro's card. Swapping these two calls would change
    // the recording.
    intro_overlay(ref, *fonts);
    outro_overlay(ref, *fonts);
    EXPECT_EQ(recorded(frame()), recorded(ref.canvas));
}

TEST_F(Frames, WithoutTheHudTheOutroAndThePaneBadgesStillShow) {
    start_session(2);
    shell->screen = Screen::VersusPlay;
    shell->overlay = false;
    auto &session = *shell->versus;

    start_outro(0.8f);
    {
        Reference ref;
        zoomfray::ui::Ui ref_ui;
        const auto fonts = ref_ui.fonts(ref.canvas);
        outro_overlay(ref, *fonts);
        // Only the end of the frame is compared, so the reference needs no world. What comes
        // before the outro is left to other tests.
        EXPECT_TRUE(ends_with(recorded(frame()), recorded(ref.canvas)));
    }
    // A remaining outro would be drawn as well and the frame would no longer end with the pane
    // badges.
    session.outro.reset();

    // An open split labels its panes.
    session.split.open = true;
    // Fully open, set directly instead of letting the split open over time.
    session.split.amount = 1.0f;
    const auto split = session.split_shot(window);
    // split_shot gives nothing when there is no split to show, and the value is dereferenced
    // below.
    ASSERT_TRUE(split);
    Reference ref;
    zoomfray::ui::Ui ref_ui;
    const auto fonts = ref_ui.fonts(ref.canvas);
    ref.identity(
        [&](pictor::Canvas &c) { intro_draw::draw_pane_badges(c, *fonts, window, shot::Shot{*split}); });
    const Recorded got = recorded(frame());
    EXPECT_TRUE(ends_with(got, recorded(ref.canvas)));
    shell->overlay = true; // the versus HUD joins in
    EXPECT_NE(recorded(frame()), got);
}

TEST_F(Frames, TheShakeMovesTheMatchViewOnly) {
    start_session(2);
    shell->screen = Screen::VersusPaused; // no HUD and no match overlay over the world
    // The offsets are those of shake_offset at time 0: amplitude 10 gives 0.7 * 10 = 7 downwards,
    // while zero and negative amplitudes give none.
    for (const auto &[amplitude, offset] : std::vector<std::pair<float, Vector>>{
             {10.0f, {0.0f, 7.0f}}, {0.0f, {0.0f, 0.0f}}, {-3.0f, {0.0f, 0.0f}}}) {
        effects->shake = amplitude;
        effects->time = 0.0f;
        Reference ref;
        ref.world(*shell, shot::Single{shell->versus->camera.shot()}, 720.0f, offset);
        // Only the start is compared, because edge markers, the veil and the menu may follow the
        // match.
        EXPECT_TRUE(starts_with(recorded(frame()), recorded(ref.canvas))) << "amplitude " << amplitude;
    }
}

TEST_F(Frames, TheViewScaleIsTheSmallerSide) {
    start_session(2);
    shell->screen = Screen::VersusPaused;
    // One window is wide and one is tall, but the smaller side is 720 in both, so the same scale
    // must fit either.
    for (const Vector size : {Vector{1280.0f, 720.0f}, Vector{720.0f, 1000.0f}}) {
        Reference ref(size);
        ref.world(*shell, shot::Single{shell->versus->camera.shot()}, 720.0f);
        EXPECT_TRUE(starts_with(recorded(frame(size)), recorded(ref.canvas))) << size.x << "x" << size.y;
    }
}

TEST_F(Frames, AtIntroClockZeroTheFrameIsInkEverywhere) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    start_session(2);
    start_intro(0.0f);
    shell->screen = Screen::VersusPlay;
    const auto draw = [&](pictor::Canvas &canvas) {
        // The harness hands over a plain canvas, so the centring that frame() does is repeated
        // here.
        canvas.translate(640.0f, 360.0f);
        zoomfray::ui::Ui ui;
        render::draw(canvas, ui, *shell, window);
    };
    // The ink pixels, each channel within 2 of (20, 18, 36, 255).
    const auto ink = [](const testkit::Pixels &pixels) {
        std::size_t n = 0;
        // Four bytes per pixel. Testing i + 3 keeps the last read inside the buffer.
        for (std::size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) {
            const int r = pixels.rgba[i], g = pixels.rgba[i + 1], b = pixels.rgba[i + 2],
                      a = pixels.rgba[i + 3];
            n += std::abs(r - 20) <= 2 && std::abs(g - 18) <= 2 && std::abs(b - 36) <= 2 && a >= 253 ? 1 : 0;
        }
        return n;
    };
    const auto quiet = harness->render(1280, 720, draw);
    ASSERT_TRUE(quiet) << quiet.error();
    // All 921600 pixels: the world, the HUD and the sky must not show anywhere.
    EXPECT_EQ(ink(*quiet), 1280u * 720u);

    // A toast shows over the card.
    shell->toast = "Saving progress failed: disk full";
    shell->toast_age = 0.5f;
    const auto toasted = harness->render(1280, 720, draw);
    ASSERT_TRUE(toasted) << toasted.error();
    EXPECT_LT(ink(*toasted), 1280u * 720u);
    // The toast must change something, but fewer pixels than 20 full rows hold, 1280 * 20 = 25600.
    // The rest of the card stays ink.
    EXPECT_GT(ink(*toasted), 1280u * 700u);
}

TEST_F(Frames, TheStillCardPaintsEveryPixelWhateverLayUnderIt) {
    auto harness = testkit::CanvasHarness::create();
    ASSERT_TRUE(harness) << harness.error();
    start_session(2);
    shell->screen = Screen::VersusPlay;
    // Still before the slam and after its shake; the shake and the split panes show what lies under.
    const struct {
        float clock;
        bool covers;
    } cases[] = {{0.0f, true}, {0.3f, true}, {0.6f, false}, {1.0f, true}, {1.45f, true}, {1.5f, false}};
    for (const auto [clock, covers] : cases) {
        start_intro(clock);
        // card_covers_window is the claim under test: where it says true, the rendered pixels
        // below have to bear it out.
        EXPECT_EQ(intro_draw::card_covers_window(shell->versus->intro->overlay()), covers) << "clock " << clock;
        if (!covers) {
            continue;
        }
        // The window black or white before the frame: where the card let anything through, they differ.
        const auto under = [&](pictor::color::Color color) {
            return harness->render(1280, 720, [&](pictor::Canvas &canvas) {
                pictor::path::Path all;
                all.rounded_rect(Vector{0.0f, 0.0f}, Vector{1280.0f, 720.0f}, 0.0f);
                canvas.fill_path(all, pictor::paint::Paint::color(color));
                zoomfray::ui::Ui ui;
                render::draw(canvas, ui, *shell, window);
            });
        };
        const auto black = under({0.0f, 0.0f, 0.0f, 1.0f});
        const auto white = under({1.0f, 1.0f, 1.0f, 1.0f});
        ASSERT_TRUE(black && white);
        // Every byte is compared, so even a single slightly transparent pixel at the card's edge
        // would make the two images differ.
        EXPECT_TRUE(black->rgba == white->rgba) << "clock " << clock;
    }
}

TEST_F(Frames, IntroFramesOnCanvasesMadeInTurnAreTheSameWhenTwoThreadsReplayTheirPasses) {
    // Passes replayed in bands by two threads, as on eight processors or more. Each frame is drawn
    // by a canvas of its own, dropped before the next: the driver once crashed in a helper's band
    // when the shaders it had drawn with last were deleted.
    const auto threads = [](const char *count) {
        // Starts from the real environment and replaces only the thread count, so both harnesses
        // agree in everything else.
        gpu::Environment environment = gpu::Environment::read();
        environment.threads = count;
        return testkit::CanvasHarness::create(environment);
    };
    auto one = threads("1");
    auto two = threads("2");
    ASSERT_TRUE(one && two);
    // If the device fell back to one thread, the two images would agree without bands ever being
    // replayed, and the test would prove nothing.
    ASSERT_EQ(two->headless().device.replay_threads(), 2u);
    start_session(2);
    shell->screen = Screen::VersusPlay;
    // The three moments differ in what is drawn: the shaking card, the still card over a muted
    // world, and the split panes.
    for (const float clock : {0.6f, 1.0f, 1.5f}) {
        start_intro(clock);
        const auto frame = [&](const testkit::CanvasHarness &harness) {
            return harness.render(1280, 720, [&](pictor::Canvas &canvas) {
                // Gives both runs the same known pixels to start from, so a difference can only
                // come from the replay.
                canvas.clear_rect(0.0f, 0.0f, 1280.0f, 720.0f, pictor::color::Color{0.0f, 0.0f, 0.0f, 1.0f});
                zoomfray::ui::Ui ui;
                render::draw(canvas, ui, *shell, window);
            });
        };
        const auto alone = frame(*one);
        const auto banded = frame(*two);
        ASSERT_TRUE(alone && banded) << "clock " << clock;
        // Byte for byte: splitting a pass into bands must not change a pixel, not even where two
        // bands meet.
        EXPECT_TRUE(alone->rgba == banded->rgba) << "clock " << clock;
    }
}

TEST_F(Frames, ASingleViewMarksFightersOutOfSightAndASplitGetsFramesAndArrows) {
    start_session(2);
    // Far outside the view of the session's camera, so the single view needs an edge marker for
    // this fighter.
    place(1, 2000.0f);
    shell->screen = Screen::VersusPaused; // the veil and the menu come after the world
    auto &session = *shell->versus;
    // Taken once, before the split is opened, and used for both halves of the test.
    const shot::CameraShot base = session.camera.shot();
    {
        Reference ref;
        ref.world(*shell, shot::Single{base}, 720.0f);
        const Recorded world_only = recorded(ref.canvas);
        ref.identity(
            [&](pictor::Canvas &c) { render::draw_edge_markers(c, base, window, 720.0f, session.match); });
        // Without this the next check could pass with no marker drawn at all, as the reference
        // would then be the world alone.
        ASSERT_NE(recorded(ref.canvas), world_only); // the far fighter has its marker
        EXPECT_TRUE(starts_with(recorded(frame()), recorded(ref.canvas)));
    }

    session.split.open = true;
    session.split.amount = 1.0f;
    // The split is worked out from the same match, base shot and window as in the frame, so its
    // panes can be compared exactly.
    const auto split = session.split.shot(session.match, base, window);
    ASSERT_TRUE(split);
    Reference ref;
    // With the split open, pane frames and then arrows follow the world, and the edge markers of
    // the single view are absent. starts_with fails if they turn up in between.
    ref.world(*shell, shot::Shot{*split}, 720.0f);
    ref.identity([&](pictor::Canvas &c) { intro_draw::draw_pane_frames(c, window, shot::Shot{*split}); });
    ref.identity([&](pictor::Canvas &c) {
        render::draw_pane_arrows(c, render::pane_arrows(split->panes, window, render::arrow_bound(window),
                                                        session.match, 720.0f, session.camera.perspective));
    });
    EXPECT_TRUE(starts_with(recorded(frame()), recorded(ref.canvas)));
}

} // namespace

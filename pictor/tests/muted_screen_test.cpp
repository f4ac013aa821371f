// Muted frames: drawing on the screen records nothing, and the frames after them record exactly what
// they would have recorded had every frame been drawn.
#include <gtest/gtest.h>

#include <vector>

#include <pictor/canvas.hpp>
#include <pictor/path/prepared.hpp>
#include <pictor/text/font_id.hpp>
#include <pictor/text/textlayout.hpp>

#include "canvas_fixture.hpp"
#include "text_fixture.hpp"

using namespace pictor;
using pictor::renderer::Vertex;
using pictor::renderer::recording::RecordedFrame;
using pictor_test::RecordingCanvas;

namespace {

// One draw as the renderer gets it: its kind and the vertices it reaches.
struct Draw {
    std::size_t tag = 0;
    std::vector<Vertex> vertices;
    friend bool operator==(const Draw &, const Draw &) = default;
};

struct Split {
    std::vector<Draw> on_screen;
    std::vector<Draw> in_images;
};

Split split(const RecordedFrame &frame) {
    Split out;
    bool screen = true;
    const auto reach = [&](const renderer::VertexRange &range, Draw &draw) {
        draw.vertices.insert(draw.vertices.end(),
                             frame.vertices.begin() + static_cast<std::ptrdiff_t>(range.first),
                             frame.vertices.begin() + static_cast<std::ptrdiff_t>(range.first + range.count));
    };
    for (const renderer::Command &command : frame.commands) {
        if (const auto *set = std::get_if<renderer::kind::SetRenderTarget>(&command.kind)) {
            screen = set->target.is_screen();
            continue;
        }
        Draw draw{command.tag(), {}};
        if (command.triangles_range) {
            reach(*command.triangles_range, draw);
        }
        for (const renderer::VertexRanges &ranges : command.vertex_ranges) {
            if (ranges.fill_range) {
                reach(*ranges.fill_range, draw);
            }
            if (ranges.stroke_range) {
                reach(*ranges.stroke_range, draw);
            }
        }
        (screen ? out.on_screen : out.in_images).push_back(std::move(draw));
    }
    return out;
}

// A scene whose every cache has a history: a prepared path moved by steps no float holds exactly and
// zoomed out within its flattening's reach, small text whose size changes inside one tenth (shaped and
// rasterised at the size first drawn), large text and plain paths, and a picture drawn into an image.
class Scene {
public:
    explicit Scene(RecordingCanvas &canvas)
        : canvas_(canvas), font_(*canvas.add_font_mem(text_test::rubik_light())) {
        path::Path blob;
        blob.rounded_rect({0, 0}, {90, 40}, 12);
        blob.ellipse({30, 60}, {25, 15});
        prepared_.emplace(blob);
        picture_ = *canvas.create_image({64, 64, 0, image::PixelFormat::Rgba8});
    }

    void draw(int frame) {
        const float f = static_cast<float>(frame);
        canvas_.save();
        canvas_.translate(100.1f + 3.3f * f, 80.7f + 1.1f * f);
        canvas_.scale(frame < 3 ? 3.0f : 1.6f, frame < 3 ? 3.0f : 1.6f);
        canvas_.fill_prepared(*prepared_, paint::Paint::color(color::Color::rgb(0.2f, 0.5f, 0.9f)),
                              FillRule::NonZero);
        canvas_.stroke_prepared(*prepared_, paint::Paint::color(color::Color::black()),
                                paint::StrokeSettings(1.5f));
        canvas_.restore();

        const paint::Paint white = paint::Paint::color(color::Color::white());
        (void)canvas_.fill_text(40.3f + f, 600, "Quick 12%",
                                paint::TextSettings::create({font_}, 20.0f + 0.02f * f), white);
        (void)canvas_.fill_text(300, 400, "Big", paint::TextSettings::create({font_}, 120.0f + f), white);

        path::Path star;
        star.move_to({900, 100});
        star.line_to({960 + f, 300});
        star.line_to({820, 180});
        star.line_to({990, 180});
        star.line_to({850, 300});
        star.close();
        canvas_.fill_path(star, paint::Paint::color(color::Color::rgb(1, 0.8f, 0)));
        canvas_.stroke_path(star, paint::Paint::color(color::Color::black()), paint::StrokeSettings(2.0f));
        canvas_.clear_rect(0, 0, 10, 10, color::Color::black());

        if (frame % 2 == 0) {
            canvas_.set_render_target(RenderTarget::image(picture_));
            canvas_.clear_rect(0, 0, 64, 64, color::Color::rgb(0, f / 8.0f, 0));
            path::Path dot;
            dot.ellipse({32, 32}, {10 + f, 10});
            canvas_.fill_path(dot, paint::Paint::color(color::Color::white()));
            canvas_.set_render_target(RenderTarget::screen());
        }
        canvas_.copy_image(picture_);
    }

private:
    RecordingCanvas &canvas_;
    text::FontId font_;
    std::optional<path::prepared::PreparedPath> prepared_;
    image::ImageId picture_{};
};

} // namespace

TEST(MutedScreen, FramesAfterMutedOnesRecordWhatTheyWouldAfterDrawnOnesAndMutedOnesOnlyTheirImages) {
    constexpr int frames = 7;
    RecordingCanvas every = pictor_test::make_canvas();
    Scene drawn(every);
    for (int frame = 0; frame < frames; ++frame) {
        every.set_size(1280, 720, 1.0f);
        drawn.draw(frame);
        (void)every.flush_to_output({1280, 720});
    }

    // Muted at the start, in a run and alone, and never muted.
    const std::vector<std::vector<bool>> patterns{
        {true, true, false, true, false, true, false},
        {true, false, true, true, true, false, false},
        {false, false, false, false, false, false, false},
    };
    for (const std::vector<bool> &muted : patterns) {
        RecordingCanvas some = pictor_test::make_canvas();
        Scene scene(some);
        for (int frame = 0; frame < frames; ++frame) {
            some.set_screen_muted(muted[frame]);
            some.set_size(1280, 720, 1.0f);
            scene.draw(frame);
            (void)some.flush_to_output({1280, 720});
        }
        ASSERT_EQ(some.renderer().frames().size(), every.renderer().frames().size());
        for (int frame = 0; frame < frames; ++frame) {
            const Split want = split(every.renderer().frames()[frame]);
            const Split got = split(some.renderer().frames()[frame]);
            ASSERT_FALSE(want.on_screen.empty());
            EXPECT_EQ(got.in_images, want.in_images) << "frame " << frame;
            if (muted[frame]) {
                EXPECT_TRUE(got.on_screen.empty()) << "frame " << frame;
            } else {
                EXPECT_EQ(got.on_screen, want.on_screen) << "frame " << frame;
            }
        }
    }
    // The glyphs went into the atlas in the first frame, muted or not.
    EXPECT_FALSE(split(every.renderer().frames()[0]).in_images.empty());
}

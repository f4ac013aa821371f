// Text per frame with warm caches: 200 short labels and one 400-character paragraph, recorded and flushed.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <pictor/canvas.hpp>
#include <pictor/renderer/discarding.hpp>
#include <pictor/text/context.hpp>
#include <pictor/text/textlayout.hpp>
#include <testkit/paths.hpp>

namespace {

namespace renderer = pictor::renderer;

using Canvas = pictor::CanvasWith<pictor::renderer::discarding::DiscardingRenderer>;

// Times a whole text frame on a canvas with a discarding renderer. Font files are read into bytes
// and added to the canvas, which returns the ids that draw_frame uses for the labels and the
// paragraph. One frame is drawn and flushed before the loop, then each timed pass repeats both
// steps with the same strings. Texts and positions depend only on the index, so every pass asks
// for the same frame.
std::vector<std::uint8_t> read_font(const char *name) {
    std::ifstream in(testkit::source_dir() / "assets/fonts" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> labels() {
    static const char *words[] = {"Play",  "Versus", "Settings", "Credits", "Stock",  "Damage",
                                  "Ready", "Fight",  "Gold",     "Silver",  "Bronze", "Pause"};
    std::vector<std::string> out;
    for (int i = 0; i < 200; ++i) {
        // 12 and 37 share no factor, so word and number repeat together only after 444 labels and
        // all 200 differ: 0 is "Play 0", 12 is "Play 12", 37 is "Versus 0".
        out.push_back(std::string(words[i % 12]) + " " + std::to_string(i % 37));
    }
    return out;
}

std::string paragraph() {
    std::string text;
    while (text.size() < 400) {
        text += "Dash through the level, kick off the walls and reach the goal before the par time. ";
    }
    // The sentence has 83 characters, so the loop stops at 415 and this trims to 400.
    text.resize(400);
    return text;
}

void draw_frame(Canvas &canvas, const pictor::text::FontId light, const pictor::text::FontId bold,
                const std::vector<std::string> &label_texts, const std::string &para) {
    const auto white = pictor::paint::Paint::color(pictor::color::Color::white());
    for (std::size_t i = 0; i < label_texts.size(); ++i) {
        // Sizes run 14, 18, 22, 26. As odd labels are bold, light appears at 14 and 22, bold at 18
        // and 26.
        auto settings = pictor::paint::TextSettings::create({i % 2 ? bold : light},
                                                            14.0f + static_cast<float>(i % 4) * 4.0f);
        settings.align = pictor::paint::Align::Center;
        // Ten columns and twenty rows: the last label is at y = 20 + 19 * 34 = 666, above the
        // paragraph at 700.
        benchmark::DoNotOptimize(canvas.fill_text(static_cast<float>(40 + (i % 10) * 120),
                                                  static_cast<float>(20 + (i / 10) * 34), label_texts[i],
                                                  settings, white));
    }
    benchmark::DoNotOptimize(
        canvas.fill_text(20, 700, para, pictor::paint::TextSettings::create({light}, 16.0f), white));
}

void BM_TextFrame(benchmark::State &state) {
    Canvas canvas{pictor::renderer::discarding::DiscardingRenderer{}};
    canvas.set_size(1280, 720, 1.0f);
    const auto light = *canvas.add_font_mem(read_font("Rubik-Light.ttf"));
    const auto bold = *canvas.add_font_mem(read_font("Rubik-ExtraBold.ttf"));
    const auto label_texts = labels();
    const std::string para = paragraph();
    // Warm the caches and the atlas.
    draw_frame(canvas, light, bold, label_texts, para);
    (void)canvas.flush_to_output({});
    for (auto _ : state) {
        draw_frame(canvas, light, bold, label_texts, para);
        state.counters["commands"] = static_cast<double>(canvas.commands().size());
        state.counters["vertices"] = static_cast<double>(canvas.vertices().size());
        benchmark::DoNotOptimize(canvas.flush_to_output({}));
    }
}
BENCHMARK(BM_TextFrame)->Unit(benchmark::kMillisecond);

} // namespace

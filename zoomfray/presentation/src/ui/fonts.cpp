/*
 * Exposes two embedded font faces as byte spans and registers a light and an extra-bold face with
 * a canvas's text context. A loaded pair is kept in cell_, so later calls return it without
 * registering again.
 */
#include <zoomfray/ui/fonts.hpp>

#include <pictor/canvas.hpp>
#include <pictor/text/context.hpp>

namespace zoomfray::ui {

namespace font_files {
// The arrays are declared without a length, so sizeof cannot be used here and each size is a
// separate symbol.
extern const std::uint8_t rubik_light[];
extern const std::size_t rubik_light_size;
extern const std::uint8_t rubik_extra_bold[];
extern const std::size_t rubik_extra_bold_size;
} // namespace font_files

std::span<const std::uint8_t> rubik_light_bytes() {
    return {font_files::rubik_light, font_files::rubik_light_size};
}

std::span<const std::uint8_t> rubik_extra_bold_bytes() {
    return {font_files::rubik_extra_bold, font_files::rubik_extra_bold_size};
}

std::optional<Fonts> Ui::fonts(pictor::Canvas &canvas) {
    if (cell_) {
        return *cell_;
    }
    pictor::text::TextContextImpl &context = canvas.text_context().borrow();
    // The result stays empty unless both faces load; callers never get half a pair.
    std::optional<Fonts> result;
    if (auto light = context.add_font_mem(light_)) {
        // A failed extra-bold face leaves the light one registered but unused.
        if (auto bold = context.add_font_mem(extra_bold_)) {
            result = Fonts{*light, *bold};
        }
    }
    cell_ = result;
    return result;
}

} // namespace zoomfray::ui

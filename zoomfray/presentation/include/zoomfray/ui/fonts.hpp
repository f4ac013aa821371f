#pragma once
// The two built-in UI fonts, registered with the canvas once and kept.
#include <cstdint>
#include <optional>
#include <span>

#include <pictor/text/font_id.hpp>

namespace pictor {
class Canvas;
}

namespace zoomfray::ui {

// The font files stored in the program: Rubik Light and Rubik ExtraBold (SIL Open Font License 1.1).
std::span<const std::uint8_t> rubik_light_bytes();
std::span<const std::uint8_t> rubik_extra_bold_bytes();

// Font index 0 of a text style is the light face, index 1 the extra-bold face.
struct Fonts {
    pictor::text::FontId light;
    pictor::text::FontId extra_bold;
};

// A once-filled cell: empty until the first request, then the fonts or none, for good.
class Ui {
public:
    Ui() : Ui(rubik_light_bytes(), rubik_extra_bold_bytes()) {}
    // Other font bytes (the caller keeps them alive), for tests of the failure paths.
    Ui(std::span<const std::uint8_t> light, std::span<const std::uint8_t> extra_bold)
        : light_(light), extra_bold_(extra_bold) {}

    // Registers both fonts on the first call; every later call answers what that call stored.
    std::optional<Fonts> fonts(pictor::Canvas &canvas);

private:
    std::span<const std::uint8_t> light_;
    std::span<const std::uint8_t> extra_bold_;
    std::optional<std::optional<Fonts>> cell_;
};

} // namespace zoomfray::ui

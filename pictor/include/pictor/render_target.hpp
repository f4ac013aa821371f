#pragma once
// Where commands draw, and the fill rules of concave fills.
#include <cstdint>
#include <variant>

#include <pictor/image.hpp>

namespace pictor {

// The screen texture given to the flush, or an image of the canvas's image store.
struct RenderTarget {
    struct Screen {
        friend constexpr bool operator==(Screen, Screen) = default;
    };
    std::variant<Screen, image::ImageId> target = Screen{};

    static constexpr RenderTarget screen() { return {}; }
    static constexpr RenderTarget image(image::ImageId id) { return {id}; }
    bool is_screen() const { return std::holds_alternative<Screen>(target); }
    // The image id when the target is an image.
    const image::ImageId *image_id() const { return std::get_if<image::ImageId>(&target); }

    friend bool operator==(const RenderTarget &, const RenderTarget &) = default;
};

enum class FillRule : std::uint8_t { EvenOdd = 0, NonZero = 1 };

enum class LineCap : std::uint8_t { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : std::uint8_t { Miter = 0, Round = 1, Bevel = 2 };

} // namespace pictor

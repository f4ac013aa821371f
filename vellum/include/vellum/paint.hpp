#pragma once
// What fills, strokes and texts are painted with, strokes and drop shadows.
#include <string>
#include <variant>
#include <vector>

#include <tincture/color.hpp>

#include <vellum/keywords.hpp>
#include <vellum/values.hpp>

namespace vellum {

// A literal colour, or a gradient, pattern or colour slot by name. Block readers give `Color` or
// `Gradient` (any name); assembly settles which kind a name is.
struct Paint {
    struct Color {
        tincture::Color color;
        bool operator==(const Color &) const = default;
    };
    struct Gradient {
        std::string name;
        bool operator==(const Gradient &) const = default;
    };
    struct Pattern {
        std::string name;
        bool operator==(const Pattern &) const = default;
    };
    // Drawing gives a slot paint no colour.
    struct Slot {
        std::string name;
        bool operator==(const Slot &) const = default;
    };
    using Kind = std::variant<Color, Gradient, Pattern, Slot>;

    Kind kind;

    static Paint color(tincture::Color color) { return {Color{color}}; }
    static Paint gradient(std::string name) { return {Gradient{std::move(name)}}; }
    static Paint pattern(std::string name) { return {Pattern{std::move(name)}}; }
    static Paint slot(std::string name) { return {Slot{std::move(name)}}; }

    template <class V> const V *get_if() const { return std::get_if<V>(&kind); }
    bool operator==(const Paint &) const = default;
};

struct Stroke {
    Paint paint;
    values::Value width; // evaluated per frame
    LineCap cap_start = LineCap::Round;
    LineCap cap_end = LineCap::Round;
    LineJoin join = LineJoin::Round;
    float miter_limit = 4.0f;
    std::vector<float> dash; // empty: solid
    float dash_offset = 0.0f;

    bool operator==(const Stroke &) const = default;
};

struct Shadow {
    float dx = 0.0f;
    float dy = 0.0f;
    float blur = 0.0f; // a standard deviation
    tincture::Color color;

    bool operator==(const Shadow &) const = default;
};

} // namespace vellum

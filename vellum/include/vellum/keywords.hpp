#pragma once
// The keyword enumerations of shape documents, each read from one exact, case-sensitive word.
#include <expected>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace vellum {

// The edge a coordinate is given relative to: "left"/"top", "center", "right"/"bottom".
enum class Edge { Start, Center, End };

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { NonZero, EvenOdd };
enum class TextAlign { Start, Center, End };
enum class Easing { Step, Linear, EaseIn, EaseOut, Ease };

// A word that is none of an enumeration's words: the enumeration's kind word and the text.
struct UnknownVariant {
    std::string kind;
    std::string value;

    bool operator==(const UnknownVariant &) const = default;
};

// "unknown {kind} '{value}'".
std::string to_string(const UnknownVariant &error);

// Reads one enumeration from its exact word: no trimming, no other letter case.
template <class E> std::expected<E, UnknownVariant> from_word(std::string_view word);
template <> std::expected<LineCap, UnknownVariant> from_word<LineCap>(std::string_view word);
template <> std::expected<LineJoin, UnknownVariant> from_word<LineJoin>(std::string_view word);
template <> std::expected<FillRule, UnknownVariant> from_word<FillRule>(std::string_view word);
template <> std::expected<TextAlign, UnknownVariant> from_word<TextAlign>(std::string_view word);
template <> std::expected<Easing, UnknownVariant> from_word<Easing>(std::string_view word);

// The word of each value.
std::string_view word(LineCap value);
std::string_view word(LineJoin value);
std::string_view word(FillRule value);
std::string_view word(TextAlign value);
std::string_view word(Easing value);

} // namespace vellum

template <> struct fmt::formatter<vellum::UnknownVariant> : fmt::formatter<std::string_view> {
    auto format(const vellum::UnknownVariant &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(vellum::to_string(e), ctx);
    }
};

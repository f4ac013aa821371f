/*
 * Translates between the words of the text format and the enums they stand for. Each enum has one
 * table, searched by word in from_word and by value in word, so the two directions cannot drift
 * apart. An unlisted word gives an UnknownVariant error, while an unlisted value gives an empty
 * view.
 */
#include <vellum/keywords.hpp>

#include <array>
#include <cstddef>
#include <utility>

namespace vellum {

namespace {

// Scans the table for an exact, case-sensitive match, so "Round" is not "round". The kind text
// serves only the error message.
template <class E, std::size_t N>
std::expected<E, UnknownVariant> lookup(std::string_view text, std::string_view kind,
                                        const std::array<std::pair<std::string_view, E>, N> &words) {
    for (const auto &[w, value] : words) {
        if (w == text) {
            return value;
        }
    }
    return std::unexpected(UnknownVariant{std::string(kind), std::string(text)});
}

// The view returned points at a string literal in the table, so it stays valid for the whole run.
template <class E, std::size_t N>
std::string_view find_word(E value, const std::array<std::pair<std::string_view, E>, N> &words) {
    for (const auto &[w, v] : words) {
        if (v == value) {
            return w;
        }
    }
    // Reached only for a value without a row; callers see an empty word and no error.
    return {};
}

// A new enumerator needs a row here and a larger array size, or it can be neither read nor
// written.
constexpr std::array<std::pair<std::string_view, LineCap>, 3> cap_words{
    {{"butt", LineCap::Butt}, {"round", LineCap::Round}, {"square", LineCap::Square}}};
// "round" is also a cap word; separate tables keep the two apart.
constexpr std::array<std::pair<std::string_view, LineJoin>, 3> join_words{
    {{"miter", LineJoin::Miter}, {"round", LineJoin::Round}, {"bevel", LineJoin::Bevel}}};
constexpr std::array<std::pair<std::string_view, FillRule>, 2> rule_words{
    {{"nonzero", FillRule::NonZero}, {"evenodd", FillRule::EvenOdd}}};
constexpr std::array<std::pair<std::string_view, TextAlign>, 3> align_words{
    {{"start", TextAlign::Start}, {"center", TextAlign::Center}, {"end", TextAlign::End}}};
// Whole words are compared, so "ease" cannot match "ease-in" and the row order does not matter.
constexpr std::array<std::pair<std::string_view, Easing>, 5> easing_words{{{"step", Easing::Step},
                                                                           {"linear", Easing::Linear},
                                                                           {"ease-in", Easing::EaseIn},
                                                                           {"ease-out", Easing::EaseOut},
                                                                           {"ease", Easing::Ease}}};

} // namespace

std::string to_string(const UnknownVariant &error) {
    return fmt::format("unknown {} '{}'", error.kind, error.value);
}

// The caller names the enum explicitly, as the text alone cannot select it.
template <> std::expected<LineCap, UnknownVariant> from_word<LineCap>(std::string_view text) {
    return lookup(text, "line cap", cap_words);
}
template <> std::expected<LineJoin, UnknownVariant> from_word<LineJoin>(std::string_view text) {
    return lookup(text, "line join", join_words);
}
template <> std::expected<FillRule, UnknownVariant> from_word<FillRule>(std::string_view text) {
    return lookup(text, "fill rule", rule_words);
}
template <> std::expected<TextAlign, UnknownVariant> from_word<TextAlign>(std::string_view text) {
    return lookup(text, "text alignment", align_words);
}
template <> std::expected<Easing, UnknownVariant> from_word<Easing>(std::string_view text) {
    return lookup(text, "easing", easing_words);
}

// Here the argument's type selects the table.
std::string_view word(LineCap value) {
    return find_word(value, cap_words);
}
std::string_view word(LineJoin value) {
    return find_word(value, join_words);
}
std::string_view word(FillRule value) {
    return find_word(value, rule_words);
}
std::string_view word(TextAlign value) {
    return find_word(value, align_words);
}
std::string_view word(Easing value) {
    return find_word(value, easing_words);
}

} // namespace vellum

#pragma once
// The error of one line of the Points, Parameters or Colors sections, or of a value text. It reaches
// the loader's caller as `Error::Parse` around a `Section` error, shown without a line number.
#include <string>
#include <variant>

#include <fmt/format.h>

#include <vellum/error.hpp>

namespace vellum::parse {

class PointError {
public:
    struct Invalid { // a coordinate line: the rest
        std::string text;
    };
    struct Derivation { // a segment line: the rest
        std::string text;
    };
    struct Parameter { // name, one blank, rest
        std::string text;
    };
    struct Value { // a value text, as the reader names it
        std::string text;
    };
    struct Slot { // name, one blank, rest
        std::string text;
    };
    struct List { // a list line: the rest
        std::string text;
    };
    using Kind = std::variant<Invalid, Derivation, Parameter, Value, Slot, List>;

    template <class V>
    requires std::constructible_from<Kind, V> PointError(V kind) : kind_(std::move(kind)) {}
    const Kind &kind() const { return kind_; }
    template <class V> const V *get_if() const { return std::get_if<V>(&kind_); }

private:
    Kind kind_;
};

std::string to_string(const PointError &error);

// The document error that carries a line error.
Error to_error(PointError error);

} // namespace vellum::parse

template <> struct fmt::formatter<vellum::parse::PointError> : fmt::formatter<std::string_view> {
    auto format(const vellum::parse::PointError &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(vellum::parse::to_string(e), ctx);
    }
};

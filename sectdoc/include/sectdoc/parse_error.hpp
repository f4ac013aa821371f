#pragma once
// The error of the sectioned-document reader. Only errors of sections and items carry a document
// line (`SectionAt`); `Import` names the imported file whose reading failed.
#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <variant>

#include <fmt/format.h>

namespace sectdoc {

// Any error value with a display text found by `to_string(error)`.
template <class E>
concept ErrorMessage = std::copy_constructible<E> && requires(const E &e) {
    { to_string(e) } -> std::convertible_to<std::string>;
};

// An inner error of any kind, held by value (shared, immutable) with its display text.
class InnerError {
public:
    template <ErrorMessage E>
    requires(!std::same_as<std::remove_cvref_t<E>, InnerError>) explicit InnerError(E error)
        : held_(std::make_shared<const Holder<E>>(std::move(error))) {}

    std::string message() const { return held_->message(); }

    // The held error when it is an E, else null.
    template <class E> const E *get_if() const {
        auto holder = dynamic_cast<const Holder<E> *>(held_.get());
        return holder ? &holder->error : nullptr;
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual std::string message() const = 0;
    };
    template <class E> struct Holder final : Base {
        explicit Holder(E e) : error(std::move(e)) {}
        std::string message() const override { return to_string(error); }
        E error;
    };
    std::shared_ptr<const Base> held_;
};

class ParseError {
public:
    struct SubheaderWithoutHeader {};
    struct StrayLine {
        std::string line;
    };
    struct Section {
        InnerError source;
    };
    struct SectionAt {
        std::size_t line;
        InnerError source;
    };
    struct Import {
        std::string path;
        std::shared_ptr<const ParseError> source;
    };
    using Kind = std::variant<SubheaderWithoutHeader, StrayLine, Section, SectionAt, Import>;

    explicit ParseError(Kind kind) : kind_(std::move(kind)) {}

    static ParseError subheader_without_header() { return ParseError(SubheaderWithoutHeader{}); }
    static ParseError stray_line(std::string line) { return ParseError(StrayLine{std::move(line)}); }
    template <ErrorMessage E> static ParseError section(E source) {
        return ParseError(Section{InnerError(std::move(source))});
    }
    template <ErrorMessage E> static ParseError section_at(std::size_t line, E source) {
        return ParseError(SectionAt{line, InnerError(std::move(source))});
    }
    static ParseError import(std::string path, ParseError source) {
        return ParseError(Import{std::move(path), std::make_shared<const ParseError>(std::move(source))});
    }
    // `SectionAt` with the line when one is given, else `Section`.
    template <ErrorMessage E>
    static ParseError from_section_maybe_at(std::optional<std::size_t> line, E source) {
        return line ? section_at(*line, std::move(source)) : section(std::move(source));
    }

    const Kind &kind() const { return kind_; }
    template <class V> const V *get_if() const { return std::get_if<V>(&kind_); }
    // The line of a `SectionAt`, else nothing.
    std::optional<std::size_t> line() const;

    // A `SectionAt` at block line L moves to document line start + L - 1; every other error is unchanged.
    ParseError shifted(std::size_t start) const &;
    ParseError shifted(std::size_t start) &&;

private:
    Kind kind_;
};

std::string to_string(const ParseError &error);

} // namespace sectdoc

template <> struct fmt::formatter<sectdoc::ParseError> : fmt::formatter<std::string_view> {
    auto format(const sectdoc::ParseError &e, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(sectdoc::to_string(e), ctx);
    }
};

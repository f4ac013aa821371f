/*
 * Turns point errors into readable text and wraps them into the general Error of the parser.
 * to_error stores the PointError in a sectdoc section error, and to_string picks a message by the
 * kind held and quotes the text that failed. std::visit requires a lambda for each kind, so adding
 * a kind means adding its message.
 */
#include <vellum/point_error.hpp>

#include <sectdoc/parse_error.hpp>

namespace vellum::parse {

namespace {

template <class... F> struct Overloaded : F... { using F::operator()...; };

} // namespace

std::string to_string(const PointError &error) {
    using E = PointError;
    return std::visit(
        Overloaded{
            [](const E::Invalid &e) { return fmt::format("invalid point coordinates '{}'", e.text); },
            [](const E::Derivation &e) { return fmt::format("invalid derived point '{}'", e.text); },
            [](const E::Parameter &e) { return fmt::format("invalid parameter '{}'", e.text); },
            [](const E::Value &e) { return fmt::format("invalid value expression '{}'", e.text); },
            [](const E::Slot &e) { return fmt::format("invalid color slot '{}'", e.text); },
            [](const E::List &e) { return fmt::format("invalid point list '{}'", e.text); },
        },
        error.kind());
}

Error to_error(PointError error) {
    return Error::Parse{sectdoc::ParseError::section(std::move(error))};
}

} // namespace vellum::parse

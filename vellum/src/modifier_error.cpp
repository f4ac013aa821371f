/*
 * Words the errors that modifiers raise and wraps them in the program-wide Error, so that parsing
 * and geometry code report failures in the same form.
 */
#include <vellum/modifier_error.hpp>

#include <sectdoc/parse_error.hpp>

namespace vellum::modifiers {

namespace {

template <class... F> struct Overloaded : F... { using F::operator()...; };

} // namespace

// Most limits are printed from the constants or from the error itself, so these messages follow
// when a limit changes. Each kind needs its own lambda for the visit to compile.
std::string to_string(const ModifierError &error) {
    using E = ModifierError;
    return std::visit(
        Overloaded{
            [](const E::Invalid &e) { return fmt::format("invalid modifier '{}'", e.text); },
            [](const E::Count &e) {
                return fmt::format("modifier '{}' needs a count of at least one", e.path);
            },
            [](const E::Seed &e) {
                // This range is written into the text, so a change to the accepted seeds must be
                // repeated here.
                return fmt::format("a seed in '{}' must be a whole number from 0 to 16777216", e.path);
            },
            [](const E::Negative &e) {
                return fmt::format("a spacing or amount in '{}' must not be negative", e.path);
            },
            [](const E::CountAbove &e) {
                // The bound travels in the error because the check that raises it is given its
                // limit by the caller, as the array modifiers do.
                return fmt::format("modifier '{}' needs a count of at most {}", e.path, e.bound);
            },
            [](const E::TooManyPoints &e) {
                return fmt::format("the modifiers of '{}' add too many points (at most {} in a document and "
                                   "{} of one name)",
                                   e.path, max_generated_points, max_same_name_points);
            },
            [](const E::TooManyCommands &e) {
                return fmt::format("the modifiers of '{}' make more than {} draw commands in the document",
                                   e.path, max_modified_commands);
            },
            [](const E::TooMuchScatter &e) {
                return fmt::format("the scatter in '{}' needs too many inside tests (samples times region "
                                   "edges at most {}, at most {} edges)",
                                   e.path, max_scatter_work, max_region_edges);
            },
        },
        error.kind());
}

// Uses section and not section_at, so no line index is attached; the path or text inside the error
// has to tell the user where to look.
Error to_error(ModifierError error) {
    return Error::Parse{sectdoc::ParseError::section(std::move(error))};
}

} // namespace vellum::modifiers

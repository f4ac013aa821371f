#pragma once
// Tiny in-memory shape documents for the animation tests.
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

#include <vellum/assembly.hpp>
#include <vellum/shapes.hpp>

namespace animation_fixture {

// A document from its text alone; it has no imports.
inline vellum::Shapes document(std::string_view text) {
    auto shapes = vellum::imports::resolve_imports_with(
        text, std::nullopt, [](const std::filesystem::path &, bool) { return std::optional<std::string>(); });
    if (!shapes) {
        ADD_FAILURE() << "fixture document: " << fmt::format("{}", shapes.error());
        return {};
    }
    return std::move(*shapes);
}

} // namespace animation_fixture

#pragma once
// Small helpers for reading shape documents in tests.
#include <vellum/imports.hpp>

#include <fmt/format.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace vellum_test {

// Joins lines with "\n" after each.
inline std::string text(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (auto line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

inline std::optional<std::string> no_source(const std::filesystem::path &, bool) {
    return std::nullopt;
}

// Both passes over a root text with no imports readable.
inline std::expected<vellum::imports::MergedDocument, vellum::Error> merge(std::string_view root) {
    return vellum::imports::merge_sections_with(root, std::nullopt, no_source);
}

// The display text of the load's error, or "<ok>".
template <class T> std::string message(const std::expected<T, vellum::Error> &result) {
    return result ? std::string("<ok>") : vellum::to_string(result.error());
}

} // namespace vellum_test

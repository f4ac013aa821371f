#pragma once
// Assembling shape documents from text in tests.
#include <vellum/assembly.hpp>

#include "doc_helpers.hpp"

namespace vellum_test {

inline std::expected<vellum::Shapes, vellum::Error> assemble(std::string_view root) {
    return vellum::imports::resolve_imports_with(root, std::nullopt, no_source);
}

// The load's error text, or "<ok>".
inline std::string assembly_message(std::string_view root) {
    return message(assemble(root));
}

} // namespace vellum_test

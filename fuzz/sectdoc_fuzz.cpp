// Sectioned text: a root document and up to four imports ("f0.kit" … "f3.kit"), read leniently and
// strictly, with the imports resolved.
#include "parts.hpp"

#include "../sectdoc/tests/test_sections.hpp"

#include <fmt/format.h>

namespace {

// Parses the root as D leniently, then strictly, and resolves imports only where parsing
// succeeded; errors are turned into text so that code runs too.
template <class D> void read_both_ways(const std::string &root, const sectdoc::imports::MemorySource &files) {
    for (const bool strict : {false, true}) {
        auto document = D::parse_with(root, strict);
        if (!document) {
            (void)sectdoc::to_string(document.error());
            // A root refused leniently is still tried strictly.
            continue;
        }
        // Each pass resolves against its own copy, as files is const and shared by both passes.
        sectdoc::imports::MemorySource source = files;
        if (auto resolved = document->resolve_imports_with_strictness(std::nullopt, false, strict, source);
            !resolved) {
            (void)sectdoc::to_string(resolved.error());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // At most five parts; the fifth keeps any further NUL bytes.
    const auto parts = fuzz::split_parts(data, size, 5);
    sectdoc::imports::MemorySource files;
    for (std::size_t k = 1; k < parts.size(); ++k) {
        // parts[1] becomes f0.kit, parts[4] f3.kit.
        files.add(fmt::format("f{}.kit", k - 1), parts[k]);
    }
    read_both_ways<testdocs::KitDocument>(parts[0], files);
    read_both_ways<testdocs::FigureDocument>(parts[0], files);
    return 0;
}

// Showcase scripts: every line read as the text of a "do" step, and its words as a wait condition.
#include "parts.hpp"

#include <algorithm>
#include <sectline/text.hpp>
#include <zoomfray/demo/showcase.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view rest = fuzz::text_of(data, size);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        (void)zoomfray::demo::showcase::parse_step(line);
        (void)zoomfray::demo::showcase::parse_condition(sectline::split_words(line));
    }
    return 0;
}

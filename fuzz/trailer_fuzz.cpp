// Trailer scripts: read whole.
#include "parts.hpp"

#include <zoomfray/demo/scenario.hpp>

// Passes the input unsplit, NUL bytes included, to the parser, ignoring its result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    (void)zoomfray::demo::scenario::parse(fuzz::text_of(data, size));
    return 0;
}

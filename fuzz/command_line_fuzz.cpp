// The game's command line: the input's NUL-separated parts are the arguments.
#include "parts.hpp"

#include <zoomfray/demo/options.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto arguments = fuzz::split_parts(data, size, 64);
    (void)zoomfray::demo::options::parse(arguments);
    return 0;
}

// The save file: parsed, and the parsed data written, parsed and written again to the same text.
#include "parts.hpp"

#include <cstdlib>
#include <zoomfray/save/save_data.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text = zoomfray::save::SaveData::parse(fuzz::text_of(data, size)).to_text();
    if (zoomfray::save::SaveData::parse(text).to_text() != text) {
        std::abort();
    }
    return 0;
}

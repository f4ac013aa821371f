// The manifest an outside encoder reads: the run's header line and one line per clip.
#include <zoomfray/demo/capture.hpp>

#include <fmt/format.h>

namespace zoomfray::demo {

std::string manifest(const options::Options &options, std::span<const director::Record> records) {
    std::uint32_t frames = 0;
    for (const director::Record &record : records) {
        frames += record.frames; // wraps, as the frame numbers do
    }
    std::string text = fmt::format("fps={} size={}x{} seed={} clips={} frames={}\n", options.fps, options.width,
                                   options.height, options.seed, records.size(), frames);
    for (const director::Record &record : records) {
        text += record.line();
        text += '\n';
    }
    return text;
}

} // namespace zoomfray::demo

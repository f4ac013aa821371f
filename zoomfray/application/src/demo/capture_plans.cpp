// The plans of a capture, from its trailer script or generated from the options.
#include <zoomfray/demo/capture.hpp>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <keepsake/read_capped.hpp>

#include <zoomfray/demo/scenario.hpp>

namespace zoomfray::demo {

// Without a script the options alone make the plans. With one, the text is read, parsed and then
// resolved against the catalog, and the first step to fail ends the run with a message that names
// the script's path.
std::expected<std::vector<scenario::ClipPlan>, std::string> capture_plans(const options::Options &options,
                                                                          const scenario::Catalog &catalog) {
    if (!options.script) {
        return clip_plans(options, catalog);
    }
    // This form of the path is for the messages only; the file is opened with the unchanged path
    // from the options.
    const std::string path = keepsake::printable(options.script->string());
    const auto text = keepsake::read_capped(*options.script, keepsake::max_document_bytes);
    if (!text) {
        return std::unexpected(fmt::format("reading {} failed: {}", path, keepsake::reason(text.error())));
    }
    const auto parsed = scenario::parse(*text);
    if (!parsed) {
        return std::unexpected(fmt::format("{}: {}", path, parsed.error()));
    }
    auto resolved = scenario::resolve(*parsed, catalog, options.seed, options.seconds);
    if (!resolved) {
        return std::unexpected(fmt::format("{}: {}", path, resolved.error()));
    }
    return resolved;
}

} // namespace zoomfray::demo

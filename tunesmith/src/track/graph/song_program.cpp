/*
 * Builds a SongProgram from in-memory sources or a parsed document and answers questions about it.
 * from_sources goes through load_merged, which parses the entry text and merges its imports into
 * that document's sections, and then hands over to from_document, which runs the checks and picks
 * the first song as the entry. Checks therefore see the merged document. Errors travel back as
 * values, and the first one ends the work.
 */
#include <tunesmith/track/graph/song_program.hpp>

#include <algorithm>
#include <map>

#include <sectdoc/document.hpp>
#include <sectdoc/imports.hpp>

#include <tunesmith/track/format/parse_error.hpp>
#include <tunesmith/track/format/source.hpp>
#include <tunesmith/track/multisong/checks.hpp>
#include <tunesmith/track/multisong/resolve.hpp>

namespace tunesmith::track::graph {

namespace {

using Sources = std::map<std::string, std::string, std::less<>>;

sectdoc::ParseError line_zero(std::string message) {
    return sectdoc::ParseError::section(format::err(0, std::move(message)));
}

// An import's text: a "std:" library, else the source named by the path's file name.
class SourceLoader {
public:
    // Keeps only a pointer, so the map must outlive the loader; in load_merged both are locals of
    // the same call.
    explicit SourceLoader(const Sources &sources) : sources_(&sources) {}

    std::optional<std::string> operator()(const std::filesystem::path &path, bool) const {
        const std::string text = path.string();
        // Libraries come first, so a given source cannot replace one by using its name. An unknown
        // "std:" name falls through to the sources.
        if (auto library = format::source::std_import(text)) {
            return library;
        }
        // Directories are ignored: an import of "parts/bass.txt" finds the source named
        // "bass.txt".
        const std::string file_name = path.filename().string();
        if (auto found = sources_->find(file_name); found != sources_->end()) {
            return found->second;
        }
        return std::nullopt;
    }

private:
    const Sources *sources_;
};

// Whether a layer reaches itself again through subtrack placements. A walk of every placement path
// from each layer names exactly the layers on such a loop; searching reachability instead keeps the
// time polynomial when placements branch and join, and uses no recursion.
bool reaches_itself(const multisong::TrackSections &sections, const std::string &name) {
    // The views refer to strings owned by the sections and the caller, which must not change
    // during the search.
    std::vector<std::string_view> pending{name};
    std::vector<std::string_view> seen;
    while (!pending.empty()) {
        const std::string_view next = pending.back();
        pending.pop_back();
        const auto *layer = multisong::resolve_layer(sections, next);
        // A placement of an undefined layer leads nowhere and cannot close a loop.
        if (layer == nullptr) {
            continue;
        }
        for (const auto &placement : layer->subtracks) {
            if (placement.layer == name) {
                return true;
            }
            // Queues each layer name once, which ends the search on loops that miss the start. If
            // A places B, B places C and C places B, the search from A stops with false, while
            // those from B and C return true.
            if (std::find(seen.begin(), seen.end(), placement.layer) == seen.end()) {
                seen.push_back(placement.layer);
                pending.push_back(placement.layer);
            }
        }
    }
    return false;
}

} // namespace

std::expected<multisong::TrackDocument, sectdoc::ParseError>
load_merged(std::string_view entry_name, const std::vector<std::pair<std::string, std::string>> &sources) {
    Sources map;
    for (const auto &[name, text] : sources) {
        // When two sources share a name, the later one wins.
        map.insert_or_assign(name, text);
    }
    const auto entry = map.find(entry_name);
    if (entry == map.end()) {
        return std::unexpected(
            line_zero(fmt::format("entry '{}' is not among the given sources", entry_name)));
    }
    auto document = multisong::TrackDocument::parse_with(entry->second, false);
    if (!document) {
        return std::unexpected(std::move(document.error()));
    }
    // The entry counts as loaded, so a document importing it back loads it no second time.
    sectdoc::imports::Visited visited;
    visited.insert(
        sectdoc::imports::cache_key(sectdoc::imports::resolve_import_path(std::nullopt, entry->first)));
    SourceLoader loader(map);
    const std::optional<std::filesystem::path> entry_dir =
        sectdoc::imports::import_base(std::filesystem::path(entry->first));
    // Imports are merged in the order they are listed, and all share one visited set, so what one
    // import loaded is known to the next.
    for (const auto &import : sectdoc::imports::imports_of(document->preamble, document->unknown)) {
        auto loaded = sectdoc::imports::load_import(document->sections, entry_dir, import.path, import.alias,
                                                    false, false, false, loader, visited);
        if (!loaded) {
            return std::unexpected(std::move(loaded.error()));
        }
    }
    return document;
}

std::expected<SongProgram, sectdoc::ParseError>
SongProgram::from_sources(std::string_view entry_name,
                          const std::vector<std::pair<std::string, std::string>> &sources) {
    auto document = load_merged(entry_name, sources);
    if (!document) {
        return std::unexpected(std::move(document.error()));
    }
    // The texts came from memory, so there is no base directory to pass on.
    return from_document(std::move(*document), std::nullopt);
}

std::expected<SongProgram, sectdoc::ParseError>
SongProgram::from_document(multisong::TrackDocument document, std::optional<std::filesystem::path> base_dir) {
    if (auto checked = multisong::check_meta_directives(document); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    if (auto checked = multisong::check_section_preambles(document); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    // Must come before front() below, which is undefined on an empty list.
    if (document.sections.songs.items.empty()) {
        return std::unexpected(line_zero("the entry document defines no song"));
    }
    // The name is copied out before the document is moved from in the return statement.
    std::string entry = document.sections.songs.items.front().name;
    return SongProgram{std::move(document), std::move(entry), std::move(base_dir)};
}

// Looks the song up by its saved name on every call, so no pointer into the document has to
// survive a move of the program.
const multisong::Song *SongProgram::entry_song() const {
    return multisong::resolve_song(document.sections, entry);
}

// Runs one search per layer. Sorting brings equal names together for unique, so the result is in
// name order and free of duplicates.
std::vector<std::string> SongProgram::cyclic_subtracks() const {
    std::vector<std::string> found;
    for (const auto &layer : document.sections.layers.items) {
        if (reaches_itself(document.sections, layer.name)) {
            found.push_back(layer.name);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace tunesmith::track::graph

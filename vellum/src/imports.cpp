/*
 * Loads a document with its imports and merges them into one. The same root text is parsed twice:
 * a flat pass gathers the sections of the root and its imports into a list of FileFlat and layers
 * them, and an animation pass lets the import library merge the animation sections. In the flat
 * pass an importing file overrides what it imports, and an earlier import overrides a later one.
 * That precedence rests on two matching steps: collect_flat lists files in priority order, and
 * merge_flat applies them from the back.
 */
#include <vellum/imports.hpp>

#include <runewise/utf8.hpp>
#include <sectline/text.hpp>

#include <iterator>
#include <unordered_map>
#include <utility>

#include "block_lines.hpp"

namespace vellum::imports {

namespace {

template <class T> std::vector<Named<T>> take_items(sectdoc::SectionList<T> &list) {
    return std::move(list.items);
}

template <class T> void set_if(std::optional<T> &present, std::optional<T> &newer) {
    if (newer) {
        present = std::move(newer);
    }
}

// Property-by-property overlays: what the newer block sets replaces, the rest stays.
void overlay(sections::Path &present, sections::Path &newer) {
    set_if(present.group, newer.group);
    set_if(present.clip, newer.clip);
    set_if(present.mask, newer.mask);
    set_if(present.fill, newer.fill);
    set_if(present.fill_rule, newer.fill_rule);
    set_if(present.stroke, newer.stroke);
    set_if(present.blur, newer.blur);
    set_if(present.offset, newer.offset);
    set_if(present.shadow, newer.shadow);
    set_if(present.draw, newer.draw);
    // A modifier stack is replaced as a whole, never appended to. An empty list means the newer
    // block sets none, so the present stack stays.
    if (!newer.modifiers.empty()) {
        present.modifiers = std::move(newer.modifiers);
    }
}

void overlay(sections::Group &present, sections::Group &newer) {
    set_if(present.parent, newer.parent);
    set_if(present.clip, newer.clip);
    set_if(present.mask, newer.mask);
    set_if(present.opacity, newer.opacity);
    set_if(present.blur, newer.blur);
    set_if(present.shadow, newer.shadow);
}

void overlay(sections::Text &present, sections::Text &newer) {
    set_if(present.group, newer.group);
    set_if(present.at, newer.at);
    set_if(present.content, newer.content);
    set_if(present.font, newer.font);
    set_if(present.fill, newer.fill);
    set_if(present.align, newer.align);
}

void overlay(sections::Image &present, sections::Image &newer) {
    set_if(present.source, newer.source);
    set_if(present.corners, newer.corners);
    set_if(present.group, newer.group);
}

void overlay(sections::Pattern &present, sections::Pattern &newer) {
    set_if(present.tiles, newer.tiles);
    set_if(present.repeat, newer.repeat);
}

void overlay(sections::Gradient &present, sections::Gradient &newer) {
    // Unlike the other blocks, a gradient is replaced entirely, so stops from one layer are never
    // combined with the geometry of another.
    present = std::move(newer);
}

// One merged item list with an index of its names, so that large documents merge in linear time.
template <class T> class MergedList {
public:
    // Adds new names at the end and overlays known ones in place, so an item keeps the position of
    // its first appearance. Two blocks with the same name in one list are overlaid in the same
    // way. The incoming items are moved from.
    void merge(std::vector<Named<T>> &incoming) {
        for (auto &item : incoming) {
            // The size before the push is the slot the item will take. The name is copied into the
            // index here, before the item is moved.
            auto [found, added] = index_.try_emplace(item.name, items_.size());
            if (added) {
                items_.push_back(std::move(item));
                continue;
            }
            Named<T> &present = items_[found->second];
            overlay(present.value, item.value);
            // The origin follows the latest layer that mentions the item, even if some of its
            // properties come from earlier ones.
            present.origin = std::move(item.origin);
        }
    }
    std::vector<Named<T>> take() { return std::move(items_); }

private:
    std::vector<Named<T>> items_;
    std::unordered_map<std::string, std::size_t> index_;
};

} // namespace

// Gives no text for a URL, for a file that cannot be read and for content that is not valid UTF-8.
// What that means is up to the caller: collect_flat skips the file, load_sections reports an
// error.
std::optional<std::string> read_source(const std::filesystem::path &path, bool refresh) {
    if (sectdoc::imports::is_url(path.string())) {
        return std::nullopt;
    }
    auto text = sectdoc::imports::FileSource{}(path, refresh);
    if (!text || !runewise::is_valid(*text)) {
        return std::nullopt;
    }
    return text;
}

// Takes the sections by value and empties them, so whatever else is needed from them must be set
// or read beforehand.
FileFlat FileFlat::from(FlatSections sections) {
    FileFlat file;
    file.points = std::move(sections.points.lines);
    file.parameters = std::move(sections.parameters.lines);
    file.colors = std::move(sections.colors.lines);
    file.paths = take_items(sections.paths);
    file.gradients = take_items(sections.gradients);
    file.groups = take_items(sections.groups);
    file.texts = take_items(sections.texts);
    file.images = take_items(sections.images);
    file.patterns = take_items(sections.patterns);
    return file;
}

// Appends one file and the files it imports to files, in priority order. A source that gives no
// text is skipped silently, while one that does not parse fails the whole load.
std::expected<void, Error> collect_flat(const std::filesystem::path &path, bool refresh, Visited &visited,
                                        std::vector<FileFlat> &files, const SourceReader &reader) {
    struct Pending {
        std::filesystem::path path;
        bool refresh;
    };
    // The top of the stack is the next file in depth-first pre-order; kept on the heap so that deep
    // import chains cannot exhaust the call stack.
    std::vector<Pending> pending{Pending{path, refresh}};
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        // Marked before reading, so import cycles end and a file reached twice counts only at its
        // first place. Unreadable files are marked too and are not tried again.
        if (!visited.insert(cache_key(next.path)).second) {
            continue;
        }
        std::optional<std::string> text = reader(next.path, next.refresh);
        if (!text) {
            continue;
        }
        auto document = sectdoc::Document<FlatSections>::parse_with(*text, true);
        if (!document) {
            return std::unexpected(Error::Import{next.path.string(), std::move(document.error())});
        }
        // Must happen before the sections are moved into FileFlat below.
        document->sections.set_origin(next.path);
        auto nested = sectdoc::imports::imports_of(document->preamble, document->unknown);
        files.push_back(FileFlat::from(std::move(document->sections)));
        auto base = sectdoc::imports::import_base(next.path);
        // Pushed in reverse because the stack pops from the back: for imports a and b, b goes in
        // first, so a and everything a imports is handled before b.
        for (auto it = nested.rbegin(); it != nested.rend(); ++it) {
            // A nested import is resolved against the file that names it, not against the root.
            pending.push_back(Pending{sectdoc::imports::resolve_import_path(base, it->path), it->refresh});
        }
    }
    return {};
}

// Splits each line into a name and the trimmed rest, with later lines replacing earlier ones of
// the same name. A line without a space becomes a name with an empty value, and blank lines are
// dropped.
void layer_lines(NameMap<std::string> &map, std::span<const std::string> lines) {
    for (const auto &raw : lines) {
        std::string_view line = sectline::trim(raw);
        if (line.empty()) {
            continue;
        }
        std::string_view name = line;
        std::string_view rest;
        if (auto split = sections::detail::split_first_space(line)) {
            name = split->first;
            rest = sectline::trim(split->second);
        }
        map.insert_or_assign(std::string(name), std::string(rest));
    }
}

MergedFlat merge_flat(std::vector<FileFlat> files) {
    MergedFlat merged;
    MergedList<sections::Path> paths;
    MergedList<sections::Gradient> gradients;
    MergedList<sections::Group> groups;
    MergedList<sections::Text> texts;
    MergedList<sections::Image> images;
    MergedList<sections::Pattern> patterns;
    // Goes from the lowest priority to the highest, so the root at the front is applied last and
    // wins. If an import sets fill and blur on a path and the root sets only fill, the result has
    // the root's fill and the import's blur.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        layer_lines(merged.points, file->points);
        layer_lines(merged.parameters, file->parameters);
        layer_lines(merged.colors, file->colors);
        paths.merge(file->paths);
        gradients.merge(file->gradients);
        groups.merge(file->groups);
        texts.merge(file->texts);
        images.merge(file->images);
        patterns.merge(file->patterns);
    }
    merged.paths = paths.take();
    merged.gradients = gradients.take();
    merged.groups = groups.take();
    merged.texts = texts.take();
    merged.images = images.take();
    merged.patterns = patterns.take();
    return merged;
}

std::expected<MergedDocument, Error> merge_sections_with(std::string_view root_text,
                                                         const std::optional<std::filesystem::path> &base,
                                                         const SourceReader &reader) {
    // Flat pass: the root first, then each of its imports depth first.
    auto root = sectdoc::Document<FlatSections>::parse_with(root_text, true);
    if (!root) {
        return std::unexpected(Error::Parse{std::move(root.error())});
    }
    auto imports = sectdoc::imports::imports_of(root->preamble, root->unknown);
    std::vector<FileFlat> files;
    // The root has to be the first entry, because merge_flat gives the front of the list the
    // highest priority.
    files.push_back(FileFlat::from(std::move(root->sections)));
    // Shared by all imports of the root, so a file that two of them pull in is collected once.
    Visited flat_visited;
    for (const auto &import : imports) {
        auto collected = collect_flat(sectdoc::imports::resolve_import_path(base, import.path),
                                      import.refresh, flat_visited, files, reader);
        if (!collected) {
            return std::unexpected(std::move(collected.error()));
        }
    }
    MergedDocument merged{merge_flat(std::move(files)), {}};

    // Animation pass: the same root text, imports merged first-wins with aliases.
    auto animated = sectdoc::Document<AnimationSections>::parse_with(root_text, true);
    if (!animated) {
        return std::unexpected(Error::Parse{std::move(animated.error())});
    }
    // A separate set: the files recorded in the flat pass have to be visited again for their
    // animation sections.
    Visited animation_visited;
    for (const auto &import : sectdoc::imports::imports_of(animated->preamble, animated->unknown)) {
        auto loaded = sectdoc::imports::load_import(animated->sections, base, import.path, import.alias,
                                                    import.refresh, false, true, reader, animation_visited);
        if (!loaded) {
            return std::unexpected(Error::Parse{std::move(loaded.error())});
        }
    }
    // Moved only after the loop, since the imports are merged into these sections in place.
    merged.animations = std::move(animated->sections);
    return merged;
}

std::expected<MergedDocument, Error> load_sections(const std::filesystem::path &path,
                                                   const SourceReader &reader) {
    // The root is required, so a missing text is an error here although the same result is
    // tolerated for an import.
    std::optional<std::string> text = reader(path, false);
    if (!text) {
        return std::unexpected(Error::RootNotLoaded{runewise::lossy(path.string())});
    }
    std::optional<std::filesystem::path> base;
    // A bare file name has no parent path; base then stays empty.
    if (path.has_parent_path()) {
        base = path.parent_path();
    }
    return merge_sections_with(*text, base, reader);
}

} // namespace vellum::imports

#pragma once
// Reading a shape document with its imports. Two merge rules apply:
// - the flat sections (Points, Parameters, Colors and the item sections) of every file of the import
//   tree are layered: a name defined in several files is one entry, and the file nearer the root
//   wins property by property;
// - the Animations section is merged first-wins by the generic import loader: a name already present
//   keeps its first definition, and an import with an alias renames its colliding animations.
// Every file is read through a source reader; every load reads every file anew.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <sectdoc/document.hpp>
#include <sectdoc/imports.hpp>
#include <sectdoc/section.hpp>
#include <sectdoc/sections.hpp>

#include <vellum/error.hpp>
#include <vellum/ordered_map.hpp>
#include <vellum/sections.hpp>

namespace vellum::imports {

// Given a file path and the refresh flag of the import being read (false for the root), the file's
// whole text, or nothing when there is none to read. Pass a stateful source by `std::ref`.
using SourceReader = std::function<std::optional<std::string>(const std::filesystem::path &, bool)>;

// The file reader: nothing for a path containing "://" and for a file that cannot be opened or read
// or is not valid UTF-8; else its whole text. Every call reads the file anew; the flag is unused.
std::optional<std::string> read_source(const std::filesystem::path &path, bool refresh);

// A "://" path as written, else its canonical form, or the path as written when that fails.
using sectdoc::imports::cache_key;
using Visited = sectdoc::imports::Visited;

// The flat sections of one file. Only `try_parse_into` of the set is used: the flat merge is
// `merge_flat`.
struct FlatSections : sectdoc::SectionSet<FlatSections> {
    sectdoc::SectionList<sections::PointsPlaceholder> points;
    sectdoc::SectionList<sections::ParametersPlaceholder> parameters;
    sectdoc::SectionList<sections::ColorsPlaceholder> colors;
    sectdoc::SectionList<sections::Path> paths;
    sectdoc::SectionList<sections::Gradient> gradients;
    sectdoc::SectionList<sections::Pattern> patterns;
    sectdoc::SectionList<sections::Group> groups;
    sectdoc::SectionList<sections::Text> texts;
    sectdoc::SectionList<sections::Image> images;

    static constexpr auto section_titles() {
        return std::tuple{sectdoc::titled("Points", &FlatSections::points),
                          sectdoc::titled("Parameters", &FlatSections::parameters),
                          sectdoc::titled("Colors", &FlatSections::colors),
                          sectdoc::titled("Paths", &FlatSections::paths),
                          sectdoc::titled("Gradients", &FlatSections::gradients),
                          sectdoc::titled("Patterns", &FlatSections::patterns),
                          sectdoc::titled("Groups", &FlatSections::groups),
                          sectdoc::titled("Texts", &FlatSections::texts),
                          sectdoc::titled("Images", &FlatSections::images)};
    }
};

// The animations of one document, each with its origin file (none for the root's own).
struct AnimationSections : sectdoc::SectionSet<AnimationSections> {
    sectdoc::SectionList<sections::Animation> animations;

    static constexpr auto section_titles() {
        return std::tuple{sectdoc::titled("Animations", &AnimationSections::animations)};
    }
};

template <class T> using Named = sectdoc::Named<T>;

// What one file contributes to the flat merge: its line sections' lines and its items in file order,
// duplicates allowed.
struct FileFlat {
    std::vector<std::string> points;
    std::vector<std::string> parameters;
    std::vector<std::string> colors;
    std::vector<Named<sections::Path>> paths;
    std::vector<Named<sections::Gradient>> gradients;
    std::vector<Named<sections::Group>> groups;
    std::vector<Named<sections::Text>> texts;
    std::vector<Named<sections::Image>> images;
    std::vector<Named<sections::Pattern>> patterns;

    static FileFlat from(FlatSections sections);
};

// The flat merge of a whole import tree: the line sections as name -> rest of the line, and every
// item name at most once per list.
struct MergedFlat {
    NameMap<std::string> points;
    NameMap<std::string> parameters;
    NameMap<std::string> colors;
    std::vector<Named<sections::Path>> paths;
    std::vector<Named<sections::Gradient>> gradients;
    std::vector<Named<sections::Group>> groups;
    std::vector<Named<sections::Text>> texts;
    std::vector<Named<sections::Image>> images;
    std::vector<Named<sections::Pattern>> patterns;
};

// Everything assembly takes: the merged flat sections and the merged animation list.
struct MergedDocument {
    MergedFlat flat;
    AnimationSections animations;
};

// Adds the file at the path and, depth first, its imports (each against its own file's directory,
// with its own refresh flag) to the file list, each file once per visited set. A file the reader
// gives nothing for is skipped; a malformed one fails with `Error::Import` naming that file.
std::expected<void, Error> collect_flat(const std::filesystem::path &path, bool refresh, Visited &visited,
                                        std::vector<FileFlat> &files, const SourceReader &reader);

// Walks the list from its last file to its first: lines are layered, items of a name already present
// overlaid property by property (gradients replaced whole), new names appended.
MergedFlat merge_flat(std::vector<FileFlat> files);

// Layers one file's lines of one line section: "name rest" (rest trimmed, maybe empty); a name
// already present keeps its place and takes the new rest. Blank lines are skipped.
void layer_lines(NameMap<std::string> &map, std::span<const std::string> lines);

// Both passes over a root text already read; imports resolve against `base`, or are used as written
// when there is none.
std::expected<MergedDocument, Error> merge_sections_with(std::string_view root_text,
                                                         const std::optional<std::filesystem::path> &base,
                                                         const SourceReader &reader);

// Reads the root through the reader (refresh false; nothing is `RootNotLoaded`), then
// `merge_sections_with` against the root's directory.
std::expected<MergedDocument, Error> load_sections(const std::filesystem::path &path,
                                                   const SourceReader &reader);

} // namespace vellum::imports

#pragma once
// Typed section lists: the named items of one section kind of a document.
//
// An item type T is a `sectdoc::Section` when it has
//     static std::expected<T, sectdoc::ParseError> parse(std::span<const std::string> lines);
// reading one "##" block's own lines, numbered from 1 at the block's first line. Optional members:
//     static std::expected<T, sectdoc::ParseError> parse_nested(const sectdoc::Instance& block);
//         reads the whole block (children included); by default `parse` of the block's lines with the
//         error moved to document lines (`ParseError::shifted`), which `default_parse_nested<T>` gives
//         to a replacement that builds on it.
//     void rename_references(const sectdoc::RenameMap& renames);
//         rewrites names of other items this item refers to; by default nothing.
//     void serialize(std::string& out) const;
//         appends the block body as text, each line ended by "\n"; needed only by `serialize`.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sectdoc/block.hpp>
#include <sectdoc/parse_error.hpp>

namespace sectdoc {

// Hash of text that also looks up by string_view without a copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Old name to new name.
using RenameMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

template <class T>
concept Section = std::movable<T> && requires(std::span<const std::string> lines) {
    { T::parse(lines) } -> std::same_as<std::expected<T, ParseError>>;
};

template <class T>
concept SerializableSection = Section<T> && requires(const T &item, std::string &out) {
    item.serialize(out);
};

template <class> inline constexpr bool always_false = false;

// The default reading of a whole block: `parse` of its own lines, an error moved to document lines.
// An item type that replaces `parse_nested` may call this and add to it.
template <Section T> std::expected<T, ParseError> default_parse_nested(const Instance &block) {
    auto item = T::parse(block.lines);
    if (!item) {
        return std::unexpected(std::move(item.error()).shifted(block.line));
    }
    return item;
}

// Reads one item from its whole block: the item type's own `parse_nested`, or the default.
template <Section T> std::expected<T, ParseError> parse_nested(const Instance &block) {
    if constexpr (
        requires { &T::parse_nested; } || requires { T::parse_nested(block); }) {
        // A member of the wrong shape is an error here rather than a silent fall back to the default.
        static_assert(
            std::same_as<decltype(T::parse_nested(block)), std::expected<T, ParseError>>,
            "parse_nested must be static std::expected<T, sectdoc::ParseError>(const sectdoc::Instance&)");
        return T::parse_nested(block);
    } else {
        return default_parse_nested<T>(block);
    }
}

// Calls the item's `rename_references` when it has one.
template <Section T> void rename_references(T &item, const RenameMap &renames) {
    if constexpr (requires { item.rename_references(renames); }) {
        item.rename_references(renames);
    } else if constexpr (requires { &T::rename_references; }) {
        static_assert(always_false<T>, "rename_references must take a const sectdoc::RenameMap&");
    }
}

// One item of a section list.
template <Section T> struct Named {
    std::string name;
    T value;
    std::optional<std::filesystem::path> origin; // the imported file it was read from; none for own items
};

template <Section T> struct SectionList {
    // Up to this many incoming items are checked by scanning; more get a hash set of names.
    static constexpr std::size_t small_merge = 8;

    std::vector<std::string> lines; // lines directly under every "#" header of this kind, in order
    std::vector<Named<T>> items;    // own items in document order, then merged ones in merge order

    // One item per "##" block, in order, with no origin; the first error ends the read.
    static std::expected<SectionList, ParseError> from_blocks(std::span<const Instance> blocks) {
        SectionList list;
        list.items.reserve(blocks.size());
        for (const auto &block : blocks) {
            auto value = sectdoc::parse_nested<T>(block);
            if (!value) {
                return std::unexpected(std::move(value.error()));
            }
            list.items.push_back(Named<T>{block.name, std::move(*value), std::nullopt});
        }
        return list;
    }

    // The value of the first item of that name (names compare byte for byte), else null.
    const T *get(std::string_view name) const {
        for (const auto &item : items) {
            if (item.name == name) {
                return &item.value;
            }
        }
        return nullptr;
    }
    T *get(std::string_view name) { return const_cast<T *>(std::as_const(*this).get(name)); }

    // Records the path on every item that has no origin yet.
    void set_origin(const std::filesystem::path &path) {
        for (auto &item : items) {
            if (!item.origin) {
                item.origin = path;
            }
        }
    }

    // Appends the other list's lines, then each of its items whose name is not present yet (counting
    // the ones appended by this merge), so the first of a name in merge order stays.
    void merge_first_wins(SectionList other) {
        lines.insert(lines.end(), std::make_move_iterator(other.lines.begin()),
                     std::make_move_iterator(other.lines.end()));
        // Grown geometrically, so that many small merges stay linear overall.
        std::size_t needed = items.size() + other.items.size();
        if (items.capacity() < needed) {
            items.reserve(std::max(needed, 2 * items.capacity()));
        }
        if (other.items.size() <= small_merge) {
            for (auto &incoming : other.items) {
                if (!get(incoming.name)) {
                    items.push_back(std::move(incoming));
                }
            }
            return;
        }
        // Decide every incoming item before any is moved: the views point into other's names.
        auto taken = names_present_in(other, *this);
        std::vector<bool> keep(other.items.size());
        for (std::size_t i = 0; i < other.items.size(); ++i) {
            bool &present = taken.find(other.items[i].name)->second;
            keep[i] = !present;
            present = true;
        }
        for (std::size_t i = 0; i < other.items.size(); ++i) {
            if (keep[i]) {
                items.push_back(std::move(other.items[i]));
            }
        }
    }

    // For every item of this list whose name some item of `other` has: name -> "alias::name".
    RenameMap collisions(const SectionList &other, std::string_view alias) const {
        RenameMap renames;
        auto present = names_present_in(*this, other);
        for (const auto &item : items) {
            if (present.find(item.name)->second) {
                renames.try_emplace(item.name, std::string(alias) + "::" + item.name);
            }
        }
        return renames;
    }

    // Renames items named by the map and lets every item rewrite its references.
    void apply_renames(const RenameMap &renames) {
        if (renames.empty()) {
            return;
        }
        for (auto &item : items) {
            if (auto found = renames.find(item.name); found != renames.end()) {
                item.name = found->second;
            }
            sectdoc::rename_references(item.value, renames);
        }
    }

    // Appends the section as text: "# title", its lines, then "## name" and the body of every item.
    // Nothing for a list with neither lines nor items.
    void serialize(std::string &out, std::string_view title) const requires SerializableSection<T> {
        if (lines.empty() && items.empty()) {
            return;
        }
        out += "# ";
        out += title;
        out += '\n';
        for (const auto &line : lines) {
            out += line;
            out += '\n';
        }
        for (const auto &item : items) {
            out += "## ";
            out += item.name;
            out += '\n';
            item.value.serialize(out);
        }
    }

private:
    // Every name of `list`, each mapped to whether some item of `other` has it. Hashes only the names
    // of `list`; `other` is scanned once.
    static std::unordered_map<std::string_view, bool> names_present_in(const SectionList &list,
                                                                       const SectionList &other) {
        std::unordered_map<std::string_view, bool> present;
        present.reserve(list.items.size());
        for (const auto &item : list.items) {
            present.try_emplace(item.name, false);
        }
        for (const auto &item : other.items) {
            if (auto found = present.find(item.name); found != present.end()) {
                found->second = true;
            }
        }
        return present;
    }
};

} // namespace sectdoc

#pragma once
// A sectioned text document of one kind: preamble, Meta, the kind's typed section set and the
// top-level blocks no type claims (the checked "Imports" blocks among them), with its imports.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <sectdoc/block.hpp>
#include <sectdoc/imports.hpp>
#include <sectdoc/meta.hpp>
#include <sectdoc/parse_error.hpp>
#include <sectdoc/sections.hpp>

namespace sectdoc {

namespace imports {

// Loads one import and, depth first, the imports inside it into the target: each file (by cache
// key) once per visited set, a missing source skipped, an alias qualifying colliding names, merged
// first-wins. A file that fails to read ends the load with "in import {path}: {error}" for that file.
// Runs on an explicit stack, so deep import chains cannot exhaust the call stack.
template <Sections S, class L>
requires SourceLoader<std::remove_reference_t<L>> std::expected<void, ParseError>
load_import(S &target, const std::optional<std::filesystem::path> &base, std::string_view path,
            const std::optional<std::string> &alias, bool refresh, bool inherited_refresh, bool strict,
            L &&loader, Visited &visited);

} // namespace imports

template <Sections S> struct Document {
    std::vector<std::string> preamble;
    meta::Meta meta;
    S sections;
    std::vector<UnknownSection> unknown;

    // Reads a text; strict rejects stray preamble lines. The first error ends the read.
    static std::expected<Document, ParseError> parse_with(std::string_view text, bool strict) {
        auto split = split_document(text);
        if (!split) {
            return std::unexpected(std::move(split.error()));
        }
        if (strict) {
            if (auto checked = reject_stray_meta(split->preamble); !checked) {
                return std::unexpected(std::move(checked.error()));
            }
        }
        Document document;
        document.preamble = std::move(split->preamble);
        for (auto &block : split->blocks) {
            if (block.name == "Meta") {
                auto meta = meta::Meta::from_block(block.lines, block.children);
                if (!meta) {
                    return std::unexpected(std::move(meta.error()));
                }
                document.meta = std::move(*meta);
                continue;
            }
            if (block.name == "Imports") {
                auto checked = imports::check_imports_section(block.lines, block.line,
                                                              block.first_subheader_line, block.children);
                if (!checked) {
                    return std::unexpected(std::move(checked.error()));
                }
            } else {
                auto claimed = document.sections.try_parse_into(block.name, block.lines, block.children);
                if (!claimed) {
                    return std::unexpected(std::move(claimed.error()));
                }
                if (*claimed) {
                    continue;
                }
            }
            document.unknown.push_back(
                UnknownSection{std::move(block.name), std::move(block.lines), std::move(block.children)});
        }
        return document;
    }

    // Merges every import of the document into its section set, in depth-first pre-order, each file
    // once. Only the section set changes; on failure it holds what was merged before.
    template <class L>
    requires imports::SourceLoader<std::remove_reference_t<L>> std::expected<void, ParseError>
    resolve_imports_with_strictness(const std::optional<std::filesystem::path> &base, bool refresh,
                                    bool strict, L &&loader) {
        if (strict) {
            if (auto checked = reject_stray_meta(preamble); !checked) {
                return checked;
            }
        }
        imports::Visited visited;
        for (const auto &import : imports::imports_of(preamble, unknown)) {
            auto loaded = imports::load_import(sections, base, import.path, import.alias,
                                               refresh || import.refresh, refresh, strict, loader, visited);
            if (!loaded) {
                return loaded;
            }
        }
        return {};
    }
};

namespace imports {

template <Sections S, class L>
requires SourceLoader<std::remove_reference_t<L>> std::expected<void, ParseError>
load_import(S &target, const std::optional<std::filesystem::path> &base, std::string_view path,
            const std::optional<std::string> &alias, bool refresh, bool inherited_refresh, bool strict,
            L &&loader, Visited &visited) {
    struct Pending {
        std::optional<std::filesystem::path> base;
        std::string path;
        std::optional<std::string> alias;
        bool refresh;
    };
    // The top of the stack is the next import in pre-order: a file's own imports are pushed in
    // reverse, above its later siblings.
    std::vector<Pending> pending;
    pending.push_back(Pending{base, std::string(path), alias, refresh});
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        std::filesystem::path resolved = resolve_import_path(next.base, next.path);
        if (!visited.insert(cache_key(resolved)).second) {
            continue;
        }
        std::optional<std::string> text = loader(std::as_const(resolved), next.refresh);
        if (!text) {
            continue;
        }
        auto imported = Document<S>::parse_with(*text, strict);
        if (!imported) {
            return std::unexpected(ParseError::import(resolved.string(), std::move(imported.error())));
        }
        imported->sections.set_origin(resolved);
        std::vector<Import> nested = imports_of(imported->preamble, imported->unknown);
        if (next.alias) {
            std::as_const(target).qualify_collisions(imported->sections, *next.alias);
        }
        target.merge_first_wins(std::move(imported->sections));
        std::optional<std::filesystem::path> nested_base = import_base(resolved);
        for (auto it = nested.rbegin(); it != nested.rend(); ++it) {
            pending.push_back(Pending{nested_base, std::move(it->path), std::move(it->alias),
                                      inherited_refresh || it->refresh});
        }
    }
    return {};
}

} // namespace imports

} // namespace sectdoc

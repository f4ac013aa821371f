#pragma once
// Typed section sets: the whole set of section lists of one document kind.
//
// A document kind declares a plain record with one `SectionList` per item kind, derives it from
// `SectionSet<itself>` and names each list's "#" title in `section_titles()`; the base supplies
// `try_parse_into`, `merge_first_wins`, `qualify_collisions`, `set_origin` and `serialize`:
//
//     struct KitSections : sectdoc::SectionSet<KitSections> {
//         sectdoc::SectionList<Pad> pads;
//         sectdoc::SectionList<Sound> sounds;
//         static constexpr auto section_titles() {
//             return std::tuple{sectdoc::titled("Pads", &KitSections::pads),
//                               sectdoc::titled("Sounds", &KitSections::sounds)};
//         }
//     };
//     auto document = sectdoc::Document<KitSections>::parse_with(text, false);
//
// A kind with its own rules for some operation defines that member in the record; it hides the
// base's. Any type meeting `sectdoc::Sections` works with the document reader and the import loader.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <sectdoc/block.hpp>
#include <sectdoc/parse_error.hpp>
#include <sectdoc/section.hpp>

namespace sectdoc {

template <class S>
concept Sections = std::default_initializable<S> && std::movable<S> &&
    requires(S set, S &other, std::string_view text, std::span<const std::string> lines,
             std::span<const Instance> children, const std::filesystem::path &path) {
    { set.try_parse_into(text, lines, children) } -> std::same_as<std::expected<bool, ParseError>>;
    set.merge_first_wins(std::move(other));
    std::as_const(set).qualify_collisions(other, text);
    set.set_origin(path);
};

// A "#" title and the list of a set that claims it.
template <class Set, Section T> struct Titled {
    std::string_view title;
    SectionList<T> Set::*list;
};

template <class Set, Section T>
constexpr Titled<Set, T> titled(std::string_view title, SectionList<T> Set::*list) {
    return {title, list};
}

template <class Derived> class SectionSet {
public:
    // Claims a block whose name equals a title exactly: reads its "##" blocks into that list and
    // appends its lines. On a read error nothing is appended.
    std::expected<bool, ParseError> try_parse_into(std::string_view name, std::span<const std::string> lines,
                                                   std::span<const Instance> children) {
        std::expected<bool, ParseError> result = false;
        each([&](auto titled) {
            if (result.has_value() && !*result && titled.title == name) {
                auto &list = self().*titled.list;
                auto read = std::remove_reference_t<decltype(list)>::from_blocks(children);
                if (!read) {
                    result = std::unexpected(std::move(read.error()));
                    return;
                }
                list.items.insert(list.items.end(), std::make_move_iterator(read->items.begin()),
                                  std::make_move_iterator(read->items.end()));
                list.lines.insert(list.lines.end(), lines.begin(), lines.end());
                result = true;
            }
        });
        return result;
    }

    // List by list, first-wins.
    void merge_first_wins(Derived other) {
        each([&](auto titled) { (self().*titled.list).merge_first_wins(std::move(other.*titled.list)); });
    }

    // Renames the imported items whose names collide with names of this set ("alias::name"), across
    // all lists with one map, and rewrites every reference to them inside the imported set.
    void qualify_collisions(Derived &imported, std::string_view alias) const {
        RenameMap renames;
        each([&](auto titled) {
            renames.merge((imported.*titled.list).collisions(self().*titled.list, alias));
        });
        each([&](auto titled) { (imported.*titled.list).apply_renames(renames); });
    }

    void set_origin(const std::filesystem::path &path) {
        each([&](auto titled) { (self().*titled.list).set_origin(path); });
    }

    // The set as document text, list by list in declaration order.
    void serialize(std::string &out) const {
        each([&](auto titled) { (self().*titled.list).serialize(out, titled.title); });
    }

private:
    template <class F> static void each(F &&f) {
        std::apply([&](auto... titles) { (f(titles), ...); }, Derived::section_titles());
    }
    Derived &self() { return static_cast<Derived &>(*this); }
    const Derived &self() const { return static_cast<const Derived &>(*this); }
};

} // namespace sectdoc

#pragma once
// Insertion-ordered maps: the order of insertion fixes the index of every entry, and an entry given
// again keeps its place. Lookup by name, by key and by index.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

namespace vellum {

// Hash of text that also looks up by string_view without a copy.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <class K, class V, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
using OrderedMap =
    tsl::ordered_map<K, V, Hash, Equal, std::allocator<std::pair<K, V>>, std::vector<std::pair<K, V>>>;

// Owned names to values, in definition order.
template <class V> using NameMap = OrderedMap<std::string, V, NameHash, std::equal_to<>>;

// Indices (of points, parameters or colour slots) to values, in line order.
template <class V> using IndexMap = OrderedMap<std::size_t, V>;

// The position of a name in the map, or none.
template <class V> std::optional<std::size_t> index_of(const NameMap<V> &map, std::string_view name) {
    auto found = map.find(name);
    if (found == map.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - map.begin());
}

} // namespace vellum

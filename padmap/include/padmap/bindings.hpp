#pragma once
// Binding tables: per action the button sources, per stick key the stick sources, in the order added.
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include <padmap/source.hpp>

namespace padmap::bindings {

// A is any hashable, comparable key: an enumeration, a number, or std::monostate for a one-key table.
// Built once by its owner, then only read.
template <class A, class Hash = std::hash<A>> struct Bindings {
    std::unordered_map<A, std::vector<source::ButtonSource>, Hash> buttons;
    std::unordered_map<A, std::vector<source::StickSource>, Hash> sticks;

    // Appends a source to the action's list; the same source may be added twice.
    Bindings &button(const A &action, source::ButtonSource input) {
        buttons[action].push_back(input);
        return *this;
    }
    Bindings &stick(const A &key, source::StickSource input) {
        sticks[key].push_back(input);
        return *this;
    }

    // The sources bound to an action or stick key; empty when it has none.
    std::span<const source::ButtonSource> buttons_of(const A &action) const {
        const auto found = buttons.find(action);
        return found == buttons.end() ? std::span<const source::ButtonSource>{} : found->second;
    }
    std::span<const source::StickSource> sticks_of(const A &key) const {
        const auto found = sticks.find(key);
        return found == sticks.end() ? std::span<const source::StickSource>{} : found->second;
    }
};

} // namespace padmap::bindings

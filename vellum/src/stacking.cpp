// The modifier engine: running a stack, the registry of generated points and counts.
#include <vellum/stacking.hpp>

#include <bit>
#include <cmath>

#include <fmt/format.h>

#include <vellum/modifier_error.hpp>

namespace vellum::modifiers {

using quadrel::vector::Vector;

namespace {

// -0 and 0 compare equal, so they must hash alike.
std::size_t bits(float value) {
    // -0 + 0.0f is +0, and other finite values come through unchanged, so the bit patterns agree
    // wherever such floats compare equal.
    return std::bit_cast<std::uint32_t>(value + 0.0f);
}

std::size_t combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// Equal rules must give equal hashes, or add would miss a stored point and create a second one.
// Weights count in order, so the same pairs listed in reverse are hashed as another rule.
std::size_t hash_of(const Generated &rule) {
    std::size_t h = rule.origin ? combine(1, *rule.origin) : 0;
    for (const auto &[index, weight] : rule.weights) {
        h = combine(combine(h, index), bits(weight));
    }
    for (float value : {rule.matrix.a, rule.matrix.b, rule.matrix.c, rule.matrix.d, rule.translation.x,
                        rule.translation.y}) {
        h = combine(h, bits(value));
    }
    return h;
}

} // namespace

// positions and points must line up entry by entry: add takes a new index from positions and later
// hands it to points.nth.
Stacking::Stacking(std::vector<Vector> positions, std::vector<float> parameters, NameMap<Vector> &points)
    : positions(std::move(positions)), parameters(std::move(parameters)), points(points) {}

// Returns the index of the point for a rule, creating it only when its family has none yet. If the
// names are free, a first rule on p1 with suffix "mid" becomes p1_mid and a different second one
// p1_mid_. Once a limit is hit, exhausted_ stays set and base comes back as a filler index, so a
// caller must test for that, as check_bounds does, before using the result.
std::size_t Stacking::add(const Generated &rule, std::string_view suffix) {
    const std::size_t base = rule.weights.empty() ? 0 : rule.weights.front().first;
    if (exhausted_) {
        return base;
    }
    std::string_view base_name = base < points.size() ? std::string_view(points.nth(base)->first) : "";
    std::string name = fmt::format("{}_{}", base_name, suffix);
    Family &family = families_[name];
    const std::size_t hash = hash_of(rule);
    // A point of the family with the same rule comes before every free name of the family.
    auto [first, last] = family.by_rule.equal_range(hash);
    // Different rules can share a hash, so the stored rule is compared in full before its index is
    // reused.
    for (auto it = first; it != last; ++it) {
        auto stored = generated.find(points.nth(it->second)->first);
        if (stored != generated.end() && stored->second == rule) {
            return it->second;
        }
    }
    name.append(family.probe, '_');
    while (points.contains(name) && family.probe < max_same_name_points) {
        name += '_';
        ++family.probe;
    }
    if (family.probe >= max_same_name_points || generated.size() >= max_generated_points) {
        exhausted_ = true;
        return base;
    }
    const Vector position = rule.place(positions);
    points.insert({name, position});
    // The name can be moved here because points already took its own copy.
    generated.insert({std::move(name), rule});
    positions.push_back(position);
    const std::size_t index = positions.size() - 1;
    family.by_rule.emplace(hash, index);
    ++family.probe;
    return index;
}

// Keeps p itself when the rule moves it by no more than 0.0001, so an image that falls on its
// source shares the point. Only the current positions are compared.
std::size_t Stacking::image(std::size_t p, const Generated &rule, std::string_view suffix) {
    const Vector position = rule.place(positions);
    const Vector here = p < positions.size() ? positions[p] : Vector{};
    if (std::hypot(position.x - here.x, position.y - here.y) <= 0.0001f) {
        return p;
    }
    return add(rule, suffix);
}

// Splits a count into whole and fraction: 2.25 gives 2 and 0.25. With a bound of 8, a constant 12
// is an error but a parameter-driven 12 becomes 8; likewise a constant 0.5 is refused and a driven
// 0.5 becomes 1.
std::expected<Count, Error> Stacking::count(const values::Value &value, std::size_t bound,
                                            std::string_view path) const {
    float v = value.resolve(parameters);
    const float top = static_cast<float>(bound);
    if (value.is_constant()) {
        if (!std::isfinite(v) || v < 1.0f) {
            return std::unexpected(to_error(ModifierError::Count{std::string(path)}));
        }
        // A constant count is not clamped; one past the bound is refused rather than honoured.
        if (v > top) {
            return std::unexpected(to_error(ModifierError::CountAbove{std::string(path), bound}));
        }
    } else if (!std::isfinite(v)) {
        v = 1.0f;
    } else {
        v = std::fmin(std::fmax(v, 1.0f), top);
    }
    // v is finite and limited by now; converting a NaN or an out-of-range float to size_t would be
    // undefined.
    const float whole = std::floor(v);
    return Count{static_cast<std::size_t>(whole), v - whole};
}

std::expected<void, Error> Stacking::check_bounds(std::size_t commands, std::string_view path) const {
    if (exhausted_) {
        return std::unexpected(to_error(ModifierError::TooManyPoints{std::string(path)}));
    }
    // Testing commands alone first keeps the subtraction from wrapping below zero.
    if (commands > max_modified_commands || commands_used > max_modified_commands - commands) {
        return std::unexpected(to_error(ModifierError::TooManyCommands{std::string(path)}));
    }
    return {};
}

// Applies the modifiers in order, each to the previous one's output. The check after each step
// stops an over-limit result, or one with filler indices from add, before the next modifier builds
// on it.
std::expected<std::vector<Command>, Error> Stacking::run(const Stack &stack, const RegionLookup &region,
                                                         std::string_view path) {
    std::vector<Command> current = stack.commands;
    for (const auto &modifier : stack.modifiers) {
        std::optional<Region> answer;
        if (const auto *scatter = modifier.get_if<Modifier::Scatter>()) {
            auto found = region(scatter->region, *this);
            if (!found) {
                return std::unexpected(std::move(found.error()));
            }
            answer = std::move(*found);
        }
        const std::vector<Subpath> subpaths = split_subpaths(current);
        auto next = apply(subpaths, current, modifier, answer ? &*answer : nullptr, path);
        if (!next) {
            return next;
        }
        if (auto bounded = check_bounds(next->size(), path); !bounded) {
            return std::unexpected(std::move(bounded.error()));
        }
        current = std::move(*next);
    }
    // With no modifiers the loop checks nothing, so this is the only check the commands get here.
    if (auto bounded = check_bounds(current.size(), path); !bounded) {
        return std::unexpected(std::move(bounded.error()));
    }
    return current;
}

std::expected<std::vector<Command>, Error> Stacking::apply(const std::vector<Subpath> &subpaths,
                                                           const std::vector<Command> &current,
                                                           const Modifier &modifier, const Region *region,
                                                           std::string_view path) {
    using M = Modifier;
    if (const auto *mirror_line = modifier.get_if<M::Mirror>()) {
        return mirror(*mirror_line, subpaths);
    }
    if (const auto *row = modifier.get_if<M::Array>()) {
        return array(subpaths, *row, path);
    }
    if (const auto *around = modifier.get_if<M::ArrayAround>()) {
        return array_around(subpaths, *around, path);
    }
    if (const auto *passes = modifier.get_if<M::Subdivide>()) {
        return subdivide(subpaths, *passes, path);
    }
    if (modifier.get_if<M::Smooth>()) {
        // smooth reports no error itself; the check_bounds call in run catches points it could not
        // add.
        std::vector<Command> out;
        for (const auto &subpath : subpaths) {
            auto smoothed = smooth(subpath);
            out.insert(out.end(), smoothed.begin(), smoothed.end());
        }
        return out;
    }
    if (const auto *shake = modifier.get_if<M::Jitter>()) {
        return jitter(current, *shake, path);
    }
    // Scatter is the last kind left; a new kind without a branch above would make std::get throw.
    const auto &spread = std::get<M::Scatter>(modifier.kind);
    static const Region nowhere;
    return scatter(current, spread, region ? *region : nowhere, path);
}

} // namespace vellum::modifiers

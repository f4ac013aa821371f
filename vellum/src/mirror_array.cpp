// "mirror" and both forms of "array".
#include <vellum/stacking.hpp>

#include <cmath>

#include <fmt/format.h>

#include <vellum/modifier_error.hpp>

namespace vellum::modifiers {

// Reflects every subpath, using a matrix that negates one coordinate: x for Axis::X, y otherwise.
// Open halves that meet their own image are joined into one closed outline, and the others are
// kept beside a separate copy.
std::vector<Command> Stacking::mirror(const Modifier::Mirror &mirror, const std::vector<Subpath> &subpaths) {
    Generated rule;
    rule.origin = mirror.about;
    rule.matrix = mirror.axis == Axis::X ? Generated::Matrix{-1.0f, 0.0f, 0.0f, 1.0f}
                                         : Generated::Matrix{1.0f, 0.0f, 0.0f, -1.0f};
    // The rule is shared by all points and only its weights change, naming the source point with
    // full weight before each call.
    const auto reflect = [&](std::size_t p) {
        rule.weights = {{p, 1.0f}};
        return image(p, rule, "mirror");
    };
    std::vector<Subpath> whole;
    std::vector<Subpath> copies;
    for (const auto &subpath : subpaths) {
        Subpath image = subpath.map(reflect);
        // A half figure from the mirror line back to it closes with its own mirror image.
        if (!subpath.closed && !subpath.segments.empty() && image.start == subpath.start &&
            image.end() == subpath.end()) {
            Subpath joined{subpath.segments, subpath.start, true};
            // The outline runs along the original from start to end, then along the image from end
            // to start, which brings it back to where it began.
            Subpath back = image.reversed();
            joined.segments.insert(joined.segments.end(), back.segments.begin(), back.segments.end());
            whole.push_back(std::move(joined));
        } else {
            whole.push_back(subpath);
            // A reflection flips the winding direction; reversing the copy restores it, so the
            // copy winds the same way as the original.
            copies.push_back(image.reversed());
        }
    }
    std::vector<Command> out;
    // All originals and joined outlines are written before the first separate copy.
    for (const auto *list : {&whole, &copies}) {
        for (const auto &subpath : *list) {
            subpath.append_commands(out);
        }
    }
    return out;
}

// Writes the subpaths once unchanged, then once more for each list entry, moved by the rule that
// rule_of returns for it.
std::expected<std::vector<Command>, Error>
Stacking::copies(const std::vector<Subpath> &subpaths, Count count,
                 const std::function<Generated(std::size_t, float)> &rule_of, std::string_view path) {
    // Pairs a copy's number with its position t. For a whole count of 3 and a fraction of 0.5 the
    // list is (1, 1), (2, 2), (3, 2.5): the last copy goes only half a step further.
    std::vector<std::pair<std::size_t, float>> list;
    for (std::size_t k = 1; k < count.whole; ++k) {
        list.emplace_back(k, static_cast<float>(k));
    }
    if (count.fraction > 0.0f) {
        list.emplace_back(count.whole, static_cast<float>(count.whole - 1) + count.fraction);
    }
    // Each subpath is charged two commands on top of its segments, so one with 4 segments costs 6.
    // With 20 commands left, 20 / 6 allows 3 sets, the original included. Dividing avoids an
    // overflowing product, and the zero test below guards the division.
    std::size_t per_copy = 0;
    for (const auto &subpath : subpaths) {
        per_copy += subpath.segments.size() + 2;
    }
    // Refused before anything is built when the copies alone would pass the bound.
    if (per_copy != 0 && list.size() + 1 > (max_modified_commands - commands_used) / per_copy) {
        return std::unexpected(to_error(ModifierError::TooManyCommands{std::string(path)}));
    }
    std::vector<Command> out;
    out.reserve(per_copy * (list.size() + 1));
    for (const auto &subpath : subpaths) {
        subpath.append_commands(out);
    }
    for (const auto &[k, t] : list) {
        Generated rule = rule_of(k, t);
        // The copy's number goes into the suffix, starting at "array_1"; the original points are
        // not renamed.
        const std::string suffix = fmt::format("array_{}", k);
        const auto moved = [&](std::size_t p) {
            rule.weights = {{p, 1.0f}};
            return image(p, rule, suffix);
        };
        for (const auto &subpath : subpaths) {
            subpath.map(moved).append_commands(out);
        }
        // Tested after a copy is complete, so the copy during which the flag was set is still in
        // the result.
        if (exhausted_) {
            break;
        }
    }
    return out;
}

// Each copy is shifted by the step times t. A step of 10 in x with positions 1, 2 and 2.5 puts the
// copies at 10, 20 and 25.
std::expected<std::vector<Command>, Error>
Stacking::array(const std::vector<Subpath> &subpaths, const Modifier::Array &array, std::string_view path) {
    const float x = array.step_x.resolve(parameters);
    const float y = array.step_y.resolve(parameters);
    // The local result has the same name as the member function, so the call needs this-> to reach
    // it.
    auto count = this->count(array.count, max_array_count, path);
    if (!count) {
        return std::unexpected(std::move(count.error()));
    }
    return copies(
        subpaths, *count,
        [&](std::size_t, float t) {
            Generated rule;
            rule.translation = {x * t, y * t};
            return rule;
        },
        path);
}

// Turns each copy about the center by t steps, reusing the position logic of copies.
std::expected<std::vector<Command>, Error> Stacking::array_around(const std::vector<Subpath> &subpaths,
                                                                  const Modifier::ArrayAround &around,
                                                                  std::string_view path) {
    auto count = this->count(around.count, max_array_count, path);
    if (!count) {
        return std::unexpected(std::move(count.error()));
    }
    float step = 0.0f;
    if (around.angle) {
        // The angle is given in degrees, and the factor is pi / 180.
        step = around.angle->resolve(parameters) * 0.017453292f;
    } else {
        // Without an angle the copies share a full turn. A count of 4 gives steps of 90 degrees; 3
        // and a fraction of 0.5 gives 360 / 3.5, about 102.9, with the last copy at 2.5 steps.
        step = 6.2831855f / ((static_cast<float>(count->whole - 1) + 1.0f) + count->fraction);
    }
    return copies(
        subpaths, *count,
        [&](std::size_t, float t) {
            const float theta = t * step;
            Generated rule;
            rule.origin = around.center;
            rule.matrix = {std::cos(theta), std::sin(theta), -std::sin(theta), std::cos(theta)};
            return rule;
        },
        path);
}

} // namespace vellum::modifiers

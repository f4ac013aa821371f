/*
 * Turns assembled shapes into plain text and values that tests can compare in one expectation.
 * Draw commands refer to points by index, so point_name translates the indexes and outline joins
 * the result into one line. The lookups report failure in the value they return, as a null
 * pointer, a NaN position or a short note, and leave it to the calling test to fail.
 */
#pragma once
// Reading the outlines that modifiers make, by point name.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "assembly_helpers.hpp"

namespace vellum_test {

// Original and generated points share one map, so one index covers both. An index past its end is
// printed as, say, "#12", which makes the comparison fail with the bad index in view.
inline std::string point_name(const vellum::Shapes &shapes, std::size_t index) {
    return index < shapes.points.size() ? shapes.points.nth(index)->first : fmt::format("#{}", index);
}

// "M a L b Q c d C e f g Z", points by name.
inline std::string outline(const vellum::Shapes &shapes, const std::vector<vellum::Command> &commands) {
    using vellum::Command;
    std::string out;
    // The space goes before a word, not after it, so the text has no trailing space and an empty
    // command list gives "".
    const auto word = [&](std::string_view w) {
        if (!out.empty()) {
            out += ' ';
        }
        out += w;
    };
    const auto point = [&](std::size_t p) { word(point_name(shapes, p)); };
    for (const auto &command : commands) {
        if (const auto *move = command.get_if<Command::Move>()) {
            word("M");
            point(move->to);
        } else if (const auto *line = command.get_if<Command::Line>()) {
            word("L");
            point(line->to);
        } else if (const auto *quad = command.get_if<Command::Quad>()) {
            word("Q");
            point(quad->control);
            point(quad->to);
        } else if (const auto *cubic = command.get_if<Command::Cubic>()) {
            word("C");
            point(cubic->control1);
            point(cubic->control2);
            point(cubic->to);
        } else if (command.get_if<Command::Close>()) {
            word("Z");
        } else {
            word("?");
        }
    }
    return out;
}

// The pointer refers into shapes and must not outlive it. Check for null where the path may be
// absent.
inline const vellum::ShapePath *path_named(const vellum::Shapes &shapes, std::string_view name) {
    for (const auto &path : shapes.paths) {
        if (path.name == name) {
            return &path;
        }
    }
    return nullptr;
}

// The outline of the named path, or a note saying why there is none.
inline std::string outline(const std::expected<vellum::Shapes, vellum::Error> &shapes,
                           std::string_view path) {
    // The result is a string of its own, so a test may pass a temporary straight from assemble.
    if (!shapes) {
        return "error: " + vellum::to_string(shapes.error());
    }
    const auto *found = path_named(*shapes, path);
    return found ? outline(*shapes, found->commands) : std::string("no path");
}

inline quadrel::vector::Vector position(const vellum::Shapes &shapes, std::string_view point) {
    auto found = shapes.points.find(point);
    return found == shapes.points.end() ? quadrel::vector::Vector{NAN, NAN} : found->second;
}

// Generated point names in the order they were added.
inline std::vector<std::string> generated_names(const vellum::Shapes &shapes) {
    std::vector<std::string> names;
    for (const auto &[name, rule] : shapes.generated) {
        names.push_back(name);
    }
    return names;
}

} // namespace vellum_test

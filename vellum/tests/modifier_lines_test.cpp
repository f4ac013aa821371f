/*
 * Checks how one modifier line is turned into a Modifier, and which message comes back when it
 * cannot be. The helpers parsed and message build the same small maps, call parse_modifier for a
 * path called arm and return either the parsed value or the text of the error. Two tables then
 * cover accepted and refused lines, and the last tests look at the keyword step and at the error
 * texts on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vellum/modifier_error.hpp>
#include <vellum/modifier_lines.hpp>

namespace {

using vellum::modifiers::Axis;
using vellum::modifiers::Modifier;
using vellum::modifiers::parse_modifier;
using vellum::values::Operator;
using vellum::values::Value;

// Insertion order sets the indexes that the expected values use: hip is 0, hub 1 and hand_mirror 2
// among the points, n is 0 and gap 1 among the parameters. New entries belong at the end, or the
// tables have to change.
struct Maps {
    vellum::NameMap<quadrel::vector::Vector> points;
    vellum::NameMap<float> parameters;
    Maps() {
        points.insert({"hip", {10, 0}});
        points.insert({"hub", {0, 0}});
        points.insert({"hand_mirror", {1, 1}});
        parameters.insert({"n", 2.0f});
        parameters.insert({"gap", 5.0f});
    }
};

std::string message(std::string_view line) {
    Maps maps;
    auto parsed = parse_modifier(line, maps.points, maps.parameters, "arm");
    return parsed ? std::string("<ok>") : vellum::to_string(parsed.error());
}

Modifier parsed(std::string_view line) {
    Maps maps;
    auto result = parse_modifier(line, maps.points, maps.parameters, "arm");
    // The streamed part is evaluated only when the expectation fails, so error() is not called on
    // a result that holds a value.
    EXPECT_TRUE(result) << line << ": " << vellum::to_string(result.error());
    // The fallback lets the remaining cases run after a failure. It equals the expected value for
    // "smooth", but by then the failure is already recorded.
    return result ? *result : Modifier{Modifier::Smooth{}};
}

Value num(float v) {
    return Value::number(v);
}

TEST(ModifierLines, EveryKeywordReadsItsFields) {
    struct Case {
        const char *line;
        Modifier expected;
    };
    // Optional parts show their defaults here: a bare subdivide gets a count of 1, and mirror and
    // array around leave the point or angle empty. Points and parameters become indexes, while a
    // bracketed expression is read as one value. The region stays a name: leaf is in neither map
    // and still parses, so its lookup comes after parsing. Runs of spaces count as one separator.
    const std::vector<Case> cases{
        {"mirror x", {Modifier::Mirror{Axis::X, std::nullopt}}},
        {"mirror y about hip", {Modifier::Mirror{Axis::Y, 0}}},
        {"mirror x about hand_mirror", {Modifier::Mirror{Axis::X, 2}}},
        {"array 4 step 10 0", {Modifier::Array{num(4), num(10), num(0)}}},
        {"array 6 around hub", {Modifier::ArrayAround{num(6), 1, std::nullopt}}},
        {"array 6 around hub 30", {Modifier::ArrayAround{num(6), 1, num(30)}}},
        {"array (mul 2 n) step gap 0",
         {Modifier::Array{Value::operation(Operator::Mul, num(2), Value::parameter(0)), Value::parameter(1),
                          num(0)}}},
        {"subdivide", {Modifier::Subdivide{num(1)}}},
        {"subdivide 2", {Modifier::Subdivide{num(2)}}},
        {"smooth", {Modifier::Smooth{}}},
        {"scatter 20 seed 7 within leaf spacing 3", {Modifier::Scatter{num(20), num(7), "leaf", num(3)}}},
        {"jitter 2 seed 1", {Modifier::Jitter{num(2), num(1)}}},
        {"jitter   (add n 1)   seed  gap",
         {Modifier::Jitter{Value::operation(Operator::Add, Value::parameter(0), num(1)),
                           Value::parameter(1)}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parsed(c.line), c.expected) << c.line;
    }
}

TEST(ModifierLines, EveryFaultHasItsText) {
    struct Case {
        const char *line;
        const char *message;
    };
    // A wrong, absent or extra word makes the whole line an invalid modifier. A value absent at
    // the end of the line is an invalid value expression instead, and unknown points and
    // parameters have texts of their own without the common prefix. The quoted line is rebuilt
    // from its tokens with single spaces, so "jitter 3  sed (add a b)" comes back as "jitter 3 sed
    // ( add a b )".
    const std::vector<Case> cases{
        {"", "failed to parse shapes: invalid modifier ''"},
        {"twist 3", "failed to parse shapes: invalid modifier 'twist 3'"},
        {"Mirror x", "failed to parse shapes: invalid modifier 'Mirror x'"},
        {"mirror z", "failed to parse shapes: invalid modifier 'mirror z'"},
        {"mirror xy", "failed to parse shapes: invalid modifier 'mirror xy'"},
        {"mirror", "failed to parse shapes: invalid modifier 'mirror'"},
        {"mirror x about", "failed to parse shapes: invalid modifier 'mirror x about'"},
        {"mirror x near hip", "failed to parse shapes: invalid modifier 'mirror x near hip'"},
        {"mirror x about nowhere", "unknown point 'nowhere' referenced in 'arm'"},
        {"array 6 around hub 30 40", "failed to parse shapes: invalid modifier 'array 6 around hub 30 40'"},
        {"array 4", "failed to parse shapes: invalid modifier 'array 4'"},
        {"array 4 steps 10 0", "failed to parse shapes: invalid modifier 'array 4 steps 10 0'"},
        {"array 4 around", "failed to parse shapes: invalid modifier 'array 4 around'"},
        {"array 4 around nowhere", "unknown point 'nowhere' referenced in 'arm'"},
        {"array 4 step 10", "failed to parse shapes: invalid value expression 'array 4 step 10'"},
        {"array width step 1 1", "unknown parameter 'width' referenced in 'arm'"},
        {"subdivide 2 3", "failed to parse shapes: invalid modifier 'subdivide 2 3'"},
        {"smooth 1", "failed to parse shapes: invalid modifier 'smooth 1'"},
        {"jitter 2", "failed to parse shapes: invalid modifier 'jitter 2'"},
        {"jitter 3  sed (add a b)", "failed to parse shapes: invalid modifier 'jitter 3 sed ( add a b )'"},
        {"jitter 2 seed", "failed to parse shapes: invalid value expression 'jitter 2 seed'"},
        {"jitter 2 seed 1 more", "failed to parse shapes: invalid modifier 'jitter 2 seed 1 more'"},
        {"scatter 5 seed 1 inside blob spacing 0",
         "failed to parse shapes: invalid modifier 'scatter 5 seed 1 inside blob spacing 0'"},
        {"scatter 5 seed 1 within", "failed to parse shapes: invalid modifier 'scatter 5 seed 1 within'"},
        {"scatter 5 seed 1 within blob",
         "failed to parse shapes: invalid modifier 'scatter 5 seed 1 within blob'"},
        {"scatter 5 seed 1 within blob gap 0",
         "failed to parse shapes: invalid modifier 'scatter 5 seed 1 within blob gap 0'"},
        {"scatter  5 seed 1 within blob spacing", "failed to parse shapes: invalid value expression "
                                                  "'scatter 5 seed 1 within blob spacing'"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(message(c.line), c.message) << c.line;
    }
}

TEST(ModifierLines, KeywordAdvancesOnlyOnTheExactWord) {
    const std::vector<std::string> tokens{"jitter", "2", "seed", "1"};
    std::size_t index = 2;
    // A match at index 2 moves it to 3. The token there is "1", so the second call fails, quotes
    // the whole line and leaves the index where it was.
    EXPECT_TRUE(vellum::modifiers::keyword(tokens, index, "seed"));
    EXPECT_EQ(index, 3u);
    auto wrong = vellum::modifiers::keyword(tokens, index, "seed");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(vellum::to_string(wrong.error()), "failed to parse shapes: invalid modifier 'jitter 2 seed 1'");
    EXPECT_EQ(index, 3u);
    index = 4;
    // Index 4 equals the number of tokens. A line that ends too early must give an error here and
    // not a read past the vector.
    EXPECT_FALSE(vellum::modifiers::keyword(tokens, index, "seed"));
}

TEST(ModifierLines, ErrorTexts) {
    using E = vellum::modifiers::ModifierError;
    // The plain to_string gives the bare text. to_error wraps it in the general error, which adds
    // "failed to parse shapes: ", as the last expectation shows.
    EXPECT_EQ(to_string(E{E::Invalid{"mirror z"}}), "invalid modifier 'mirror z'");
    EXPECT_EQ(to_string(E{E::Count{"arm"}}), "modifier 'arm' needs a count of at least one");
    EXPECT_EQ(to_string(E{E::Seed{"arm"}}), "a seed in 'arm' must be a whole number from 0 to 16777216");
    EXPECT_EQ(to_string(E{E::Negative{"arm"}}), "a spacing or amount in 'arm' must not be negative");
    EXPECT_EQ(to_string(E{E::CountAbove{"arm", 16}}), "modifier 'arm' needs a count of at most 16");
    EXPECT_EQ(vellum::to_string(vellum::modifiers::to_error(E{E::Count{"arm"}})),
              "failed to parse shapes: modifier 'arm' needs a count of at least one");
}

} // namespace

/*
 * Checks the value expressions used for widths, opacities and fractions: parsing, evaluation,
 * error texts and nesting limits. Text goes through read, which yields a Value that refers to
 * parameters by position, and resolve then computes a float from a list of parameter values. The
 * last test uses such values to place derived points on a line between two others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <vellum/expressions.hpp>

#include "assembly_helpers.hpp"

namespace {

using vellum::values::Value;

// Insertion order fixes the positions: w is 0 and h is 1. Value lists handed to resolve must
// follow it. The floats stored here matter only as defaults, since resolve takes its numbers from
// the list.
vellum::NameMap<float> parameters() {
    vellum::NameMap<float> map;
    map.insert_or_assign("w", 3.0f);
    map.insert_or_assign("h", 5.0f);
    return map;
}

// The name 'arm' stands for the item that owns the expression and appears only in messages about
// unknown parameters.
std::expected<Value, vellum::Error> read(std::string_view text) {
    return vellum::parse::expression(text, parameters(), "arm");
}

TEST(AssemblyValues, ExpressionsEvaluateUnderParameterValues) {
    struct Case {
        const char *text;
        float expected;
    };
    const std::vector<float> values{3.0f, 5.0f};
    // Operators come first and take two operands, so no parentheses are needed to tell where one
    // ends. Division by zero, including 0 / 0 and -0, yields 0 rather than infinity. min and max
    // pass over a nan operand and return the other one. The words for infinity and nan are read in
    // any of the letter cases used here.
    for (const Case &c : std::vector<Case>{
             {"( add w 2 )", 5.0f},
             {"(add w 2)", 5.0f},
             {"add w 2", 5.0f},
             {"((add (w) 2))", 5.0f},
             {"mul (add w 1) 3", 12.0f},
             {"sub h w", 2.0f},
             {"min w nan", 3.0f},
             {"max nan h", 5.0f},
             {"min w h", 3.0f},
             {"div 1 0", 0.0f},
             {"div 0 0", 0.0f},
             {"div w -0", 0.0f},
             {"div h 2", 2.5f},
             {"pow 2 0.5", std::pow(2.0f, 0.5f)},
             {"pow 0 0", 1.0f},
             {"1e-3", 0.001f},
             {".5", 0.5f},
             {"-2", -2.0f},
             {"+7", 7.0f},
             {"INF", INFINITY},
         }) {
        auto value = read(c.text);
        ASSERT_TRUE(value) << c.text << ": " << vellum_test::message(value);
        EXPECT_EQ(value->resolve(values), c.expected) << c.text;
    }
    // nan never equals itself, so these two results cannot go in the table above.
    auto nan = read("NaN");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(nan->resolve(values)));
    auto negative_pow = read("pow -2 0.5");
    ASSERT_TRUE(negative_pow);
    EXPECT_TRUE(std::isnan(negative_pow->resolve(values)));
}

TEST(AssemblyValues, ParenthesesOnlyGroup) {
    auto bare = read("add w 2");
    for (const char *text : {"(add w 2)", "( add w 2 )", "((add (w) (2)))"}) {
        auto grouped = read(text);
        ASSERT_TRUE(grouped) << text;
        // Compares the parsed values themselves, not their results, so parentheses must leave no
        // trace in the structure.
        EXPECT_EQ(*grouped, *bare) << text;
    }
    EXPECT_EQ(*read("w"), Value::parameter(0));
    EXPECT_EQ(*read("h"), Value::parameter(1));
}

TEST(AssemblyValues, MalformedExpressionsNameTheirText) {
    struct Case {
        const char *text;
        const char *message;
    };
    // Text that is neither an operator nor a number is looked up as a parameter, which is why
    // '0x10', '1,5' and a lone ')' are reported as unknown parameters. Wrong operand counts and
    // unclosed parentheses are reported as invalid expressions.
    for (const Case &c : std::vector<Case>{
             {"add w", "failed to parse shapes: invalid value expression 'add w'"},
             {"(add w 2", "failed to parse shapes: invalid value expression '( add w 2'"},
             {"2 3", "failed to parse shapes: invalid value expression '2 3'"},
             {"w)", "failed to parse shapes: invalid value expression 'w)'"},
             {"", "failed to parse shapes: invalid value expression ''"},
             {"x", "unknown parameter 'x' referenced in 'arm'"},
             {")", "unknown parameter ')' referenced in 'arm'"},
             {"1,5", "unknown parameter '1,5' referenced in 'arm'"},
             {"0x10", "unknown parameter '0x10' referenced in 'arm'"},
             {"add w (mul h", "failed to parse shapes: invalid value expression 'add w ( mul h'"},
         }) {
        EXPECT_EQ(vellum_test::message(read(c.text)), c.message) << c.text;
    }
}

TEST(AssemblyValues, TakeValueConsumesOneExpressionAndLeavesTheRest) {
    auto tokens = vellum::parse::split_tokens("mul (add w 1) 3 parallel 2");
    std::size_t index = 0;
    auto value = vellum::parse::take_value(tokens, index, parameters(), "m");
    ASSERT_TRUE(value);
    // The expression covers seven tokens: mul, (, add, w, 1, ) and 3. The index ends on the first
    // token after it, so a caller can go on reading from there.
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(tokens[index], "parallel");
}

TEST(AssemblyValues, DeepNestingIsRefusedNotOverflowed) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "(";
    }
    deep += "1";
    for (int i = 0; i < 100000; ++i) {
        deep += ")";
    }
    // Deep parentheses and deep operator chains are separate ways to nest, and both must give an
    // error instead of exhausting the stack.
    EXPECT_FALSE(read(deep));
    std::string chain;
    for (int i = 0; i < 100000; ++i) {
        chain += "add 1 ";
    }
    chain += "1";
    EXPECT_FALSE(read(chain));
    std::string within;
    // Sets a floor for the limit: 200 nested adds must still work, and they sum to 200 * 1 + 0.
    for (int i = 0; i < 200; ++i) {
        within += "add 1 ";
    }
    within += "0";
    auto ok = read(within);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->resolve({}), 200.0f);
}

TEST(AssemblyValues, MissingParameterValuesCountAsZeroAndConstancyIsStructural) {
    auto value = read("add h 1");
    ASSERT_TRUE(value);
    // h is at position 1 and the list holds one value, so h reads as 0 and the sum is 1.
    EXPECT_EQ(value->resolve(std::vector<float>{3.0f}), 1.0f);
    EXPECT_EQ(value->resolve({}), 1.0f);
    EXPECT_TRUE(read("mul 2 (add 1 3)")->is_constant());
    // Any parameter in the expression makes it non-constant, even when a factor of 0 would cancel
    // it.
    EXPECT_FALSE(read("mul 0 w")->is_constant());
    EXPECT_FALSE(read("w")->is_constant());
}

TEST(AssemblyValues, DerivedPointPlacement) {
    using quadrel::vector::Vector;
    using vellum::values::Derivation;
    // Points 2 and 3 coincide, to give a segment without a direction.
    const std::vector<Vector> line{{0, 0}, {10, 0}, {4, 4}, {4, 4}};
    const auto derivation = [](float t, float p, float q, std::size_t from, std::size_t to) {
        return Derivation{Value::number(t), Value::number(p), Value::number(q), from, to};
    };
    EXPECT_EQ(derivation(0.5f, 0, 0, 0, 1).place(line, {}), (Vector{5, 0}));
    EXPECT_EQ(derivation(0.5f, 0, 2, 0, 1).place(line, {}), (Vector{5, 2}));
    // Half of 10 plus 1 along is 6. With the ends swapped, the start is 10 and the direction
    // points left, so the next check gives 10 - 5 - 1 = 4.
    EXPECT_EQ(derivation(0.5f, 1, 0, 0, 1).place(line, {}), (Vector{6, 0}));
    EXPECT_EQ(derivation(0.5f, 1, 0, 1, 0).place(line, {}), (Vector{4, 0}));
    // A segment of zero length has no direction, so the offsets 3 and -7 are dropped and the point
    // stays at (4, 4).
    EXPECT_EQ(derivation(0.25f, 3, -7, 2, 3).place(line, {}), (Vector{4, 4}));
    // A missing point stands for the origin.
    EXPECT_EQ(derivation(0.5f, 0, 0, 9, 1).place(line, {}), (Vector{5, 0}));
    // The fraction may read a parameter.
    Derivation by_parameter{Value::parameter(0), Value::number(0), Value::number(0), 0, 1};
    EXPECT_EQ(by_parameter.place(line, std::vector<float>{0.3f}), (Vector{std::fma(0.3f, 10.0f, 0.0f), 0}));
}

} // namespace

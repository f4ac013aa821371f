/*
 * Maps operators to words and back through one table, and gives the operation node of a value tree
 * its deep copy and comparison. The operands are owned through unique_ptr, so copying or comparing
 * an operation recurses through the whole tree below it.
 */
#include <vellum/values.hpp>

#include <array>
#include <string>
#include <utility>

namespace vellum::values {

namespace {

constexpr std::array<std::pair<std::string_view, Operator>, 7> operator_words{{
    {"add", Operator::Add},
    {"sub", Operator::Sub},
    {"mul", Operator::Mul},
    {"div", Operator::Div},
    {"min", Operator::Min},
    {"max", Operator::Max},
    {"pow", Operator::Pow},
}};

} // namespace

std::expected<Operator, UnknownVariant> operator_from_word(std::string_view text) {
    for (const auto &[w, op] : operator_words) {
        if (w == text) {
            return op;
        }
    }
    return std::unexpected(UnknownVariant{"operator", std::string(text)});
}

std::string_view word(Operator op) {
    for (const auto &[w, o] : operator_words) {
        if (o == op) {
            return w;
        }
    }
    // Reached only for an operator value that is missing from the table.
    return {};
}

Value::Operation::Operation(Operator op, Value left, Value right)
    : op(op), left(std::make_unique<Value>(std::move(left))),
      right(std::make_unique<Value>(std::move(right))) {}

namespace {

// A moved-from operation holds no operands; its copy holds none either.
std::unique_ptr<Value> copy_of(const std::unique_ptr<Value> &operand) {
    return operand ? std::make_unique<Value>(*operand) : nullptr;
}

bool same(const std::unique_ptr<Value> &a, const std::unique_ptr<Value> &b) {
    // Two null operands are equal and a null differs from a value; the pointers are compared only
    // when at least one is null.
    return a && b ? *a == *b : a == b;
}

} // namespace

Value::Operation::Operation(const Operation &other)
    : op(other.op), left(copy_of(other.left)), right(copy_of(other.right)) {}

Value::Operation &Value::Operation::operator=(const Operation &other) {
    // The copy is finished before this object changes, so a throwing allocation leaves it as it
    // was.
    if (this != &other) {
        Operation copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value::Operation::~Operation() = default;

bool Value::Operation::operator==(const Operation &other) const {
    return op == other.op && same(left, other.left) && same(right, other.right);
}

} // namespace vellum::values

#pragma once
// Parameter-dependent numbers: prefix expressions over the document's parameters, held as trees.
#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <string_view>
#include <variant>

#include <quadrel/vector.hpp>

#include <vellum/keywords.hpp>

namespace vellum::values {

enum class Operator { Add, Sub, Mul, Div, Min, Max, Pow };

// The operator of an exact three-letter word ("add", "sub", "mul", "div", "min", "max", "pow"), else
// an `UnknownVariant` of kind "operator".
std::expected<Operator, UnknownVariant> operator_from_word(std::string_view word);
std::string_view word(Operator op);

// An immutable expression tree. Copies copy the whole tree. Copying, comparing and destroying recurse
// over the tree, so whatever builds trees from text bounds their depth.
class Value {
public:
    struct Number {
        float value = 0.0f;
        bool operator==(const Number &) const = default;
    };
    // An index into the document's parameters.
    struct Parameter {
        std::size_t index = 0;
        bool operator==(const Parameter &) const = default;
    };
    struct Operation {
        Operator op;
        std::unique_ptr<Value> left;
        std::unique_ptr<Value> right;

        Operation(Operator op, Value left, Value right);
        Operation(const Operation &other);
        Operation &operator=(const Operation &other);
        Operation(Operation &&) noexcept = default;
        Operation &operator=(Operation &&) noexcept = default;
        ~Operation();
        bool operator==(const Operation &other) const;
    };
    using Kind = std::variant<Number, Parameter, Operation>;

    Value() : kind_(Number{}) {}
    explicit Value(Kind kind) : kind_(std::move(kind)) {}

    static Value number(float value) { return Value(Number{value}); }
    static Value parameter(std::size_t index) { return Value(Parameter{index}); }
    static Value operation(Operator op, Value left, Value right) {
        return Value(Operation(op, std::move(left), std::move(right)));
    }

    const Kind &kind() const { return kind_; }
    template <class V> const V *get_if() const { return std::get_if<V>(&kind_); }

    // The value under the given parameter values (by parameter index); a parameter past the list is
    // 0, "div" by zero is 0, "min" and "max" ignore a NaN operand. Never fails, never allocates.
    float resolve(std::span<const float> parameters) const;
    // True when the tree names no parameter.
    bool is_constant() const;

    bool operator==(const Value &) const = default;

private:
    Kind kind_;
};

// The rule of a point placed relative to the segment between two earlier points.
struct Derivation {
    Value fraction;   // along the segment, 0 at `from`, 1 at `to`
    Value parallel;   // distance along the segment's direction
    Value orthogonal; // distance across it, a quarter turn from the direction
    std::size_t from = 0;
    std::size_t to = 0;

    // A + t·d + p·u + q·(−u.y, u.x) with d = B − A and u its unit direction (none for a zero-length
    // segment); a point index past the list stands for (0, 0).
    quadrel::vector::Vector place(std::span<const quadrel::vector::Vector> points,
                                  std::span<const float> parameters) const;

    bool operator==(const Derivation &) const = default;
};

} // namespace vellum::values

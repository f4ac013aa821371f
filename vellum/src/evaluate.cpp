// Evaluation of value trees and the placement of derived points, per frame: no allocation.
#include <vellum/values.hpp>

#include <cmath>

namespace vellum::values {

namespace {

// Applies one operator to two already resolved operands. The return after the switch is reached
// only for a value outside the listed operators, which then counts as 0.
float apply(Operator op, float a, float b) {
    switch (op) {
    case Operator::Add:
        return a + b;
    case Operator::Sub:
        return a - b;
    case Operator::Mul:
        return a * b;
    case Operator::Div:
        // A zero divisor gives 0 rather than infinity or NaN, so 5 / 0 resolves to 0. Negative
        // zero compares equal to zero and takes the same branch.
        return b == 0.0f ? 0.0f : a / b;
    case Operator::Min:
        // If one operand is NaN, fmin and fmax return the other operand.
        return std::fmin(a, b);
    case Operator::Max:
        return std::fmax(a, b);
    case Operator::Pow:
        return std::pow(a, b);
    }
    return 0.0f;
}

} // namespace

float Value::resolve(std::span<const float> parameters) const {
    if (const auto *number = get_if<Number>()) {
        return number->value;
    }
    if (const auto *parameter = get_if<Parameter>()) {
        // An index beyond the supplied parameters resolves to 0 instead of reading past the span.
        return parameter->index < parameters.size() ? parameters[parameter->index] : 0.0f;
    }
    // Reached by elimination: std::get throws if the variant ever holds a further kind that is not
    // tested above.
    const auto &operation = std::get<Operation>(kind_);
    float left = operation.left->resolve(parameters);
    float right = operation.right->resolve(parameters);
    return apply(operation.op, left, right);
}

// Looks at the shape of the tree and not at its arithmetic, so a parameter multiplied by 0 still
// makes the tree non-constant.
bool Value::is_constant() const {
    if (get_if<Parameter>()) {
        return false;
    }
    if (const auto *operation = get_if<Operation>()) {
        return operation->left->is_constant() && operation->right->is_constant();
    }
    return true;
}

// Starts at a, moves t of the way to b, then p along the unit direction and q at right angles to
// it. With a = (0,0), b = (10,0), t = 0.5, p = 1 and q = 2 the result is (6,2).
quadrel::vector::Vector Derivation::place(std::span<const quadrel::vector::Vector> points,
                                          std::span<const float> parameters) const {
    using quadrel::vector::Vector;
    Vector a = from < points.size() ? points[from] : Vector{};
    Vector b = to < points.size() ? points[to] : Vector{};
    float t = fraction.resolve(parameters);
    float p = parallel.resolve(parameters);
    float q = orthogonal.resolve(parameters);
    Vector d = b - a;
    float length = std::hypot(d.x, d.y);
    // Coinciding base points have no direction, and dividing by their zero length must be avoided.
    Vector u = length == 0.0f ? Vector{} : d / length;
    float x = std::fma(-q, u.y, std::fma(p, u.x, std::fma(t, d.x, a.x)));
    float y = std::fma(q, u.x, std::fma(p, u.y, std::fma(t, d.y, a.y)));
    return {x, y};
}

} // namespace vellum::values

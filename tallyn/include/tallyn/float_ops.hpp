#pragma once
// Exponential, logarithmic and trigonometric functions of 32- and 64-bit floats,
// each the standard function of the same precision.
#include <cmath>
#include <concepts>
#include <utility>

namespace tallyn {

template <class T>
concept Float = std::same_as<T, float> || std::same_as<T, double>;

template <Float T> T exp(T x) { return std::exp(x); }
template <Float T> T exp2(T x) { return std::exp2(x); }
template <Float T> T ln(T x) { return std::log(x); }
template <Float T> T log2(T x) { return std::log2(x); }
template <Float T> T powf(T x, T exponent) { return std::pow(x, exponent); }
// The sine and the cosine of one angle, sine first.
template <Float T> std::pair<T, T> sin_cos(T x) { return {std::sin(x), std::cos(x)}; }
template <Float T> T tan(T x) { return std::tan(x); }
template <Float T> T acos(T x) { return std::acos(x); }
template <Float T> T asin(T x) { return std::asin(x); }
template <Float T> T atan(T x) { return std::atan(x); }
// self is the y operand, the argument the x operand.
template <Float T> T atan2(T y, T x) { return std::atan2(y, x); }

} // namespace tallyn

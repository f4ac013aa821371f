#pragma once
// Scalar traits the generic code relies on: zero and one, the inverse.
// A type opts in by specialising the trait struct.

namespace tallyn {

// Zero<T>::zero() and Zero<T>::is_zero(value).
template <class T> struct Zero;

// One<T>::one(), the identity.
template <class T> struct One;

// Inv<T>::inv(value).
template <class T> struct Inv;

template <class T>
concept HasZero = requires(const T& value) {
    { Zero<T>::zero() };
    { Zero<T>::is_zero(value) };
};

template <class T>
concept HasOne = requires { { One<T>::one() }; };

template <class T>
concept HasInv = requires(const T& value) { { Inv<T>::inv(value) }; };

template <class T> constexpr T zero() { return Zero<T>::zero(); }
template <class T> constexpr bool is_zero(const T& value) { return Zero<T>::is_zero(value); }
template <class T> constexpr T one() { return One<T>::one(); }
template <HasInv T> constexpr T inv(const T& value) { return Inv<T>::inv(value); }

} // namespace tallyn

#pragma once
// A value that one user at a time borrows through a scoped guard: the guard hands out a plain
// reference, and whoever receives that reference has no way back to the cell, so a nested borrow
// cannot be written. A debug assertion catches one that slips through; nothing stops the program.
#include <cassert>
#include <utility>

namespace zoomfray::fx {

template <class T> class Exclusive {
public:
    class Guard {
    public:
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard() { cell_->taken_ = false; }

        T &operator*() const { return cell_->value_; }
        T *operator->() const { return &cell_->value_; }

    private:
        friend class Exclusive;
        explicit Guard(const Exclusive *cell) : cell_(cell) {}
        const Exclusive *cell_;
    };

    Exclusive() = default;
    explicit Exclusive(T value) : value_(std::move(value)) {}
    // A copy starts unborrowed.
    Exclusive(const Exclusive &other) : value_(other.value_) {}
    Exclusive &operator=(const Exclusive &other) {
        value_ = other.value_;
        return *this;
    }

    // Borrows the value until the guard goes. Drawing borrows from const entry points: the value is
    // scratch state, not part of what the owner means.
    [[nodiscard]] Guard borrow() const {
        assert(!taken_ && "borrowed twice");
        taken_ = true;
        return Guard(this);
    }
    bool borrowed() const { return taken_; }

private:
    mutable T value_{};
    mutable bool taken_ = false;
};

} // namespace zoomfray::fx

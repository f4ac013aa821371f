#pragma once
// Whole-value snapshots of a document with a current position and a mark on the saved one.
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace keepsake::history {

// Ends the program: a snapshot index fell outside the queue.
[[noreturn]] void out_of_bounds();

template <typename T> class History {
public:
    // One snapshot, current and saved.
    History(T value, std::size_t limit) : saved_(0), limit_(limit) { snapshots_.push_back(std::move(value)); }

    // Drops the redo entries, appends the value as the new current snapshot and keeps at most `limit`.
    void checkpoint(T value) {
        snapshots_.erase(snapshots_.begin() + static_cast<std::ptrdiff_t>(current_ + 1), snapshots_.end());
        if (saved_ && *saved_ > current_) {
            saved_.reset(); // the saved state was a redo entry and can no longer be reached
        }
        snapshots_.push_back(std::move(value));
        ++current_;
        if (limit_ != 0) {
            while (snapshots_.size() > limit_) {
                snapshots_.pop_front();
                --current_;
                if (saved_) {
                    saved_ = *saved_ == 0 ? std::nullopt : std::optional<std::size_t>(*saved_ - 1);
                }
            }
        }
    }

    std::optional<T> undo() {
        if (current_ == 0) {
            return std::nullopt;
        }
        --current_;
        return at(current_);
    }

    std::optional<T> redo() {
        if (current_ + 1 >= snapshots_.size()) {
            return std::nullopt;
        }
        ++current_;
        return at(current_);
    }

    // Only the value remains, current and saved.
    void reset(T value) {
        snapshots_.clear();
        snapshots_.push_back(std::move(value));
        current_ = 0;
        saved_ = 0;
    }

    // The saved mark moves to the current snapshot (after the document was written).
    void mark_saved() { saved_ = current_; }

    const std::optional<std::size_t> &saved() const { return saved_; }
    std::size_t current() const { return current_; }
    std::size_t size() const { return snapshots_.size(); }
    std::size_t limit() const { return limit_; }
    const T &at(std::size_t index) const {
        if (index >= snapshots_.size()) {
            out_of_bounds();
        }
        return snapshots_[index];
    }

private:
    std::optional<std::size_t> saved_;
    std::deque<T> snapshots_;
    std::size_t current_ = 0;
    std::size_t limit_ = 0;
};

} // namespace keepsake::history

/*
 * Packs rectangles into a fixed area by tracking its skyline, a list of segments ordered by x that
 * each hold the first free y below which nothing more is placed. Adding a rectangle tries it at
 * the left end of each segment, takes the best position and raises the skyline there. Space
 * trapped under a raised segment is not used again.
 */
#include <pictor/text/atlas.hpp>

#include <algorithm>

namespace pictor::text::atlas {

Atlas::Atlas(std::size_t width, std::size_t height) : width_(width), height_(height) {
    nodes_.push_back(Node{0, 0, width});
}

std::optional<std::size_t> Atlas::fit(std::size_t index, std::size_t width, std::size_t height) const {
    const Node &first = nodes_[index];
    // Testing first.x first keeps the unsigned subtraction from wrapping.
    if (first.x > width_ || width > width_ - first.x) {
        return std::nullopt;
    }
    std::size_t y = first.y;
    std::size_t remaining = width;
    for (std::size_t j = index; j < nodes_.size(); ++j) {
        // The rectangle rests on the highest segment it spans. Over segments at 10 and 25 it
        // starts at y = 25.
        y = std::max(y, nodes_[j].y);
        if (y > height_ || height > height_ - y) {
            return std::nullopt;
        }
        if (remaining <= nodes_[j].width) {
            return y;
        }
        remaining -= nodes_[j].width;
    }
    return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> Atlas::add_rect(std::size_t width, std::size_t height) {
    std::optional<std::size_t> best;
    std::size_t best_x = 0;
    std::size_t best_y = 0;
    std::size_t best_h = height_;
    std::size_t best_w = width_;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const std::optional<std::size_t> y = fit(i, width, height);
        if (!y) {
            continue;
        }
        const std::size_t top = *y + height;
        // The lowest resulting top wins, and a tie goes to the narrower segment, which leaves wide
        // ones for wide rectangles.
        if (top < best_h || (top == best_h && nodes_[i].width < best_w)) {
            best_h = top;
            best_w = nodes_[i].width;
            best = i;
            best_x = nodes_[i].x;
            best_y = *y;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    const std::size_t i = *best;
    // The new segment shares its x with the one it lands on, so the following segments overlap it
    // until the loop below trims them. A width of 30 placed on a segment from 0 to 100 leaves 30
    // to 100.
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(i), Node{best_x, best_y + height, width});
    for (std::size_t j = i + 1; j < nodes_.size();) {
        const Node &previous = nodes_[j - 1];
        const std::size_t end = previous.x + previous.width;
        Node &node = nodes_[j];
        if (node.x >= end) {
            break;
        }
        const std::size_t overlap = end - node.x;
        if (overlap >= node.width) {
            // Erasing moves the next segment into place j, so j must not advance.
            nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(j));
            continue;
        }
        node.x += overlap;
        node.width -= overlap;
        break;
    }
    // Joins neighbours of equal height, staying at j after a merge so that a run of three folds
    // into one.
    for (std::size_t j = 0; j + 1 < nodes_.size();) {
        if (nodes_[j].y == nodes_[j + 1].y) {
            nodes_[j].width += nodes_[j + 1].width;
            nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(j + 1));
        } else {
            ++j;
        }
    }
    return std::pair{best_x, best_y};
}

} // namespace pictor::text::atlas

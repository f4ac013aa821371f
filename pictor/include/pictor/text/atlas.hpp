#pragma once
// A skyline bottom-left packer for glyph slots.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace pictor::text::atlas {

// One skyline segment; y is the height already used above its columns.
struct Node {
    std::size_t x = 0;
    std::size_t y = 0;
    std::size_t width = 0;
    friend bool operator==(const Node &, const Node &) = default;
};

class Atlas {
public:
    Atlas(std::size_t width, std::size_t height);

    // The top-left corner of a free width × height slot, or none when it does not fit.
    std::optional<std::pair<std::size_t, std::size_t>> add_rect(std::size_t width, std::size_t height);

    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    const std::vector<Node> &nodes() const { return nodes_; }

private:
    std::optional<std::size_t> fit(std::size_t index, std::size_t width, std::size_t height) const;

    std::size_t width_;
    std::size_t height_;
    // Left to right, covering the width without gaps.
    std::vector<Node> nodes_;
};

} // namespace pictor::text::atlas

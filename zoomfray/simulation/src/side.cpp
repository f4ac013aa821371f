/*
 * Gives the lower-case word for a side.
 */
#include <zoomfray/side.hpp>

namespace zoomfray::side {

std::string_view word(Side side) {
    return side == Side::Left ? "left" : "right";
}

} // namespace zoomfray::side

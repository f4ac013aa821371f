#pragma once
// Growth of the vertex lists that expansions write into.
#include <cstddef>
#include <vector>

#include <pictor/renderer/renderer.hpp>

namespace pictor::path::cache {

// Moves the list into room for at least `room` vertices. A frame's vertex list runs to megabytes:
// room that large is asked for in huge pages where the system offers them, so that the first frame
// faults in a few pages rather than thousands and every frame's writes miss the TLB less.
void grow_vertices(std::vector<renderer::Vertex> &list, std::size_t room);

// Room for extra more vertices, growing geometrically so that many small requests stay linear.
inline void ensure_room(std::vector<renderer::Vertex> &list, std::size_t extra) {
    if (list.capacity() - list.size() < extra) [[unlikely]] {
        const std::size_t wanted = list.size() + extra;
        grow_vertices(list, wanted > 2 * list.capacity() ? wanted : 2 * list.capacity());
    }
}

} // namespace pictor::path::cache

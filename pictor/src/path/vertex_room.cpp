#include "vertex_room.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pictor::path::cache {

namespace {

constexpr std::size_t huge_page = std::size_t(2) << 20;
// Below this the list grows as any vector does.
constexpr std::size_t huge_room = std::size_t(4) << 20;

// Asks for huge pages over the whole huge pages inside [begin, end), before anything touches them.
void advise_huge_pages([[maybe_unused]] const void *begin, [[maybe_unused]] const void *end) {
#if defined(__linux__)
    const auto first = (reinterpret_cast<std::uintptr_t>(begin) + huge_page - 1) & ~(huge_page - 1);
    const auto last = reinterpret_cast<std::uintptr_t>(end) & ~(huge_page - 1);
    if (last > first) {
        // Only advice: where it is refused the pages are ordinary ones.
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

} // namespace

void grow_vertices(std::vector<renderer::Vertex> &list, std::size_t room) {
    if (room <= list.capacity()) {
        return;
    }
    if (room * sizeof(renderer::Vertex) < huge_room) {
        list.reserve(room);
        return;
    }
    // Reserved empty and advised before the vertices are copied in, so that the copy faults the
    // huge pages in.
    std::vector<renderer::Vertex> bigger;
    bigger.reserve(room);
    advise_huge_pages(bigger.data(), bigger.data() + room);
    bigger.insert(bigger.end(), list.begin(), list.end());
    list.swap(bigger);
}

} // namespace pictor::path::cache

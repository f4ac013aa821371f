// The shared board of taken frames: one anonymous shared mapping, lock-free atomics in it.
#include <zoomfray/demo/frame_claims.hpp>

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/mman.h>

#include <fmt/format.h>

namespace zoomfray::demo::capture {

std::expected<FrameClaims, std::string> FrameClaims::create(std::size_t workers) {
    if (workers < 1 || workers > most_workers) {
        return std::unexpected(
            fmt::format("{} render workers: at most {} can share frames", workers, most_workers));
    }
    void *memory = ::mmap(nullptr, sizeof(Board), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return std::unexpected(
            fmt::format("sharing frames among render workers failed: {}", std::strerror(errno)));
    }
    Board *board = new (memory) Board;
    for (std::atomic<std::uint32_t> &claimed : board->claimed) {
        claimed.store(none);
    }
    return FrameClaims(board);
}

FrameClaims::FrameClaims(FrameClaims &&other) noexcept : board_(other.board_) {
    other.board_ = nullptr;
}

FrameClaims::~FrameClaims() {
    if (board_ != nullptr) {
        board_->~Board();
        ::munmap(board_, sizeof(Board));
    }
}

bool FrameClaims::claim(std::uint32_t index, std::uint32_t frame) {
    std::uint32_t next = board_->next.load();
    if (next != frame) {
        return false; // taken already: every frame before `next` is
    }
    // Said before it is taken, so that a worker that dies holding the frame is seen to have held it.
    const std::uint32_t before = board_->claimed[index].exchange(frame);
    if (board_->next.compare_exchange_strong(next, frame + 1)) {
        return true;
    }
    board_->claimed[index].store(before);
    return false;
}

std::uint32_t FrameClaims::claimed(std::uint32_t index) const {
    return board_->claimed[index].load();
}

std::uint32_t FrameClaims::next() const {
    return board_->next.load();
}

} // namespace zoomfray::demo::capture

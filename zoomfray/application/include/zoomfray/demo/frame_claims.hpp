#pragma once
// The frames render workers take, on a board in memory that the forked workers share: each worker
// reaches every frame in order, and the first to reach one that no worker has taken draws it, so a
// worker that is ahead (its frames were cheaper, or its processor freer) draws more of them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <string>

namespace zoomfray::demo::capture {

class FrameClaims {
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t most_workers = 64;

    // A board for `workers` workers (1 to 64), mapped so that processes forked after it share it.
    static std::expected<FrameClaims, std::string> create(std::size_t workers);

    FrameClaims(FrameClaims &&other) noexcept;
    FrameClaims &operator=(FrameClaims &&) = delete;
    FrameClaims(const FrameClaims &) = delete;
    ~FrameClaims();

    // Worker `index` reaching `frame` (every worker reaches frames 0, 1, 2, … one after another):
    // whether it takes it. No frame is taken twice, and every frame a worker reaches is taken.
    bool claim(std::uint32_t index, std::uint32_t frame);
    // The last frame worker `index` took or was about to take (none before any).
    std::uint32_t claimed(std::uint32_t index) const;
    // The first frame no worker has taken.
    std::uint32_t next() const;

private:
    struct Board {
        std::atomic<std::uint32_t> next{0};
        std::atomic<std::uint32_t> claimed[most_workers];
    };
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "the board is shared between processes");
    explicit FrameClaims(Board *board) : board_(board) {}

    Board *board_;
};

} // namespace zoomfray::demo::capture

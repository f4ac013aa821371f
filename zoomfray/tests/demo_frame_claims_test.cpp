// The board of frames the render workers take: the first worker to reach a frame takes it, in one
// process and across forked ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <zoomfray/demo/frame_claims.hpp>

namespace {

using zoomfray::demo::capture::FrameClaims;

TEST(FrameClaims, TheFirstWorkerToReachAFrameTakesItAndEachRemembersWhatItHolds) {
    auto claims = FrameClaims::create(3);
    ASSERT_TRUE(claims);
    struct Step {
        std::uint32_t worker;
        std::uint32_t frame;
        bool taken;
    };
    // Worker 0 runs ahead, worker 2 takes frame 2 and then lags; every worker reaches every frame.
    const Step steps[] = {{0, 0, true},  {1, 0, false}, {0, 1, true},  {2, 0, false}, {1, 1, false},
                          {1, 2, true},  {2, 1, false}, {2, 2, false}, {0, 2, false}, {0, 3, true},
                          {2, 3, false}, {2, 4, true},  {1, 3, false}, {1, 4, false}, {1, 5, true}};
    // Only the first claim on a frame succeeds: worker 1 takes frame 2, so worker 2 and worker 0
    // are both refused there afterwards.
    for (const Step &s : steps) {
        EXPECT_EQ(claims->claim(s.worker, s.frame), s.taken) << s.worker << " at " << s.frame;
    }
    // Frames 0 to 5 are taken, so the next free one is 6. `claimed` gives a worker's latest frame:
    // worker 0 took 0, 1 and 3 and reports 3.
    EXPECT_EQ(claims->next(), 6u);
    EXPECT_EQ(claims->claimed(0), 3u);
    EXPECT_EQ(claims->claimed(1), 5u);
    EXPECT_EQ(claims->claimed(2), 4u);

    auto idle = FrameClaims::create(2);
    ASSERT_TRUE(idle);
    // A worker that has taken nothing reports `none`, which keeps it apart from one holding frame
    // 0.
    EXPECT_EQ(idle->claimed(1), FrameClaims::none);
    EXPECT_FALSE(FrameClaims::create(0));
    EXPECT_FALSE(FrameClaims::create(65));
}

TEST(FrameClaims, ForkedWorkersTakeEveryFrameOnce) {
    constexpr std::uint32_t workers = 4;
    constexpr std::uint32_t frames = 20000;
    // The board is made before the forks, so that the children claim on the same one the parent
    // inspects at the end.
    auto claims = FrameClaims::create(workers);
    ASSERT_TRUE(claims);
    std::vector<pid_t> children;
    std::vector<int> reads;
    for (std::uint32_t w = 0; w < workers; ++w) {
        // Each worker has its own pipe, so the parent knows who took a frame. The parent closes
        // the write end before the next fork; otherwise a later child would hold it open and delay
        // the end of file.
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through `_exit`, so it never runs the rest of the test or the
        // framework's exit work.
        if (pid == 0) {
            ::close(pipe_ends[0]);
            for (std::uint32_t frame = 0; frame < frames; ++frame) {
                if (claims->claim(w, frame) &&
                    ::write(pipe_ends[1], &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) {
                    ::_exit(2);
                }
            }
            ::_exit(0);
        }
        ::close(pipe_ends[1]);
        children.push_back(pid);
        reads.push_back(pipe_ends[0]);
    }
    std::vector<int> taken(frames, 0);
    for (std::uint32_t w = 0; w < workers; ++w) {
        std::uint32_t frame = 0;
        // Starting from `none` lets a worker that won no frame pass the comparison with `claimed`
        // too.
        std::uint32_t last = FrameClaims::none;
        while (::read(reads[w], &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame)) {
            ASSERT_LT(frame, frames);
            ++taken[frame];
            last = frame;
        }
        ::close(reads[w]);
        int status = 0;
        ASSERT_EQ(::waitpid(children[w], &status, 0), children[w]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(claims->claimed(w), last);
    }
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        // A count of 0 would be a lost frame, and 2 one taken by two workers.
        ASSERT_EQ(taken[frame], 1) << "frame " << frame;
    }
    EXPECT_EQ(claims->next(), frames);
}

} // namespace

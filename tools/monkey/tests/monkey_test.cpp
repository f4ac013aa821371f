// Failures planted through the seams are reported with their step and end the run with status 1; a
// replay to that step reports the same; the seed decides the run.
#include <monkey/monkey.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <testkit/services.hpp>
#include <zoomfray/shell/shell.hpp>

#if defined(__SANITIZE_ADDRESS__)
#include <unistd.h>
#endif

namespace {

struct Report {
    int status = -1;
    std::string text;
};

Report play(std::uint64_t seed, std::uint64_t steps, const monkey::Seams &seams = {}) {
    Report report;
    const auto status = monkey::run(
        {.seed = seed, .steps = steps, .every = 0}, [&](std::string_view piece) { report.text += piece; },
        seams);
    EXPECT_TRUE(status.has_value()) << (status ? "" : status.error());
    report.status = status.value_or(-1);
    return report;
}

std::vector<std::string> failure_lines(const std::string &text) {
    std::vector<std::string> lines;
    const std::regex failure("failure [^\n]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), failure); it != std::sregex_iterator();
         ++it) {
        lines.push_back(it->str());
    }
    return lines;
}

std::string hash_of(const std::string &text) {
    std::smatch found;
    return std::regex_search(text, found, std::regex("\nhash ([0-9a-f]{16})\n$")) ? found[1].str() : "";
}

// A NaN planted in the level run's character in step 400 of a run that has none there of its own.
monkey::Seams nan_in_a_run(std::uint64_t at) {
    return {.after_update = [at](zoomfray::shell::Shell &shell, std::uint64_t step) {
        if (step == at) {
            shell.start_level(0);
            ASSERT_TRUE(shell.run.has_value());
            shell.run->characters.at(0).state.movement.movement.velocity.x = std::nanf("");
        }
    }};
}

TEST(MonkeyFailures, APlantedNaNIsReportedInItsStepAndTheReplayToItReportsTheSame) {
    const Report report = play(7, 600, nan_in_a_run(400));
    EXPECT_EQ(report.status, 1);
    const std::vector<std::string> expected{
        "failure step=400 seed=7 not finite: run character 0 velocity.x = nan on LevelPlay"};
    EXPECT_EQ(failure_lines(report.text), expected);
    EXPECT_NE(report.text.find("\nfailures 1\n"), std::string::npos) << report.text;

    // The run goes on after the failure, from a fresh shell; stopping at the failure's step replays it.
    const Report replay = play(7, 400, nan_in_a_run(400));
    EXPECT_EQ(replay.status, 1);
    EXPECT_EQ(failure_lines(replay.text), expected);

    const Report clean = play(7, 600);
    EXPECT_EQ(clean.status, 0);
    EXPECT_TRUE(failure_lines(clean.text).empty()) << clean.text;
    EXPECT_NE(clean.text.find("\nfailures 0\n"), std::string::npos);
}

TEST(MonkeyFailures, AnEditorThatNeverLetsGoIsAScreenTheShellCannotLeave) {
    // An editor service that stays in editing mode and never asks to be left: no Escape, Back, Pause or
    // Confirm gets the shell off the Editor screen.
    const monkey::Seams seams{.after_update = [](zoomfray::shell::Shell &shell, std::uint64_t step) {
        if (step == 1) {
            shell.open_editor(
                std::make_unique<testkit::RecordingEditor>(std::make_shared<testkit::EditorLog>()));
        }
    }};
    const Report report = play(3, monkey::stuck_steps + 61, seams);
    EXPECT_EQ(report.status, 1);
    const std::vector<std::string> expected{
        "failure step=108001 seed=3 screen Editor unchanged for 108000 steps while Back, Pause and Confirm "
        "were pressed"};
    EXPECT_EQ(failure_lines(report.text), expected);
    // Every step from the first to the failure was on the Editor screen.
    std::smatch editor;
    ASSERT_TRUE(std::regex_search(report.text, editor, std::regex("\nscreen Editor steps=([0-9]+)\n")));
    EXPECT_GE(std::stoull(editor[1].str()), monkey::stuck_steps);
}

TEST(MonkeyRuns, TheSeedDecidesTheRun) {
    const Report first = play(11, 3000);
    const Report again = play(11, 3000);
    const Report other = play(12, 3000);
    EXPECT_EQ(first.text, again.text);
    ASSERT_EQ(hash_of(first.text).size(), 16u) << first.text;
    EXPECT_NE(hash_of(first.text), hash_of(other.text));
}

#if defined(__SANITIZE_ADDRESS__)
// A heap overflow in step 50: the sanitizer's report is followed by the failure line of that step, and
// the process ends with status 1. (The line goes to standard output, moved onto standard error here for
// the death test to read.)
TEST(MonkeySanitizerDeathTest, AReportEndsTheRunWithTheFailureLineOfItsStep) {
    const monkey::Seams seams{.after_update = [](zoomfray::shell::Shell &, std::uint64_t step) {
        if (step == 50) {
            std::vector<int> *values = new std::vector<int>(4);
            volatile int *data = values->data();
            data[4] = 1;
            delete values;
        }
    }};
    EXPECT_EXIT(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            play(5, 100, seams);
        },
        testing::ExitedWithCode(1),
        "heap-buffer-overflow(.|\n)*failure step=50 seed=5 sanitizer report \\(above\\)");
}
#endif

} // namespace

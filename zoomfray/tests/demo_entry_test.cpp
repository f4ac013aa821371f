// Runs the zoomfray executable on the command-line roads that need nothing else.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <testkit/paths.hpp>
#include <zoomfray/demo/options.hpp>

namespace {

// What one run of the program left behind. The status starts at -1, which no normal exit can
// report, so a run that never started or was killed by a signal can't be mistaken for an ordinary
// failure.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file in binary, so line ends are compared as written. A file that can't be
// opened gives an empty string, the same as an empty file.
std::string read_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the program directly (no shell) with its output in files, in the working directory `cwd`
// (this one when empty) with the `extra` environment entries ("NAME=VALUE") added.
Outcome run(const std::vector<std::string> &args, const std::filesystem::path &cwd = {},
            const std::vector<std::string> &extra = {}) {
    const auto dir = testkit::scratch_dir("demo_entry");
    const std::string program = (testkit::build_dir() / "zoomfray" / "zoomfray").string();
    const std::string out = (dir / "out").string();
    const std::string err = (dir / "err").string();

    // The pointers borrow from `program` and `args`, which both outlive the spawn. With
    // {"--demo-list"} the array is the program path, "--demo-list" and the closing null that marks
    // its end.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &arg : args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 go to files and not pipes, so the child can't block on output that is
    // read only after it ends. Truncating drops what an earlier run left in the same place.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string directory = cwd.string();
    if (!directory.empty()) {
        // The change of directory happens in the child alone, so the test process keeps its own.
        // It comes after the two opens, and file actions run in the order they were added.
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    }
    // The child gets this process's entries followed by the extra ones. Only pointers are
    // gathered, and `extra` must stay alive until the spawn returns.
    std::vector<char *> env;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        env.push_back(*entry);
    }
    for (const std::string &entry : extra) {
        env.push_back(const_cast<char *>(entry.c_str()));
    }
    env.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome result;
    // `posix_spawn` returns an error number. `ADD_FAILURE` records the failure without leaving the
    // function, so the untouched outcome with status -1 is handed back.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    int status = 0;
    // The wait has to come before the files are read: only once the child has ended is its output
    // complete.
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
}

TEST(Entry, HelpPrintsTheUsageTextAndSucceeds) {
    for (const char *flag : {"--help", "-h"}) {
        // The unknown flag stands after the help flag and must not be reached, and the world file
        // before it must not open a game.
        const Outcome r = run({"level.world", flag, "--bogus"});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.out, zoomfray::demo::options::USAGE) << flag;
        EXPECT_EQ(r.err, "") << flag;
    }
}

TEST(Entry, ABadCommandLinePrintsOneErrorLineAndFails) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--bogus", "--help"}, "Error: unknown option --bogus; see --help\n"},
        {{"--capture-demo"}, "Error: --capture-demo needs a value\n"},
        {{"--demo-seed", "7"}, "Error: --demo-seed needs --capture-demo <DIR>\n"},
        {{"--capture-demo", "d", "--demo-size", "1281x720"},
         "Error: --demo-size: expected WIDTHxHEIGHT with even sides up to 7680, got \"1281x720\"\n"},
    };
    for (const Case &c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(Entry, TheCaptureNamesItsDirectoryPrintably) {
    // Without assets the director fails before the directory is made.
    const auto empty = testkit::scratch_dir("demo_entry_printable");
    // The name holds a line feed and an escape character. The message must show both as visible
    // text, \n and \x1b.
    const Outcome r = run({"--capture-menu-tour", "d\n\x1b[2Je"}, empty);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("Error: demo capture into d\\n\\x1b[2Je: loading levels from assets/levels failed: "))
        << r.err;
    // The first line feed is also the last character, so the error is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(empty));
}

TEST(Entry, TheDemoListNamesTheLoadedFightersAndTheArenas) {
    // The program finds its assets relative to the working directory, so the list is run from the
    // source tree.
    const Outcome r = run({"--demo-list"}, testkit::source_dir());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "fighters: gummet, darkelf, quillo, numbrix, sylvane, zephrine, dorianvale, hoodwren, blitz, "
              "bulwark, strider, wisp, pip, gearkin\n"
              "arenas:\n"
              "  Meadow Stage  (1-meadow-stage)\n"
              "  Twin Isles  (2-twin-isles)\n"
              "  Ruin Layers  (3-ruin-layers)\n"
              "  Spire Tower  (4-spire-tower)\n"
              "  Gale Deck  (5-gale-deck)\n"
              "  Planetoid  (6-planetoid)\n");
}

TEST(Entry, TheDemoListFailsWhereTheCaptureWould) {
    // One loadable fighter: every other fighter's failure is reported, then the list's error.
    const auto gallery = testkit::scratch_dir("demo_entry_gallery");
    // A link left by an earlier run is removed first, because creating a symlink over an existing
    // name throws.
    std::filesystem::remove_all(gallery / "gummet");
    std::filesystem::create_directory_symlink(
        testkit::source_dir() / "pose-gallery" / "characters" / "gummet", gallery / "gummet");
    const Outcome lonely =
        run({"--demo-list"}, testkit::source_dir(), {"POSE_GALLERY_DIR=" + gallery.string()});
    EXPECT_EQ(lonely.status, 1);
    EXPECT_EQ(lonely.out, "");
    EXPECT_TRUE(lonely.err.ends_with("\nError: fewer than two fighters could be loaded\n")) << lonely.err;
    // The full list has 14 fighters. With only one loadable, 13 failures are reported, and the
    // closing error makes 14 lines.
    EXPECT_EQ(std::count(lonely.err.begin(), lonely.err.end(), '\n'), 14) << lonely.err;

    // Levels but no arenas; then no levels either.
    const auto empty = testkit::scratch_dir("demo_entry_no_arenas");
    // An empty levels directory is enough to pass the level step, so the run gets as far as the
    // missing arenas.
    std::filesystem::create_directories(empty / "assets" / "levels");
    const Outcome no_arenas = run({"--demo-list"}, empty);
    EXPECT_EQ(no_arenas.status, 1);
    EXPECT_EQ(no_arenas.out, "");
    EXPECT_EQ(no_arenas.err, "Error: no arenas found in assets/arenas\n");
    // With the whole tree gone the levels fail first, which shows that they are loaded before the
    // arenas.
    std::filesystem::remove_all(empty / "assets");
    const Outcome no_levels = run({"--demo-list"}, empty);
    EXPECT_EQ(no_levels.status, 1);
    EXPECT_TRUE(no_levels.err.starts_with("Error: loading levels from assets/levels failed: "))
        << no_levels.err;
    EXPECT_EQ(no_levels.err.find('\n'), no_levels.err.size() - 1) << no_levels.err;
}

TEST(Entry, AFailedWriteOfTheUsageTextIsAnError) {
    const std::string program = (testkit::build_dir() / "zoomfray" / "zoomfray").string();
    char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>("--help"), nullptr};
    const auto dir = testkit::scratch_dir("demo_entry_full");
    const std::string err = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Writes to /dev/full fail with "no space left" although opening it succeeds. `run` always
    // sends standard output to a regular file, so this test spawns the program itself.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code has a meaning only after a normal exit, so a death by signal stops the test
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(read_file(err).starts_with("Error: writing the usage text failed: ")) << read_file(err);
}

} // namespace

// The shell-drive grammar and the driver's step lines, devices and pointer presses.
#include <shelldrive/drive.hpp>
#include <shelldrive/frames.hpp>
#include <shelldrive/script.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <filesystem>

#include <fmt/format.h>
#include <testkit/paths.hpp>
#include <zoomfray/fx/fx.hpp>
#include <zoomfray/shell/load_fighters.hpp>
#include <zoomfray/shell/lobby/lobby.hpp>
#include <zoomfray/shell/screen_list.hpp>

namespace {

namespace control = zoomfray::shell::lobby::control;
using shelldrive::Command;
using shelldrive::Pointer;
using shelldrive::SetDevice;
using shelldrive::Steps;
using zoomfray::input::Action;
using zoomfray::ui::nav::MenuAction;
using zoomfray::ui::nav::MenuNav;

// Gives the action's bit in the mask a script line carries, counted by the enumerator's value. The
// shift runs in unsigned and is then cut to 16 bits, so an action numbered 16 or higher would turn
// into an empty mask.
constexpr std::uint16_t bit(Action action) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(action));
}

TEST(ShellDriveScript, ReadsEveryCommand) {
    // The lines also mix in what must leave no trace in the commands: a line holding just a
    // comment, a comment after the fields, and a CRLF ending.
    const auto parsed = shelldrive::parse("# from the title\n"
                                          "30 -\n"
                                          "1 nav:Up+Down   # both\n"
                                          "12 Right+Jump\r\n"
                                          "dev arrows Confirm\n"
                                          "dev pad3 CpuAdd+NextCategory+PreviousCategory Pause\n"
                                          "dev letters - -\n"
                                          "move 640 360.5\n"
                                          "press -10 1e3\n");
    ASSERT_TRUE(parsed) << parsed.error().message;
    // A plain action list fills the second field of Steps and a nav: list fills the third, while
    // "-" leaves both empty. Device numbers run arrows 0, letters 1, then the pads from 2, so pad3
    // is 2 + 3 = 5.
    const std::vector<Command> expected{
        Steps{30, 0, {}},
        Steps{1, 0, MenuNav::of({MenuAction::Up, MenuAction::Down})},
        Steps{12, static_cast<std::uint16_t>(bit(Action::Right) | bit(Action::Jump)), {}},
        SetDevice{0, control::confirm, 0},
        SetDevice{5, control::cpu_add | control::next_category | control::previous_category,
                  bit(Action::Pause)},
        SetDevice{1, 0, 0},
        Pointer{false, {640.0f, 360.5f}},
        Pointer{true, {-10.0f, 1000.0f}},
    };
    EXPECT_EQ(parsed->commands, expected);
    // 30 + 1 + 12 = 43: the dev, move and press lines take no steps of their own.
    EXPECT_EQ(parsed->total_steps, 43u);
}

TEST(ShellDriveScript, EveryLobbyControlHasItsBit) {
    // Fourteen names give fourteen bits, 0 to 11 plus 14 and 15, which is 0xCFFF. Two names
    // sharing a bit would leave a gap in the mask and fail the comparison.
    const auto all = shelldrive::parse_controls("Left+Right+Up+Down+Confirm+CpuLevel+CpuPrevious+Back+Leave+"
                                                "CpuNext+CpuRemove+CpuAdd+NextCategory+PreviousCategory");
    ASSERT_TRUE(all) << all.error();
    EXPECT_EQ(*all, 0xCFFF); // bits 12 and 13 join only, and no device holds them
    EXPECT_EQ(shelldrive::control_named("Leave"), control::leave);
    // The lookup is case-sensitive, so a lower-case name finds nothing.
    EXPECT_EQ(shelldrive::control_named("leave"), std::nullopt);
}

TEST(ShellDriveScript, BadLinesNameTheLineAndTheReason) {
    struct Case {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"0 -", "line 1: step count '0' is not a number from 1 to 100000"},
        {"x -", "line 1: step count 'x' is not a number from 1 to 100000"},
        {"\n5", "line 2: missing actions"},
        {"5 Left Right", "line 1: unexpected field 'Right' after the actions"},
        {"5 nav:",
         "line 1: expected menu actions Up, Down, Left, Right, Confirm, Back or Pause joined by '+', "
         "got ''"},
        {"5 nav:Up+Jump",
         "line 1: expected menu actions Up, Down, Left, Right, Confirm, Back or Pause joined by "
         "'+', got 'Up+Jump'"},
        {"5 Hop", "line 1: unknown action 'Hop'"},
        {"dev", "line 1: expected dev DEVICE CONTROLS [ACTIONS]"},
        {"dev arrows", "line 1: expected dev DEVICE CONTROLS [ACTIONS]"},
        {"dev arrows - - -", "line 1: expected dev DEVICE CONTROLS [ACTIONS]"},
        {"dev pad4 -", "line 1: unknown device 'pad4': expected arrows, letters, pad0, pad1, pad2 or pad3"},
        {"dev arrows Start", "line 1: unknown lobby control 'Start'"},
        {"dev arrows Left+", "line 1: empty control name in 'Left+'"},
        {"dev arrows Up+Up", "line 1: lobby control Up is named twice"},
        {"dev arrows - Jump+", "line 1: empty action name in 'Jump+'"},
        {"move 1", "line 1: expected move X Y"},
        {"press 1 2 3", "line 1: expected press X Y"},
        {"move 1 nan", "line 1: pixel coordinate 'nan' is not a finite number"},
        {"press 1e40 0", "line 1: pixel coordinate '1e40' is not a finite number"},
        {"move 1,5 0", "line 1: pixel coordinate '1,5' is not a finite number"},
        {"dev \x1b[2J -",
         "line 1: unknown device '\\x1b[2J': expected arrows, letters, pad0, pad1, pad2 or pad3"},
    };
    for (const Case &c : cases) {
        const auto parsed = shelldrive::parse(c.text);
        // This has to be an ASSERT, because the next line reads an error that exists only when the
        // parse failed.
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error().message, c.message) << c.text;
    }
}

TEST(ShellDriveScript, TheWholeScriptRunsAtMostAMillionSteps) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += "100000 -\ndev arrows -\n";
    }
    ASSERT_TRUE(shelldrive::parse(text));
    const auto over = shelldrive::parse(text + "1 nav:Back\n");
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, "line 21: the script runs past 1000000 steps");
}

TEST(ShellDriveScript, AnUnreadableScriptNamesThePath) {
    // The path holds a real newline, which the message must show as the two characters \n to stay
    // on one line. Only the start of the message is compared, since the reason that follows comes
    // from the system.
    const auto missing = shelldrive::read("no/such\n.txt");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message.starts_with("reading no/such\\n.txt failed: "))
        << missing.error().message;
}

// Cut and mutated scripts either parse or name a line; the parse never throws or crashes.
TEST(ShellDriveScriptFuzz, TruncatedAndMutatedScriptsNeverFailSilently) {
    const std::string text = "30 -\n1 nav:Confirm+Back\ndev pad0 CpuAdd+Leave Punch+Kick\nmove 12.5 -3\n"
                             "press 640 360\n20 Right+Jump # run\n";
    // The fixed seed repeats the same mutations on each run, so the round printed by a failure is
    // enough to reproduce it.
    std::mt19937 random(7);
    // The bound is inclusive, so the cuts run from the empty script to the whole text.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const auto parsed = shelldrive::parse(std::string_view(text).substr(0, cut));
        if (!parsed) {
            EXPECT_TRUE(parsed.error().message.starts_with("line ")) << cut;
        }
    }
    for (int round = 0; round < 2000; ++round) {
        std::string mutated = text;
        for (int k = 0; k < 4; ++k) {
            // Any byte value can be written, including a newline or a NUL, and two of the four
            // writes may land on the same place. The right side of the assignment is evaluated
            // first, so the byte is drawn before the position; swapping the draws would change
            // each round.
            mutated[random() % mutated.size()] = static_cast<char>(random() % 256);
        }
        const auto parsed = shelldrive::parse(mutated);
        if (!parsed) {
            EXPECT_TRUE(parsed.error().message.starts_with("line ")) << round;
        } else {
            // A mutated digit can raise a step count, so a script that still parses must also keep
            // to the total limit.
            EXPECT_LE(parsed->total_steps, 1'000'000u);
        }
    }
}

// A shell of roster fighters without documents, over recording neighbours.
struct Driven {
    // Both raw pointers look into objects that the shell owns, so they are valid only while the
    // shell lives.
    testkit::RecordingAudio *audio = nullptr;
    testkit::RecordingEffects *effects = nullptr;
    std::unique_ptr<zoomfray::shell::Shell> shell;

    Driven() {
        std::vector<zoomfray::shell::Fighter> fighters;
        for (std::size_t i = 0; i < 3; ++i) {
            fighters.push_back(
                zoomfray::shell::Fighter::create(zoomfray::roster::ROSTER[i], vellum::Shapes{}));
        }
        auto a = std::make_unique<testkit::RecordingAudio>();
        auto e = std::make_unique<testkit::RecordingEffects>();
        // The addresses are taken before the moves below, because the two unique_ptrs are empty
        // afterwards.
        audio = a.get();
        effects = e.get();
        shell = std::make_unique<zoomfray::shell::Shell>(std::move(fighters), zoomfray::campaign::Campaign{},
                                                         std::nullopt, std::move(a), std::move(e),
                                                         zoomfray::editor::EditorFactory{});
    }

    // Parses the text, drives the shell through it at 1280 by 720 and returns the log pieces
    // joined in order. The shell keeps its state between calls. The checks are EXPECT because the
    // ASSERT macros cannot be used in a function that returns a value.
    std::string run(std::string_view text) {
        const auto script = shelldrive::parse(text);
        EXPECT_TRUE(script) << script.error().message;
        std::string log;
        const auto driven = shelldrive::drive(*shell, {*audio, effects}, *script, {1280.0f, 720.0f},
                                              [&](std::string_view piece) { log += piece; });
        EXPECT_TRUE(driven) << driven.error();
        return log;
    }
};

TEST(ShellDrive, QuietStepsPrintNothingAndTheEndShowsTheSettings) {
    Driven d;
    // The number on a line counts the steps already run: step 0 is the state before any input, and
    // the Down press is the sixth step after five idle ones, so its change shows at step 6. The
    // three idle steps after it print nothing, and the end line shows 5 + 1 + 3 = 9.
    EXPECT_EQ(d.run("5 -\n1 nav:Down\n3 -\n"),
              "step 0 screen=Title cursor=0 cues=- toast=-\n"
              "step 6 screen=Title cursor=1 cues=0:0 toast=-\n"
              "end step 9 screen=Title volume=0.80 effects=High fullscreen=no debug=no fighter=" +
                  d.shell->fighters[d.shell->fighter].id + "\n");
    EXPECT_TRUE(d.effects->updates.empty()); // dropped after every step
    EXPECT_TRUE(d.audio->updates.empty());
}

TEST(ShellDrive, TheSixDevicesArePolledInOrderWithTheFightersBitOrder) {
    Driven d;
    // The devices are set out of order, pad3 before letters, to show that polling follows the
    // device number and not the script. The single step makes the shell poll them.
    d.run("dev pad3 CpuAdd Pause\ndev letters Confirm+Back Restart+Left\n1 -\n");
    const auto &devices = d.shell->devices;
    ASSERT_EQ(devices.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(devices[i].device, shelldrive::device_of(i)) << i;
    }
    // Pins the last slot to a named device, since the loop above would still pass if device_of
    // gave a wrong order.
    EXPECT_EQ(devices[5].device, zoomfray::versus::device::Device::gamepad(3));
    EXPECT_EQ(devices[5].controls, control::cpu_add);
    EXPECT_EQ(devices[5].actions, 1u << 13); // pause travels in bit 13 of a fighter's mask
    EXPECT_EQ(devices[1].controls, control::confirm | control::back);
    // Restart is bit 12 and Left bit 0. The masks are written as literals rather than through
    // bit(), so the order the fighters read is checked independently of the enumerators.
    EXPECT_EQ(devices[1].actions, (1u << 12) | 1u);
    // A device that the script never sets is still polled, with nothing held; the OR is zero only
    // if both masks are.
    EXPECT_EQ(devices[0].actions | devices[0].controls, 0u);
}

TEST(ShellDrive, APressHighlightsARowAndConfirmsItInTheNextStep) {
    Driven d;
    // The row comes from the layout code itself, so the press still hits its centre if the menu is
    // laid out differently.
    const zoomfray::ui::layout::Rect row =
        zoomfray::ui::layout::list_row(zoomfray::shell::Screen::Title, {1280.0f, 720.0f}, 5); // Credits
    const std::string press = fmt::format("press {} {}\n", row.x + row.w / 2, row.y + row.h / 2);
    // A press outside every row does nothing; on a row it highlights it at once (cue 0) and the next
    // step confirms it (cue 1). A press after the last step is never confirmed.
    EXPECT_EQ(d.run("press 2 2\n1 -\n" + press + "2 -\n" + press),
              "step 0 screen=Title cursor=0 cues=- toast=-\n"
              "step 2 screen=Credits cursor=0 cues=0:0,1:0 toast=-\n"
              "end step 3 screen=Credits volume=0.80 effects=High fullscreen=no debug=no fighter=" +
                  d.shell->fighters[d.shell->fighter].id + "\n");
}

TEST(ShellDrive, ARequestGetsItsOwnLine) {
    Driven d;
    // The screen and cursor are set directly so that the script starts on the Fullscreen row
    // without walking through the menus.
    d.shell->go_to(zoomfray::shell::Screen::Settings);
    d.shell->menu_cursor = 2;
    // Left on Fullscreen changes nothing the menu shows; confirm plays cue 1.
    const std::string log = d.run("1 nav:Left\n1 nav:Confirm\n");
    // Step 1 has a request line but no state line, since neither the cursor nor the cues changed.
    // In step 2 the cue brings a state line, which comes before the request, and confirming asks
    // for the opposite of step 1.
    EXPECT_NE(log.find("\nstep 1 request=Fullscreen\nstep 2 screen=Settings cursor=2 cues=1:0 toast=-\n"
                       "step 2 request=Windowed\nend "),
              std::string::npos)
        << log;
}

// The committed versus script from the repository root: the match begins in the StageSelect step, so
// the first VersusPlay frame is the intro at clock 0, ink everywhere; every frame logs its line.
TEST(ShellDriveFrames, TheFirstVersusFrameIsTheIntroAtClockZero) {
    // The arenas are read from the working directory when the match starts.
    struct InSourceDir {
        // The initializer runs before the constructor body, so the old directory is saved before
        // it is left. The destructor restores it even when an ASSERT returns early, which keeps
        // later tests in the same process unaffected.
        std::filesystem::path previous = std::filesystem::current_path();
        InSourceDir() { std::filesystem::current_path(testkit::source_dir()); }
        ~InSourceDir() { std::filesystem::current_path(previous); }
    } in_source_dir;
    // This relative path resolves only because the working directory was changed above.
    auto script = shelldrive::read("tools/shell-drive/scripts/versus-frames.txt");
    ASSERT_TRUE(script) << script.error().message;
    EXPECT_EQ(script->total_steps, 600u);
    std::vector<zoomfray::shell::Fighter> fighters;
    for (std::size_t i = 0; i < 2; ++i) {
        fighters.push_back(zoomfray::shell::Fighter::create(zoomfray::roster::ROSTER[i], vellum::Shapes{}));
    }
    auto audio = std::make_unique<testkit::RecordingAudio>();
    // Has to come before the shell is built, because audio is null once it has been moved. The
    // effects entry is null because this shell runs the real Fx instead of a recorder.
    shelldrive::Recorders recorders{*audio, nullptr};
    zoomfray::shell::Shell shell(std::move(fighters), zoomfray::campaign::Campaign{}, std::nullopt,
                                 std::move(audio), std::make_unique<zoomfray::fx::Fx>(),
                                 zoomfray::editor::EditorFactory{});
    ASSERT_FALSE(shell.arenas.empty());

    auto writer =
        shelldrive::FrameWriter::create(testkit::scratch_dir("shell_drive_first_frame"), {320, 180});
    ASSERT_TRUE(writer) << writer.error();
    std::optional<std::uint64_t> first;
    std::size_t ink = 0;
    std::size_t pixels = 0;
    std::string log;
    const auto driven = shelldrive::drive(
        shell, recorders, *script, {1280.0f, 720.0f}, [&](std::string_view piece) { log += piece; },
        [&](std::uint64_t step) -> std::expected<std::string, std::string> {
            // Once first is set, or before the match is on screen, the callback returns empty
            // text, so a single frame is drawn and written in the whole run.
            if (first || shell.screen != zoomfray::shell::Screen::VersusPlay) {
                return std::string();
            }
            first = step;
            EXPECT_TRUE(shell.versus && shell.versus->intro);
            EXPECT_FLOAT_EQ(shell.versus->intro->clock, 0.0f);
            auto image = writer->draw(shell);
            if (!image) {
                return std::unexpected(image.error());
            }
            // Four bytes make a pixel, and i + 3 keeps the reads inside the last whole one. A
            // pixel counts as ink when its red, green and blue are each within 2 of 20, 18 and 36;
            // alpha is not looked at.
            for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4) {
                const auto &p = image->rgba;
                ink +=
                    std::abs(p[i] - 20) <= 2 && std::abs(p[i + 1] - 18) <= 2 && std::abs(p[i + 2] - 36) <= 2
                        ? 1
                        : 0;
                ++pixels;
            }
            return writer->write(shell, step);
        });
    ASSERT_TRUE(driven) << driven.error();
    ASSERT_TRUE(first);
    EXPECT_LE(*first, 120u);
    // 320 * 180 = 57600 pixels, which also shows that exactly one frame was counted.
    EXPECT_EQ(pixels, 320u * 180u);
    EXPECT_EQ(ink, pixels);
    // The step is padded to six digits, so step 45 would read "frame 000045".
    EXPECT_NE(log.find(fmt::format("\nframe {:06} screen=VersusPlay\n", *first)), std::string::npos) << log;
    // The run goes on to the script's last step after the captured frame, and the match is still
    // on screen.
    EXPECT_NE(log.find("\nend step 600 screen=VersusPlay "), std::string::npos) << log;
}

} // namespace

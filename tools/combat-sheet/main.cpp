// combat-sheet OUT.png: every fighter at rest and running with its trail ghosts at 64, 160 and
// 256 px/s, the six enemy kinds idle, in their tell, hurt and down, shots, syringes, dosage glows
// and the debug overlay.
// combat-sheet --enemy KIND STATE [--back] OUT.png: one enemy on a 256 × 256 white square.
#include <span>
#include <string_view>

#include <fmt/format.h>
#include <keepsake/printable.hpp>

#include <combat_sheet/sheet.hpp>

namespace {

constexpr std::string_view usage =
    "Usage: combat-sheet OUT.png\n"
    "       combat-sheet --enemy KIND STATE [--back] OUT.png\n"
    "KIND: Walker, Hopper, Flyer, Turret, Shield, Boss; STATE: Idle, Windup, Hurt, Down\n";

int fail(std::string_view message) {
    fmt::print(stderr, "Error: {}\n", keepsake::printable(message));
    return 1;
}

int write(const std::expected<testkit::Pixels, std::string> &pixels, const char *out) {
    if (!pixels) {
        return fail(pixels.error());
    }
    if (auto written = testkit::write_png(*pixels, out); !written) {
        return fail(written.error());
    }
    fmt::print("{}\n", keepsake::printable(out));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::span<char *const> args(argv, static_cast<std::size_t>(argc));
    const bool enemy = args.size() >= 2 && std::string_view(args[1]) == "--enemy";
    const bool back = enemy && args.size() == 6 && std::string_view(args[4]) == "--back";
    if (enemy ? !(args.size() == 5 || back)
              : args.size() != 2 || std::string_view(args[1]).starts_with("-")) {
        fmt::print(stderr, "{}", usage);
        return 2;
    }
    std::optional<combat_sheet::EnemyShot> shot;
    if (enemy) {
        auto parsed = combat_sheet::parse_enemy(args[2], args[3], back);
        if (!parsed) {
            return fail(parsed.error());
        }
        shot = *parsed;
    }
    auto harness = testkit::CanvasHarness::create();
    if (!harness) {
        return fail(harness.error());
    }
    if (shot) {
        return write(combat_sheet::render_enemy(*harness, *shot), args.back());
    }
    auto rows = combat_sheet::load_rows();
    if (!rows) {
        return fail(rows.error());
    }
    return write(combat_sheet::render_sheet(*harness, *rows), args.back());
}

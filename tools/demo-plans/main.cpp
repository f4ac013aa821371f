// demo-plans [--play] [CAPTURE OPTIONS]: the clip plans a capture with these options would play (without
// --capture-demo), one line per plan, resolved against the catalog of a capture director in the working
// directory; with --play, each plan played by that director into a sink that only records, and the
// record's line and a digest of its sounds printed instead.
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <expected>
#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <pictor/text/hash.hpp>
#include <string>
#include <variant>
#include <vector>
#include <zoomfray/demo/capture.hpp>
#include <zoomfray/demo/director.hpp>
#include <zoomfray/demo/options.hpp>
#include <zoomfray/demo/plan.hpp>
#include <zoomfray/demo/scenario.hpp>

namespace {

namespace demo = zoomfray::demo;
namespace scenario = zoomfray::demo::scenario;

// Resolves capture options into clip plans and prints them, or plays them and prints what was
// recorded. main passes its arguments on to the capture's own option parser, creates a Director
// and has capture_plans resolve the options against that director's catalog. The plans refer to
// fighters and stages by index, so plan_line must be given the same catalog. Both modes collect
// their output in one string and write it at the end.
constexpr std::string_view usage =
    "Usage: demo-plans [--play] [--capture-script FILE] [--demo-fighters IDS] [--demo-arena NAME]\n"
    "                  [--demo-seed N] [--demo-matches N] [--demo-seconds S] ...\n"
    "  prints one line per clip plan that a capture with these options would play;\n"
    "  --play plays them without drawing and prints each clip's record and sounds\n";

// Errors go to stderr, apart from the plan lines on stdout. The result is the exit status, so
// callers can return it directly.
int fail(std::string_view message) {
    fmt::print(stderr, "Error: {}\n", message);
    return 1;
}

// Only A to Z are changed, whatever the locale.
std::string lowered(zoomfray::versus::device::Level level) {
    std::string name(zoomfray::versus::device::to_string(level));
    for (char &c : name) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return name;
}

// clip is the position in the whole list, while the printed index is the plan's own number, and
// the two can differ. Lookups with at() throw on an index outside the catalog; the ones with a
// size check leave the field empty instead.
std::string plan_line(std::size_t clip, const scenario::ClipPlan &plan, const scenario::Catalog &catalog) {
    const auto safe = [](std::string_view text) { return keepsake::printable(text); };
    switch (plan.kind) {
    case scenario::ClipKind::Card:
        return fmt::format("clip={} kind=card index={} seconds={}", clip, plan.index, plan.seconds);
    case scenario::ClipKind::Showcase: {
        // Stays as it is when the plan has no showcase part or its stage is neither an arena nor a
        // level.
        std::string stage = "tutorial";
        std::string fighter;
        if (plan.showcase) {
            const scenario::StageChoice &choice = plan.showcase->stage;
            if (choice.kind == scenario::StageChoice::Kind::Arena) {
                stage = safe(catalog.arenas.at(choice.index).key);
            } else if (choice.kind == scenario::StageChoice::Kind::Level) {
                stage = safe(catalog.levels.at(choice.index).key);
            }
            if (plan.showcase->fighter < catalog.fighters.size()) {
                fighter = safe(catalog.fighters[plan.showcase->fighter]);
            }
        }
        return fmt::format("clip={} kind=showcase stage={} fighter={} seconds={} hud={}", clip, stage,
                           fighter, plan.seconds, plan.hud ? "on" : "off");
    }
    case scenario::ClipKind::Versus:
        break;
    }
    std::string arena;
    // A level takes precedence over the arena index, and its key is printed in the same arena=
    // field.
    if (plan.level) {
        arena = safe(catalog.levels.at(*plan.level).key);
    } else if (plan.arena < catalog.arenas.size()) {
        arena = safe(catalog.arenas[plan.arena].key);
    }
    std::vector<std::string> fighters;
    for (const std::size_t f : plan.fighters) {
        fighters.push_back(safe(catalog.fighters.at(f)));
    }
    std::vector<std::string> levels;
    // Kept in the plan's order, so the nth level printed belongs to the nth fighter.
    for (const auto level : plan.levels) {
        levels.push_back(lowered(level));
    }
    return fmt::format("clip={} kind=versus index={} arena={} fighters={} levels={} bot_seed={} seconds={}",
                       clip, plan.index, arena, fmt::join(fighters, ","), fmt::join(levels, ","),
                       plan.bot_seed, plan.seconds);
}

// The little-endian bytes of a float.
void write_f32(pictor::text::hash::Fnv1a &hash, float value) {
    // Shifting the bits makes the result independent of the host's byte order: 1.0f is 0x3f800000
    // and is hashed as 00, 00, 80, 3f.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        hash.write_u8(static_cast<std::uint8_t>(bits >> shift));
    }
}

// "sounds=N fnv1a64=H": the count, and FNV-1a 64 over each sound's time, scale, cue kind and variant.
std::string sounds_line(const demo::director::Record &record) {
    pictor::text::hash::Fnv1a hash;
    // Ten bytes per sound, in the order of the record. The floats go in bit for bit, so even a
    // tiny change in time or scale alters the digest, and so does swapping two sounds.
    for (const auto &[time, played] : record.sounds) {
        write_f32(hash, time);
        write_f32(hash, played.scale);
        hash.write_u8(static_cast<std::uint8_t>(played.cue.kind));
        hash.write_u8(played.cue.variant);
    }
    return fmt::format("sounds={} fnv1a64={:016x}", record.sounds.size(), hash.finish());
}

// Each plan played in order, frames numbered on across clips: "clip I: LINE" and its sounds line.
std::expected<void, std::string> play_all(demo::director::Director &director,
                                          const std::vector<scenario::ClipPlan> &plans, std::string &out) {
    demo::director::RecordingSink sink;
    std::uint32_t frames = 0;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const auto clip = static_cast<std::uint32_t>(i);
        // frames is the number of this clip's first frame: after a first clip of 60 frames, the
        // second starts at 60.
        auto record = director.play(sink, clip, frames, plans[i]);
        if (!record) {
            // out keeps the lines of the clips already played, and main still prints them.
            return std::unexpected(std::move(record.error()));
        }
        frames += record->frames;
        // The lines come from the record alone, so the sink's frames can be dropped before the
        // next clip instead of piling up over the run.
        sink.frames.clear();
        out += fmt::format("clip {}: {}\n{}\n", clip, record->line(), sounds_line(*record));
    }
    return {};
}

bool write_out(const std::string &out) {
    // fwrite may only fill the buffer; the flush brings out a failure of the actual write, such as
    // a full disk.
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char **argv) {
    // Puts the shared parser into its capture mode, with the working directory as the target.
    std::vector<std::string> arguments = {"--capture-demo", "."};
    bool play = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--play") {
            play = true;
            continue;
        }
        // The two leading arguments have already settled the mode and the directory, so options
        // that would choose them again are turned away here.
        if (argument == "--capture-demo" || argument == "--capture-menu-tour" || argument == "--demo-list") {
            return fail(
                fmt::format("{} is not taken here: demo-plans reads the other capture options", argument));
        }
        arguments.emplace_back(argument);
    }
    const auto parsed = demo::options::parse(arguments);
    if (!parsed) {
        return fail(parsed.error());
    }
    // Must be tested before the std::get below, which throws if the variant holds something else.
    if (std::holds_alternative<demo::options::Help>(*parsed)) {
        fmt::print("{}", usage);
        return 0;
    }
    const auto &options = std::get<demo::options::Capture>(*parsed).options;

    // Needed without --play too, since the plans are resolved against its catalog.
    auto director = demo::director::Director::create(options);
    if (!director) {
        return fail(director.error());
    }
    const auto catalog = director->catalog();
    const auto plans = demo::capture_plans(options, catalog);
    if (!plans) {
        return fail(plans.error());
    }
    std::string out;
    if (play) {
        // The result is looked at only after the output is written, so a failing clip does not
        // hide the records of those before it; the exit status is still 1.
        const auto played = play_all(*director, *plans, out);
        if (!write_out(out)) {
            return fail(fmt::format("writing the records failed: {}", std::strerror(errno)));
        }
        return played ? 0 : fail(played.error());
    }
    for (std::size_t i = 0; i < plans->size(); ++i) {
        out += plan_line(i, (*plans)[i], catalog) + "\n";
    }
    if (!write_out(out)) {
        return fail(fmt::format("writing the plans failed: {}", std::strerror(errno)));
    }
    return 0;
}

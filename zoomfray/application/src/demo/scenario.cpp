// The line walk of a trailer script.
#include "zoomfray/demo/scenario.hpp"

#include <fmt/format.h>
#include <set>

#include "demo/scenario_keys.hpp"
#include "demo/text.hpp"

namespace zoomfray::demo::scenario {
namespace {

using text::quoted;

// Searches through the spellings of word(), so reading and printing a kind cannot drift apart. A
// new kind must join this list as well as that switch. The match is exact, including case.
std::optional<ClipKind> kind_of(std::string_view word) {
    for (const ClipKind kind : {ClipKind::Versus, ClipKind::Card, ClipKind::Showcase}) {
        if (scenario::word(kind) == word) {
            return kind;
        }
    }
    return std::nullopt;
}

// These rules span several keys, so the message points to the line that opened the clip rather
// than to one key.
std::expected<void, std::string> check_clip(const ClipSpec &spec) {
    if (auto checked = check(spec); !checked) {
        return std::unexpected(fmt::format("clip at line {}: {}", spec.line, checked.error()));
    }
    return {};
}

// The state of the walk: the clips so far and the keys given in the open clip.
class Reader {
public:
    std::expected<void, std::string> line(std::uint64_t number, std::string_view word,
                                          std::string_view value) {
        if (word == "clip") {
            return clip_line(number, value);
        }
        return key_line(number, word, value);
    }

    // The last clip has no later clip line to trigger its check, so it is checked here. Call this
    // once, after the last line, because it moves the clips out.
    std::expected<Scenario, std::string> finish() {
        if (scenario_.clips.empty()) {
            return std::unexpected(std::string("the script has no clip lines"));
        }
        if (auto checked = check_clip(scenario_.clips.back()); !checked) {
            return std::unexpected(std::move(checked.error()));
        }
        return std::move(scenario_);
    }

private:
    std::expected<void, std::string> clip_line(std::uint64_t number, std::string_view value) {
        // A clip line also closes the clip before it. That clip is checked first, so its error is
        // reported ahead of an unknown kind on this line.
        if (!scenario_.clips.empty()) {
            if (auto checked = check_clip(scenario_.clips.back()); !checked) {
                return checked;
            }
        }
        const auto kind = kind_of(value);
        if (!kind) {
            return at_line(number, fmt::format("unknown clip kind {}; expected versus, card or showcase",
                                               quoted(value)));
        }
        if (scenario_.clips.size() >= max_clips) {
            return at_line(number, fmt::format("more than {} clips", max_clips));
        }
        // Duplicates are judged per clip, so each clip may give the same keys again.
        keys_.clear();
        ClipSpec spec;
        spec.kind = *kind;
        spec.line = number;
        scenario_.clips.push_back(std::move(spec));
        return {};
    }

    std::expected<void, std::string> key_line(std::uint64_t number, std::string_view key,
                                              std::string_view value) {
        if (scenario_.clips.empty()) {
            return at_line(number, fmt::format("{} comes before the first clip line", quoted(key)));
        }
        // Refused here for every key, so neither the step parser nor apply has to deal with an
        // empty value.
        if (value.empty()) {
            return at_line(number, fmt::format("{} needs a value", quoted(key)));
        }
        ClipSpec &spec = scenario_.clips.back();
        // A do line may repeat and its order matters, so it is handled before the duplicate test
        // and appended to the steps.
        if (key == "do") {
            if (spec.kind != ClipKind::Showcase) {
                return at_line(number, fmt::format("\"do\" does not apply to a {} clip", word(spec.kind)));
            }
            auto step = showcase::parse_step(value);
            if (!step) {
                return at_line(number, fmt::format("do: {}", step.error()));
            }
            spec.steps.push_back(showcase::Line{std::move(*step), number});
            return {};
        }
        // emplace reports false for a key already in the set, so a repeat is refused even when its
        // value is the same.
        if (!keys_.emplace(key).second) {
            return at_line(number,
                           fmt::format("{} is given twice in the clip at line {}", quoted(key), spec.line));
        }
        if (!applies_to(key, spec.kind)) {
            // A bad value or an unknown key is reported as such; only a good value of a known key
            // is told that it belongs to another kind.
            ClipSpec trial = spec;
            // Works on the copy, so the open clip stays unchanged. In a versus clip, zoom 9 gets
            // the range message, while zoom 2 is told that zoom does not apply.
            if (auto tried = apply(trial, key, value); !tried) {
                return at_line(number, fmt::format("{}: {}", text::without_controls(key), tried.error()));
            }
            return at_line(number,
                           fmt::format("{} does not apply to a {} clip", quoted(key), word(spec.kind)));
        }
        if (auto applied = apply(spec, key, value); !applied) {
            return at_line(number, fmt::format("{}: {}", text::without_controls(key), applied.error()));
        }
        return {};
    }

    static std::expected<void, std::string> at_line(std::uint64_t number, const std::string &message) {
        return std::unexpected(fmt::format("line {}: {}", number, message));
    }

    // The last entry is the open clip, still unchecked until the next clip line or finish.
    Scenario scenario_;
    std::set<std::string, std::less<>> keys_;
};

} // namespace

std::string_view word(ClipKind kind) {
    switch (kind) {
    case ClipKind::Versus:
        return "versus";
    case ClipKind::Card:
        return "card";
    case ClipKind::Showcase:
        return "showcase";
    }
    return "versus";
}

// Holds the rules that need the whole clip. Keys may come in any order, so these can be tested
// only once the clip is closed; caption-at may stand above its caption.
std::expected<void, std::string> check(const ClipSpec &spec) {
    // One level suits any number of fighters. Several need named fighters to match one to one, so
    // three levels for two fighters are refused.
    if (spec.cpu.size() > 1) {
        if (spec.fighters.empty()) {
            return std::unexpected(std::string("several CPU levels need a fighters line"));
        }
        if (spec.cpu.size() != spec.fighters.size()) {
            return std::unexpected(
                fmt::format("{} CPU levels for {} fighters; give one level or one per fighter",
                            spec.cpu.size(), spec.fighters.size()));
        }
    }
    if (spec.kind == ClipKind::Card && !spec.title) {
        return std::unexpected(std::string("a card clip needs a title line"));
    }
    if ((spec.caption_at || spec.caption_for) && !spec.caption) {
        return std::unexpected(std::string("caption-at and caption-for need a caption line"));
    }
    if (spec.kind == ClipKind::Showcase && spec.steps.empty()) {
        return std::unexpected(std::string("a showcase clip needs at least one do line"));
    }
    return {};
}

// Walks the text line by line and stops at the first error. Blank and comment lines are skipped
// but still counted, so reported numbers match the script, starting at 1.
std::expected<Scenario, std::string> parse(std::string_view text) {
    Reader reader;
    std::uint64_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t feed = text.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        std::string_view line = text.substr(start, end - start);
        // Drops the carriage return of a CRLF ending; this test leaves a last line without a
        // newline alone.
        if (feed != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Steps past the newline. Without one, start becomes the text size plus one and the loop
        // ends; a final newline adds no extra empty line.
        start = end + 1;
        ++number;

        line = text::trim(line);
        // Only a leading # makes a comment. Further along the line it is part of the value, as in
        // a title.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto [word, rest] = text::cut_at_space(line);
        if (auto read = reader.line(number, word, text::trim(rest)); !read) {
            return std::unexpected(std::move(read.error()));
        }
    }
    return reader.finish();
}

} // namespace zoomfray::demo::scenario

/*
 * Turns menu items and campaign levels into the rows that a list draws, reading the current
 * values, best times and medals from the shell. Nothing is cached in the rows: they are copies of
 * the state at the time of the call, so they have to be built again after a change.
 */
#include <zoomfray/ui/screens/rows.hpp>

#include <fmt/format.h>

#include <zoomfray/fx/quality.hpp>
#include <zoomfray/shell/shell.hpp>
#include <zoomfray/ui/screens/chrome.hpp>
#include <zoomfray/ui/screens/level_courses.hpp>

namespace zoomfray::ui::screens {

using phase::Item;

std::uint8_t medal_byte(std::optional<shell::Medal> medal) {
    return medal ? static_cast<std::uint8_t>(*medal) : medal_none;
}

std::optional<std::string> item_value(const shell::Shell &shell, Item item) {
    const auto on_off = [](bool on) { return std::string(on ? "On" : "Off"); };
    switch (item) {
    case Item::Volume:
        // The saved volume is a fraction: 0.25 reads "25%".
        return fmt::format("{:.0f}%", shell.save.volume * 100.0f);
    case Item::Effects:
        return std::string(fx::to_string(shell.fx->quality()));
    case Item::Fullscreen:
        return on_off(shell.save.fullscreen);
    case Item::ShowDebug:
        return on_off(shell.save.debug);
    default:
        return std::nullopt;
    }
}

// One row per item, in the order given, so an index into `items` is also an index into the rows.
// An item without a case below keeps the plain kind, even if item_value gives it a text, as it
// does for Effects.
std::vector<Row> item_rows(std::span<const Item> items, const shell::Shell &shell) {
    std::vector<Row> rows;
    rows.reserve(items.size());
    for (const Item item : items) {
        Row row{
            std::string(phase::label(item)), item_value(shell, item), RowKind::Plain, false, 0.0f, no_badge};
        switch (item) {
        case Item::Volume:
            row.kind = RowKind::Slider;
            row.amount = shell.save.volume;
            break;
        case Item::Fullscreen:
            row.kind = RowKind::Toggle;
            row.on = shell.save.fullscreen;
            break;
        case Item::ShowDebug:
            row.kind = RowKind::Toggle;
            row.on = shell.save.debug;
            break;
        default:
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<Row> level_rows(const campaign::Campaign &levels, const shell::Shell &shell,
                            LevelCourses &courses) {
    std::vector<Row> rows;
    rows.reserve(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const campaign::LevelEntry &entry = levels[i];
        // The place counts the earlier entries with the same number, so order in the campaign
        // decides it: numbers 1, 1, 2, 1 become 1-1, 1-2, 2-1 and 1-3. Moving a level renames the
        // ones after it in its group.
        std::size_t place = 1;
        for (std::size_t j = 0; j < i; ++j) {
            place += levels[j].number == entry.number ? 1 : 0;
        }
        Row row{fmt::format("{}-{} {}", entry.number, place, entry.name),
                std::string("-:--.--"),
                RowKind::Plain,
                false,
                0.0f,
                medal_none};
        // The course is asked for only when a time is saved, since the medal is worked out from
        // that time. If no course comes back, the row still shows the time, with no medal.
        const auto best = shell.save.best.find(entry.key);
        if (best != shell.save.best.end()) {
            row.value = format_time(best->second);
            if (const course::Course *course = courses.course(entry)) {
                row.medal = medal_byte(course->medal_for(best->second));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace zoomfray::ui::screens

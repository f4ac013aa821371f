#pragma once
// The rows of the menu lists: one per menu item of a screen, or one per campaign level with its best
// time and medal.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <zoomfray/campaign/campaign.hpp>
#include <zoomfray/course/medal.hpp>
#include <zoomfray/phase/item.hpp>

namespace zoomfray::shell {
class Shell;
}

namespace zoomfray::ui::screens {

class LevelCourses;

// How a row shows its value.
enum class RowKind : std::uint8_t { Slider = 0, Toggle = 1, Plain = 2 };

// The medal byte of a row: 0 gold, 1 silver, 2 bronze, then these two.
inline constexpr std::uint8_t medal_none = 255; // an empty ring
inline constexpr std::uint8_t no_badge = 254;   // nothing before the label

// The medal byte of an earned medal, or of none.
std::uint8_t medal_byte(std::optional<shell::Medal> medal);

struct Row {
    std::string label;
    std::optional<std::string> value; // none for plain menu commands
    RowKind kind = RowKind::Plain;
    bool on = false;     // a toggle's state
    float amount = 0.0f; // a slider's fill, 0 to 1
    std::uint8_t medal = no_badge;

    friend bool operator==(const Row &, const Row &) = default;
};

// The value column of an item from the settings now in force: the volume in percent, the effect
// quality, On or Off; none for every other item.
std::optional<std::string> item_value(const shell::Shell &shell, phase::Item item);
// One row per item, in order.
std::vector<Row> item_rows(std::span<const phase::Item> items, const shell::Shell &shell);

// One row per level, in list order: "world-number name", the saved best time or "-:--.--", and the
// medal that time earns against the level's par times (the empty ring without a time or when the
// level's file cannot be loaded).
std::vector<Row> level_rows(const campaign::Campaign &levels, const shell::Shell &shell,
                            LevelCourses &courses);

} // namespace zoomfray::ui::screens

#pragma once
// The combat sheet: every fighter at rest and running with its trail ghosts, the six enemy kinds in
// four states, shots, syringes, dosage glows and the debug overlay; and one enemy on its own.
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <testkit/canvas.hpp>
#include <zoomfray/character/character.hpp>
#include <zoomfray/combat/enemy.hpp>

namespace combat_sheet {

using zoomfray::combat::enemy::EnemyKind;
using zoomfray::combat::enemy::EnemyState;

// One enemy picture: the kind, the state shown (Idle, Windup, Hurt or Down) and whether it faces back.
struct EnemyShot {
    EnemyKind kind = EnemyKind::Walker;
    EnemyState state = EnemyState::Idle;
    bool back = false;
};

// Reads `Walker` … `Boss` and `Idle`, `Windup`, `Hurt` or `Down`; the error names the bad word.
std::expected<EnemyShot, std::string> parse_enemy(std::string_view kind, std::string_view state, bool back);

// The enemy at the origin in that state at age 0: a windup and a fall with 0.25 s left, a hurt one
// flashing for 0.15 s; facing forward unless back.
zoomfray::combat::enemy::Enemy posed(const EnemyShot &shot);

inline constexpr std::uint32_t ENEMY_SIZE = 256;

// The enemy on an opaque white ENEMY_SIZE square, its feet at (128, 200), 4 pixels per world unit.
std::expected<testkit::Pixels, std::string> render_enemy(const testkit::CanvasHarness &harness,
                                                         const EnemyShot &shot);

// One row of fighters: a display name and a character at the origin in its look.
struct Row {
    std::string name;
    zoomfray::character::Character character;
};

// Every roster fighter that loads, then the transformed look of those that have one; an error when
// none loads.
std::expected<std::vector<Row>, std::string> load_rows();

// The whole sheet.
std::expected<testkit::Pixels, std::string> render_sheet(const testkit::CanvasHarness &harness,
                                                         std::vector<Row> &rows);

} // namespace combat_sheet

/*
 * Produces the printed and the hashed record of a match. An event becomes its name followed by
 * name=value pairs, in a format picked by the type in its variant, and the result is read from the
 * match's stage. The hash takes the exact bits of the fighters' state, so it can show differences
 * that the rounded numbers in the text hide. The caller owns the hash object and passes the same
 * one again for each step, so the values build up in it.
 */
#include "report.hpp"

#include <bit>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <type_traits>
#include <variant>
#include <zoomfray/decimals.hpp>

namespace matchrun {

namespace {

using zoomfray::decimals::three;
using zoomfray::versus::battle::Match;
using zoomfray::versus::battle::MatchEvent;
using zoomfray::versus::battle::Stage;
using zoomfray::versus::battle::Vector;

// No space after the comma, so a vector stays one word in the line: 1.5 and -2 give
// "1.500,-2.000".
std::string vector(Vector v) {
    return three(v.x) + "," + three(v.y);
}

std::string_view flag(bool value) {
    return value ? "true" : "false";
}

void write_f32(pictor::text::hash::Fnv1a &hash, float value) {
    // Takes the bit pattern without rounding, so even 0.0 and -0.0, which compare equal, are
    // hashed differently.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Lowest byte first, by shifting and not by reading memory, so the byte order of the machine
    // does not matter: 1.0 has the bits 0x3F800000 and is written as 00, 00, 80, 3F.
    for (int shift = 0; shift < 32; shift += 8) {
        hash.write_u8(static_cast<std::uint8_t>(bits >> shift));
    }
}

} // namespace

std::string event_text(const MatchEvent &event) {
    return std::visit(
        [](const auto &e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            // The choice is made at compile time because each branch uses fields that the other
            // event types need not have.
            if constexpr (std::is_same_v<E, MatchEvent::Countdown>) {
                return fmt::format("Countdown seconds={}", e.seconds);
            } else if constexpr (std::is_same_v<E, MatchEvent::Start>) {
                return "Start";
            } else if constexpr (std::is_same_v<E, MatchEvent::Attack>) {
                return fmt::format("Attack fighter={} key={}", e.fighter, e.key);
            } else if constexpr (std::is_same_v<E, MatchEvent::Hit>) {
                return fmt::format("Hit attacker={} victim={} strength={} damage={} bonus={} position={} "
                                   "direction={}",
                                   e.attacker, e.victim, three(e.strength), three(e.damage), three(e.bonus),
                                   vector(e.position), vector(e.direction));
            } else if constexpr (std::is_same_v<E, MatchEvent::KnockOut>) {
                // The credited flag and the by number are both printed whatever the flag says, so
                // whoever reads the line has to look at the two together.
                return fmt::format("KnockOut fighter={} position={} credited={} by={}", e.fighter,
                                   vector(e.position), flag(e.credited), e.by);
            } else if constexpr (std::is_same_v<E, MatchEvent::Charged>) {
                return fmt::format("Charged fighter={}", e.fighter);
            } else if constexpr (std::is_same_v<E, MatchEvent::Release>) {
                return fmt::format("Release fighter={} level={} full={}", e.fighter, three(e.level),
                                   flag(e.full));
            } else if constexpr (std::is_same_v<E, MatchEvent::Splat>) {
                return fmt::format("Splat fighter={} by={} surface={} speed={} damage={} position={} "
                                   "direction={}",
                                   e.fighter, e.by, e.surface, three(e.speed), three(e.damage),
                                   vector(e.position), vector(e.direction));
            } else if constexpr (std::is_same_v<E, MatchEvent::Dodge>) {
                return fmt::format("Dodge fighter={} attacker={} position={}", e.fighter, e.attacker,
                                   vector(e.position));
            } else if constexpr (std::is_same_v<E, MatchEvent::Impact>) {
                return fmt::format("Impact speed={} first={} second={} position={} direction={}",
                                   three(e.speed), e.first, e.second, vector(e.position),
                                   vector(e.direction));
            } else if constexpr (std::is_same_v<E, MatchEvent::Respawn>) {
                return fmt::format("Respawn fighter={}", e.fighter);
            } else if constexpr (std::is_same_v<E, MatchEvent::Eliminated>) {
                return fmt::format("Eliminated fighter={}", e.fighter);
            } else if constexpr (std::is_same_v<E, MatchEvent::TimeUp>) {
                return "TimeUp";
            } else if constexpr (std::is_same_v<E, MatchEvent::SuddenDeath>) {
                return "SuddenDeath";
            } else if constexpr (std::is_same_v<E, MatchEvent::Transform>) {
                return fmt::format("Transform fighter={} generic={}", e.fighter, flag(e.generic));
            } else if constexpr (std::is_same_v<E, MatchEvent::Revert>) {
                return fmt::format("Revert fighter={}", e.fighter);
            } else if constexpr (std::is_same_v<E, MatchEvent::Dosed>) {
                return fmt::format("Dosed fighter={}", e.fighter);
            } else if constexpr (std::is_same_v<E, MatchEvent::ImpactKnockOut>) {
                return fmt::format(
                    "ImpactKnockOut fighter={} speed={} position={} normal={} credited={} by={}", e.fighter,
                    three(e.speed), vector(e.position), vector(e.normal), flag(e.credited), e.by);
            } else if constexpr (std::is_same_v<E, MatchEvent::Recover>) {
                return fmt::format("Recover fighter={}", e.fighter);
            } else {
                // Stops the build when the variant gains a type without a branch above, which
                // would otherwise be treated as an End.
                static_assert(std::is_same_v<E, MatchEvent::End>);
                return fmt::format("End draw={} winner={}", flag(e.draw), e.winner);
            }
        },
        event.value);
}

std::string result_text(const Match &match) {
    // The pointer is null in any other stage, as when the script runs out before the match is
    // decided; the result then says unfinished.
    const auto *finished = std::get_if<Stage::Finished>(&match.stage.value);
    if (finished == nullptr) {
        return "result unfinished";
    }
    // The entries keep their stored order: a ranking of 1 then 0 becomes "ranking=1,0".
    const std::string ranking = fmt::format("ranking={}", fmt::join(finished->ranking, ","));
    // A draw leaves the winner out but keeps the ranking. Otherwise a win by fighter 1 of two
    // reads "result winner=1 ranking=1,0".
    if (finished->draw) {
        return "result draw " + ranking;
    }
    return fmt::format("result winner={} {}", finished->winner, ranking);
}

// The result depends on the order of the bytes, so adding, dropping or reordering a value here
// changes the hash of each match with fighters, even if play is the same. One fighter adds five
// floats and one byte, 21 bytes; two fighters add 42 on each call.
void hash_fighters(pictor::text::hash::Fnv1a &hash, const Match &match) {
    for (const auto &f : match.fighters) {
        const auto &m = f.character.state.movement;
        // Velocity is hashed along with position, so two runs with their fighters in the same
        // places but moving differently are told apart.
        for (const float value : {m.transform.position.x, m.transform.position.y, m.movement.velocity.x,
                                  m.movement.velocity.y, f.damage}) {
            write_f32(hash, value);
        }
        hash.write_u8(f.stocks);
    }
}

} // namespace matchrun

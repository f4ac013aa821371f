#pragma once
// The text lines match-run prints: one per match event, the result, and the hash of the fighters.
#include <cstdint>
#include <pictor/text/hash.hpp>
#include <string>
#include <zoomfray/versus/battle/match.hpp>

namespace matchrun {

// "NAME key=value…": the event's variant and payload names, three decimals (−0 as 0), vectors X,Y,
// flags true or false.
std::string event_text(const zoomfray::versus::battle::MatchEvent &event);

// "result winner=T ranking=I,…", "result draw ranking=I,…" or "result unfinished".
std::string result_text(const zoomfray::versus::battle::Match &match);

// Feeds each fighter's position, velocity and damage as little-endian 32-bit floats and its stocks as
// one byte, fighters in order.
void hash_fighters(pictor::text::hash::Fnv1a &hash, const zoomfray::versus::battle::Match &match);

} // namespace matchrun

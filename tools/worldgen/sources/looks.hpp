#pragma once
// The looks shared by the worlds of one campaign world or arena family: theme colours, the sky
// backdrops and the decor colours that go with them.
#include <worldgen/builder.hpp>

namespace worldgen::looks {

// Campaign world 0: a training ground at dusk, lavender stone.
Theme training();
void training_sky(Builder &b, double x0, double x1);
// Rolling Meadows: blue sky, grassy tops over brown earth.
Theme meadows();
void meadows_sky(Builder &b, double x0, double x1);
// Crystal Caverns: a dark cave lit by cyan crystals.
Theme caverns();
void caverns_sky(Builder &b, double x0, double x1);
// Storm Spires: grey storm clouds and gold trim.
Theme storm();
void storm_sky(Builder &b, double x0, double x1);
// Deep space for the bonus worlds and the planetoid arena.
Theme space();
void space_sky(Builder &b, double x0, double x1);

// Decor colours.
namespace colors {
inline const Color bark = rgb(0x6b4a2e);
inline const Color leaf_light = rgb(0x8fd45a);
inline const Color leaf_dark = rgb(0x3f8a36);
inline const Color pine_light = rgb(0x5fae6a);
inline const Color pine_dark = rgb(0x2c5e3c);
inline const Color stone_light = rgb(0xb8b0d8);
inline const Color stone_dark = rgb(0x5a5288);
inline const Color wood = rgb(0x7a5634);
inline const Color board = rgb(0xe8d6a8);
inline const Color arrow = rgb(0xd0504a);
inline const Color banner_red = rgb(0xd05a78);
inline const Color banner_gold = rgb(0xf0c040);
inline const Color glow_warm = rgb(0xffd27a);
inline const Color glow_cyan = rgb(0x7af0ff);
inline const Color crystal_light = rgb(0x9ff6ff);
inline const Color crystal_dark = rgb(0x2a8fb0);
inline const Color amethyst_light = rgb(0xe0a8ff);
inline const Color amethyst_dark = rgb(0x6a3aa8);
inline const Color spire_light = rgb(0x7c8096);
inline const Color spire_dark = rgb(0x363a4c);
inline const Color gold = rgb(0xf0c040);
inline const Color white = rgb(0xffffff);
} // namespace colors

} // namespace worldgen::looks

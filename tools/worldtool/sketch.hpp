#pragma once
// A plan of a world as a PNG: sky, back backdrops, every ground layer from the back with its
// decor, and the markers, scaled to fit the picture. Not the game's drawing: a quick look at a
// layout from the stored data alone.
#include <expected>
#include <filesystem>
#include <string>
#include <zoomfray/world/world.hpp>

namespace worldtool {

std::expected<void, std::string> sketch(const zoomfray::world::World &world,
                                        const std::filesystem::path &png);

} // namespace worldtool

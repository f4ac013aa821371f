#pragma once
// The per-burst quantities and the five layers of a burst's recipe, shared by the burst drawing.
#include <glyphweave/draw.hpp>
#include <kinema/transform.hpp>
#include <pictor/canvas.hpp>
#include <pictor/path/path.hpp>
#include <quadrel/vector.hpp>
#include <zoomfray/fx/bursts/burst.hpp>
#include <zoomfray/fx/quality.hpp>

namespace zoomfray::fx::bursts::recipe {

using pictor::color::Color;
using quadrel::vector::Vector;

// The geometry of one colour group, merged.
struct Paths {
    pictor::path::Path dots;
    pictor::path::Path streaks;
    pictor::path::Path young_sparks;
    pictor::path::Path old_sparks;
    pictor::path::Path rings;
};

// What a burst looks like this frame, in screen units.
struct Frame {
    const Burst *burst = nullptr;
    Vector P;       // screen position
    Vector D;       // unit screen direction, or zero
    Vector N;       // perpendicular to D
    float h = 0.0f; // view scale
    float t = 0.0f; // progress 0..1
    float E = 0.0f; // eased progress
    float R = 0.0f; // radius in pixels
    float base = 0.0f;
    float life = 0.0f;
    std::uint32_t q = 0; // quality 0..2
    Quality quality = Quality::High;
};

// The quantities of a burst through the view at the quality.
Frame frame_of(const Burst &burst, const kinema::transform::Transform &view, Quality quality);

// A circle of a move, four cubic quarters and a close; nothing for a radius that is not positive.
void append_circle(pictor::path::Path &path, Vector centre, float radius);

void rings(const Frame &f, Paths &paths);
void dots(const Frame &f, Paths &paths);
void streaks(const Frame &f, Paths &paths);
void sparks(const Frame &f, Paths &paths);
// Marks go to the batch; the Finish glow and the Form beam draw on the canvas at once.
void extras(const Frame &f, Paths &paths, glyphweave::draw::Batch &batch, pictor::Canvas &canvas,
            Color colour);

} // namespace zoomfray::fx::bursts::recipe

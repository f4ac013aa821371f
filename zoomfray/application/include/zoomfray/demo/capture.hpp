#pragma once
// The capture road: the director's clips played into numbered PNG frames, then the soundtrack and the
// manifest, in one output directory.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zoomfray/demo/options.hpp>
#include <zoomfray/demo/plan.hpp>
#include <zoomfray/demo/record.hpp>

namespace zoomfray::demo {

// The plans a capture plays: the trailer script's when the options name one (read whole, parsed and
// resolved; "reading PATH failed: …" or "PATH: …" when that fails), else the generated ones.
std::expected<std::vector<scenario::ClipPlan>, std::string> capture_plans(const options::Options &options,
                                                                          const scenario::Catalog &catalog);

// Every clip's offline audio in clip order, (frames × 44100) / fps stereo frames each, without music
// when `no_music` is set, and every sample scaled by 0.8; the first clip's failure is the error.
std::expected<std::vector<float>, std::string> soundtrack(std::uint32_t fps, bool no_music,
                                                          std::span<const director::Record> records);

// "fps=… size=W×H seed=… clips=… frames=…" (frames summed in 32 bits, wrapping), then each record's
// line, every line ending in a line feed.
std::string manifest(const options::Options &options, std::span<const director::Record> records);

} // namespace zoomfray::demo

namespace zoomfray::demo::capture {

// Wall-clock seconds spent in each part of a run, for the benchmark; the run reads the clock only
// when it is asked for these.
struct Split {
    double shell = 0.0;       // the director between frames: clip starts and shell steps
    double recording = 0.0;   // the canvas recording the frame and its overlay
    double raster = 0.0;      // the flush, the submission and the GPU drawing it
    double read_back = 0.0;   // the pixels copied back from the target
    double encode_wait = 0.0; // waits for the PNG writers: a full queue, and each clip's last frames
    double soundtrack = 0.0;  // the soundtrack rendered and written, and the manifest
    double total = 0.0;
    std::uint32_t frames = 0;
};

// Receives each line the run prints, with its line feed.
using Report = std::function<void(std::string_view line)>;

// The capture into `options.out`: the director, the plans, DIR/"frames" made and DIR and it proved
// writable, the headless GPU, and only then DIR/"frames" cleared of old frames (and a stale
// soundtrack and manifest removed), every clip with a "clip N: LINE"
// line (with `menu_tour`: the menu tour as the one clip, without that line), then DIR/"soundtrack.f32le"
// and DIR/"manifest.txt" and the closing "wrote N frames to DIR; …" line. The error text of the first
// failure; frames already written stay, and the soundtrack and the manifest are written only when every
// clip succeeded.
// The frames are drawn by `workers` forked render workers (0: ZOOMFRAY_CAPTURE_WORKERS, else one per
// usable processor), or in this process when that is 1 or this process runs more than one thread. `split` is kept for frames drawn in this process.
std::expected<void, std::string> run(const options::Options &options, const Report &report,
                                     Split *split = nullptr, std::size_t workers = 0);

} // namespace zoomfray::demo::capture

// The capture road, in order: director, output directory, offscreen GPU, plans, clips, soundtrack,
// manifest.
#include <zoomfray/demo/capture.hpp>

#include <chrono>
#include <span>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <zoomfray/audio/offline.hpp>
#include <zoomfray/demo/director.hpp>
#include <zoomfray/demo/frame_writes.hpp>
#include <zoomfray/demo/output.hpp>
#include <zoomfray/demo/tour.hpp>
#include <zoomfray/render/offscreen.hpp>

#include "demo/png_sink.hpp"

namespace zoomfray::demo::capture {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every clip in order into the sink; each clip's frames are all on disk before its line is printed.
// A played clip once every frame it queued is on disk; a frame that failed to write came before
// whatever ended the clip, so its error wins.
std::expected<director::Record, std::string> settled(std::expected<director::Record, std::string> record,
                                                     FrameWrites &writes, Split *split) {
    const Clock::time_point waited = Clock::now();
    auto written = writes.wait();
    if (split != nullptr) {
        split->encode_wait += seconds_since(waited);
    }
    if (!written) {
        return std::unexpected(std::move(written.error()));
    }
    return record;
}

std::expected<std::vector<director::Record>, std::string>
play_clips(director::Director &director, std::span<const scenario::ClipPlan> plans, PngSink &sink,
           FrameWrites &writes, const Report &report, Split *split) {
    std::vector<director::Record> records;
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const auto clip = static_cast<std::uint32_t>(i);
        sink.resume();
        auto record = settled(director.play(sink, clip, total, plans[i]), writes, split);
        if (!record) {
            return std::unexpected(std::move(record.error()));
        }
        total += record->frames;
        report(fmt::format("clip {}: {}\n", clip, record->line()));
        records.push_back(std::move(*record));
    }
    return records;
}

// The menu tour into the sink as the one clip; its frames are all on disk before it counts as played.
std::expected<std::vector<director::Record>, std::string> play_tour(director::Director &director, PngSink &sink,
                                                                    FrameWrites &writes, Split *split) {
    tour::DirectorShell shell(director.shell, director.options);
    sink.resume();
    auto record = settled(tour::play(shell, director.options,
                                     [&](std::uint32_t number) { return sink.tour_frame(director.shell, number); }),
                          writes, split);
    if (!record) {
        return std::unexpected(std::move(record.error()));
    }
    std::vector<director::Record> records;
    records.push_back(std::move(*record));
    return records;
}

std::expected<void, std::string> write_soundtrack(const options::Options &options,
                                                  std::span<const director::Record> records) {
    auto samples = soundtrack(options.fps, options.no_music, records);
    if (!samples) {
        return std::unexpected(std::move(samples.error()));
    }
    const std::vector<std::uint8_t> bytes = audio::offline::to_bytes(*samples);
    return write_output(options.out / soundtrack_name,
                        std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()),
                        "writing soundtrack");
}

} // namespace

std::expected<void, std::string> run(const options::Options &options, const Report &report, Split *split) {
    const Clock::time_point started = Clock::now();
    auto director = director::Director::create(options);
    if (!director) {
        return std::unexpected(std::move(director.error()));
    }
    // Everything that can fail before the first frame is tried before anything in DIR goes, so a bad
    // script, an unwritable directory or a missing GPU leaves the last capture as it was.
    std::vector<scenario::ClipPlan> plans;
    if (!options.menu_tour) {
        auto made = capture_plans(options, director->catalog());
        if (!made) {
            return std::unexpected(std::move(made.error()));
        }
        plans = std::move(*made);
    }
    if (auto proved = prove_output(options.out); !proved) {
        return proved;
    }
    auto offscreen = render::Offscreen::create(options.width, options.height);
    if (!offscreen) {
        return std::unexpected(fmt::format("no headless GPU adapter: {}",
                                           keepsake::printable(framegrab::to_string(offscreen.error()))));
    }
    if (auto cleared = clear_output(options.out); !cleared) {
        return cleared;
    }

    std::vector<director::Record> records;
    {
        FrameWrites writes(usable_cores());
        PngSink sink(*offscreen, writes, options.out / frames_name, split);
        auto played = options.menu_tour ? play_tour(*director, sink, writes, split)
                                        : play_clips(*director, plans, sink, writes, report, split);
        if (!played) {
            return std::unexpected(std::move(played.error()));
        }
        records = std::move(*played);
    }

    const Clock::time_point sound_started = Clock::now();
    if (auto written = write_soundtrack(options, records); !written) {
        return written;
    }
    if (auto written = write_output(options.out / manifest_name, manifest(options, records), "writing manifest");
        !written) {
        return written;
    }
    std::uint32_t frames = 0;
    for (const director::Record &record : records) {
        frames += record.frames;
    }
    if (split != nullptr) {
        split->soundtrack += seconds_since(sound_started);
        split->total += seconds_since(started);
    }
    const std::string out = keepsake::printable(options.out.string());
    report(fmt::format("wrote {} frames to {}; encode with tools/demo-encode.sh {}\n", frames, out, out));
    return {};
}

} // namespace zoomfray::demo::capture

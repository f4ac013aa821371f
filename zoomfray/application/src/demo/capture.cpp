// The capture road, in order: director, output directory, offscreen GPU, plans, clips, soundtrack,
// manifest.
#include <zoomfray/demo/capture.hpp>

#include <chrono>
#include <optional>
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
#include "demo/render_crew.hpp"
#include "demo/render_worker.hpp"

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
std::expected<std::vector<director::Record>, std::string>
play_tour(director::Director &director, PngSink &sink, FrameWrites &writes, Split *split) {
    tour::DirectorShell shell(director.shell, director.options);
    sink.resume();
    auto record =
        settled(tour::play(shell, director.options,
                           [&](std::uint32_t number) { return sink.tour_frame(director.shell, number); }),
                writes, split);
    if (!record) {
        return std::unexpected(std::move(record.error()));
    }
    std::vector<director::Record> records;
    records.push_back(std::move(*record));
    return records;
}

// The soundtrack's bytes, or the first clip's failure to make its audio.
using Sound = std::expected<std::vector<std::uint8_t>, std::string>;

Sound soundtrack_bytes(const options::Options &options, std::span<const director::Record> records) {
    auto samples = soundtrack(options.fps, options.no_music, records);
    if (!samples) {
        return std::unexpected(std::move(samples.error()));
    }
    return audio::offline::to_bytes(*samples);
}

// The frames drawn on this process's own GPU, written by a pool of PNG writers.
std::expected<std::vector<director::Record>, std::string>
in_process(director::Director &director, std::span<const scenario::ClipPlan> plans, const Report &report,
           Split *split) {
    const options::Options &options = director.options;
    auto offscreen = render::Offscreen::create(options.width, options.height);
    if (!offscreen) {
        return std::unexpected(fmt::format("no headless GPU adapter: {}",
                                           keepsake::printable(framegrab::to_string(offscreen.error()))));
    }
    if (auto cleared = clear_output(options.out); !cleared) {
        return std::unexpected(std::move(cleared.error()));
    }
    FrameWrites writes(usable_cores());
    PngSink sink(*offscreen, writes, options.out / frames_name, split);
    return options.menu_tour ? play_tour(director, sink, writes, split)
                             : play_clips(director, plans, sink, writes, report, split);
}

// The road's own steps need no pictures: every frame is drawn by a worker.
class NoFrames final : public director::FrameSink {
public:
    std::expected<void, std::string> frame(const director::Director &, std::uint32_t,
                                           const Overlay &) override {
        return {};
    }
};

// The frames drawn by `count` forked workers, each from its own copy of the director as it stands now.
// This process steps the same clips without drawing for the records and makes the soundtrack into
// `sound` while the workers draw, then prints each clip's line once the workers have all of its frames
// on disk.
std::expected<std::vector<director::Record>, std::string>
in_workers(director::Director &director, std::span<const scenario::ClipPlan> plans, std::size_t count,
           const Report &report, std::optional<Sound> &sound) {
    auto crew = Crew::start(count, [&](std::uint32_t, Link &link) {
        return render_worker(director, plans, static_cast<std::uint32_t>(count), link);
    });
    if (!crew) {
        return std::unexpected(std::move(crew.error()));
    }
    if (auto ready = crew->ready(); !ready) {
        return std::unexpected(std::move(ready.error()));
    }
    if (auto cleared = clear_output(director.options.out); !cleared) {
        return std::unexpected(std::move(cleared.error()));
    }
    crew->start_drawing();

    std::vector<director::Record> records;
    if (director.options.menu_tour) {
        tour::DirectorShell shell(director.shell, director.options);
        auto record = tour::play(shell, director.options,
                                 [](std::uint32_t) -> std::expected<void, std::string> { return {}; });
        if (record) {
            records.push_back(std::move(*record));
            sound = soundtrack_bytes(director.options, records);
            if (auto on_disk = crew->written_through(records.back().frames); !on_disk) {
                return std::unexpected(std::move(on_disk.error()));
            }
        } else if (auto ended = crew->finish(); !ended) {
            return std::unexpected(std::move(ended.error()));
        } else {
            return std::unexpected(std::move(record.error()));
        }
    }
    // Every clip is stepped first: stepping is quick, and the soundtrack needs every record.
    NoFrames sink;
    std::vector<std::uint32_t> ends;
    std::optional<std::string> failed; // the director's own failure, after the clips before it
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        auto record = director.play(sink, static_cast<std::uint32_t>(i), total, plans[i]);
        if (!record) {
            failed = std::move(record.error());
            break;
        }
        total += record->frames;
        ends.push_back(total);
        records.push_back(std::move(*record));
    }
    if (!plans.empty() && !failed) {
        sound = soundtrack_bytes(director.options, records);
    }
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (auto on_disk = crew->written_through(ends[i]); !on_disk) {
            return std::unexpected(std::move(on_disk.error()));
        }
        report(fmt::format("clip {}: {}\n", i, records[i].line()));
    }
    // On the director's failure the workers meet it too; a frame of theirs that failed before it comes
    // first.
    if (auto ended = crew->finish(); !ended) {
        return std::unexpected(std::move(ended.error()));
    }
    if (failed) {
        return std::unexpected(std::move(*failed));
    }
    return records;
}

} // namespace

std::expected<void, std::string> run(const options::Options &options, const Report &report, Split *split,
                                     std::size_t workers) {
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
    std::size_t count = workers;
    if (count == 0) {
        auto chosen = capture_workers();
        if (!chosen) {
            return std::unexpected(std::move(chosen.error()));
        }
        count = *chosen;
    }
    // A fork copies only the calling thread; with any other thread running, the frames are drawn here.
    std::optional<Sound> sound;
    auto played = count > 1 && single_threaded() ? in_workers(*director, plans, count, report, sound)
                                                 : in_process(*director, plans, report, split);
    if (!played) {
        return std::unexpected(std::move(played.error()));
    }
    const std::vector<director::Record> records = std::move(*played);

    const Clock::time_point sound_started = Clock::now();
    if (!sound) {
        sound = soundtrack_bytes(options, records);
    }
    if (!*sound) {
        return std::unexpected(std::move(sound->error()));
    }
    if (auto written =
            write_output(options.out / soundtrack_name,
                         std::string_view(reinterpret_cast<const char *>((*sound)->data()), (*sound)->size()),
                         "writing soundtrack");
        !written) {
        return written;
    }
    if (auto written =
            write_output(options.out / manifest_name, manifest(options, records), "writing manifest");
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

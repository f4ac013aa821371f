// A render worker: steps every clip like the road does and draws the frames it takes.
#include "demo/render_worker.hpp"

#include <cstdlib>
#include <string>

#include <fmt/format.h>
#include <keepsake/printable.hpp>
#include <zoomfray/demo/frame_writes.hpp>
#include <zoomfray/demo/output.hpp>
#include <zoomfray/demo/tour.hpp>
#include <zoomfray/render/offscreen.hpp>

#include "demo/png_sink.hpp"

namespace zoomfray::demo::capture {

namespace {

class WorkerSink final : public director::FrameSink {
public:
    WorkerSink(render::Offscreen &offscreen, std::filesystem::path frames, Link &link)
        : offscreen_(offscreen), frames_(std::move(frames)), link_(link) {}

    std::expected<void, std::string> frame(const director::Director &director, std::uint32_t number,
                                           const Overlay &overlay) override {
        return capture(director.shell, number, &overlay);
    }
    std::expected<void, std::string> tour_frame(const shell::Shell &shell, std::uint32_t number) {
        return capture(shell, number, nullptr);
    }

    // Whether the clips ended through a failure of this worker's own (already told to the road).
    bool faulted = false;
    // Whether the road asked this worker to stop.
    bool stopped = false;

private:
    std::expected<void, std::string> capture(const shell::Shell &shell, std::uint32_t number,
                                             const Overlay *overlay) {
        if (link_.stopped_before(number)) {
            stopped = true;
            return std::unexpected(std::string("stopped"));
        }
        // Every frame is recorded, so the canvas's caches (prepared paths moved frame by frame, glyphs,
        // shaped text) stand as they would after drawing every frame, and the frames are the same bytes
        // as one process's; only the frames this worker takes are rendered. The others are recorded
        // muted: only for what they leave in the caches.
        const bool own = link_.claim(number);
        offscreen_.canvas().set_screen_muted(!own);
        record_frame(offscreen_, shell, overlay);
        if (!own) {
            offscreen_.discard();
            return {};
        }
        offscreen_.submit();
        const std::filesystem::path path = frame_path(frames_, number);
        // Written straight from the read-back buffer: this process has nothing else to do meanwhile.
        std::expected<void, std::string> written;
        auto read = offscreen_.read_in_place(
            [&](const framegrab::ImageView &image) { written = write_frame(image, path); });
        if (!read) {
            return fault(number,
                         fmt::format("writing frame {} failed: {}", keepsake::printable(path.string()),
                                     keepsake::printable(framegrab::to_string(read.error()))));
        }
        if (!written) {
            return fault(number, std::move(written.error()));
        }
        if (!link_.written(number)) {
            stopped = true; // the road is gone
            return std::unexpected(std::string("stopped"));
        }
        return {};
    }

    std::expected<void, std::string> fault(std::uint32_t number, std::string text) {
        faulted = true;
        link_.fault(number, text);
        return std::unexpected(std::move(text));
    }

    render::Offscreen &offscreen_;
    std::filesystem::path frames_;
    Link &link_;
};

// Unless the user chose otherwise: the driver's raster threads and the device's replay threads share
// the cores among the workers (several processes of one raster thread each draw more frames than one
// process of many, whose triangle set-up stays on its calling thread). A worker with one core of its
// own rasterises on its own thread (0 raster threads): a raster thread gains it nothing there, and with
// one the driver's memory grows all through the capture (250 MB against 122 MB per worker by the end
// of the default trailer).
void share_the_cores(std::uint32_t count) {
    const std::size_t each = usable_cores() / count;
    ::setenv("LP_NUM_THREADS", each > 1 ? std::to_string(each).c_str() : "0", 0);
    ::setenv("ZOOMFRAY_GPU_THREADS", "1", 0);
}

} // namespace

int render_worker(director::Director &director, std::span<const scenario::ClipPlan> plans, std::uint32_t count,
                  Link &link) {
    const options::Options &options = director.options;
    share_the_cores(count);
    auto offscreen = render::Offscreen::create(options.width, options.height);
    if (!offscreen) {
        link.fault(no_frame, fmt::format("no headless GPU adapter: {}",
                                         keepsake::printable(framegrab::to_string(offscreen.error()))));
        return 1;
    }
    if (!link.ready() || !link.wait_for_start()) {
        return 0;
    }
    WorkerSink sink(*offscreen, options.out / frames_name, link);
    if (options.menu_tour) {
        tour::DirectorShell shell(director.shell, options);
        (void)tour::play(shell, options,
                         [&](std::uint32_t number) { return sink.tour_frame(director.shell, number); });
    } else {
        std::uint32_t total = 0;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            auto record = director.play(sink, static_cast<std::uint32_t>(i), total, plans[i]);
            if (!record) {
                break;
            }
            total += record->frames;
        }
    }
    if (sink.faulted) {
        return 1;
    }
    if (!sink.stopped) {
        link.ended();
    }
    return 0;
}

} // namespace zoomfray::demo::capture

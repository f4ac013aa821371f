/*
 * Lets an owner queue sources and steer them while another thread pulls the sound. Sink is the
 * owner's half; its constructor gives the mixer a SinkSource, and the two share only SinkControls
 * and the queue's channel. Volume, speed and pause are atomics that SinkSource copies once per
 * Sink::control_interval frames. A seek goes out as a numbered request, and its result comes back
 * under the same number. After stop, SinkSource ends its stream, the mixer drops it, and its
 * destructor clears alive.
 */
#include <tunesmith/system/sink.hpp>

#include <atomic>
#include <bit>
#include <thread>

#include <tunesmith/sync/atomic_f32.hpp>
#include <tunesmith/system/device_mixer.hpp>
#include <tunesmith/system/frame.hpp>

#include "interpolator.hpp"

namespace tunesmith::system {

// Written by the sink's owner, read by the output thread; the seek answer goes the other way.
struct SinkControls {
    sync::AtomicF32 volume{1.0f};
    sync::AtomicF32 speed{1.0f};
    std::atomic<bool> paused{false};
    std::atomic<bool> stopped{false};
    // Cleared when the output side is gone (stopped, or the output closed).
    std::atomic<bool> alive{true};
    // Includes the source being played, not just those waiting.
    std::atomic<std::size_t> queued{0};
    // The bits of a double, in seconds. It is stored before seek_asked is raised, whose release
    // makes it visible to the output thread.
    std::atomic<std::uint64_t> seek_target{0};
    std::atomic<std::uint64_t> seek_asked{0};
    std::atomic<std::uint64_t> seek_answered{0};
    // 0: success, else 1 + the `SeekError`.
    std::atomic<int> seek_result{0};
};

namespace {

void count_down(std::atomic<std::size_t> &count) {
    // Holds at zero, since stop or the SinkSource destructor may have cleared the count in the
    // meantime and a plain subtraction would wrap to a huge value. A failed exchange reloads now.
    std::size_t now = count.load(std::memory_order_relaxed);
    while (now > 0 && !count.compare_exchange_weak(now, now - 1, std::memory_order_relaxed)) {
    }
}

// The sink's half on the output thread: a stereo source at 44100 that ends when the sink stops.
class SinkSource final : public Source {
public:
    SinkSource(std::shared_ptr<SinkControls> controls, sync::Receiver<std::unique_ptr<Source>> queue)
        : controls_(std::move(controls)), queue_(std::move(queue)) {}
    SinkSource(const SinkSource &) = delete;
    SinkSource &operator=(const SinkSource &) = delete;
    ~SinkSource() override {
        controls_->alive.store(false, std::memory_order_release);
        controls_->queued.store(0, std::memory_order_relaxed);
    }

    std::optional<float> next() override {
        // The right sample waits here for the following call, so a stop or a control change falls
        // between whole frames and the channels stay in step.
        if (has_right_) {
            has_right_ = false;
            return right_;
        }
        const auto frame = next_frame();
        if (!frame) {
            return std::nullopt;
        }
        right_ = frame->right;
        has_right_ = true;
        return frame->left;
    }
    std::uint16_t channels() const override { return 2; }
    std::uint32_t sample_rate() const override { return DeviceMixer::rate; }

private:
    std::optional<Frame> next_frame() {
        // Checked on every frame rather than at the control interval. The queued sources are
        // released here, on the output thread.
        if (controls_->stopped.load(std::memory_order_relaxed)) {
            current_.reset();
            while (queue_.try_recv()) {
            }
            return std::nullopt;
        }
        // The countdown starts at 0, so the very first frame uses the owner's settings. This comes
        // before the pause test so that a paused sink still answers seeks.
        if (countdown_ == 0) {
            apply_controls();
            countdown_ = Sink::control_interval;
        }
        --countdown_;
        // Written as a negation so that a NaN speed gives silence too. The source does not advance
        // meanwhile.
        if (paused_ || !(speed_ > 0.0)) {
            return Frame{};
        }
        // When a source ends, the loop starts the next one within the same output frame, leaving
        // no gap. An empty queue gives silence rather than an end, which keeps the sink in the
        // mixer for later sources.
        for (;;) {
            if (!current_ && !take_next()) {
                return Frame{};
            }
            std::optional<Frame> frame;
            if (current_->sample_rate() > 0) {
                frame = reader_.next(source_step(*current_, speed_), [&] { return pull_frame(*current_); });
            }
            if (frame) {
                return Frame{frame->left * volume_, frame->right * volume_};
            }
            current_.reset();
            count_down(controls_->queued);
        }
    }

    bool take_next() {
        auto queued = queue_.try_recv();
        if (!queued) {
            return false;
        }
        current_ = std::move(*queued);
        // Without this the new source would inherit the old one's ended flag and yield nothing.
        reader_.reset();
        return true;
    }

    void apply_controls() {
        volume_ = controls_->volume.load();
        speed_ = controls_->speed.load();
        paused_ = controls_->paused.load(std::memory_order_relaxed);
        const std::uint64_t asked = controls_->seek_asked.load(std::memory_order_acquire);
        if (asked != answered_) {
            const Seconds target(
                std::bit_cast<double>(controls_->seek_target.load(std::memory_order_relaxed)));
            int result = 0;
            // A source appended just before the seek may still be in the queue; taking it now lets
            // the seek reach it. With nothing to play, the seek counts as a success.
            if (!current_) {
                take_next();
            }
            if (current_) {
                const auto sought = current_->try_seek(target);
                if (sought) {
                    // Discards frames read ahead from the old position, and the ended flag if the
                    // input had run out.
                    reader_.reset();
                } else {
                    result = 1 + static_cast<int>(sought.error());
                }
            }
            controls_->seek_result.store(result, std::memory_order_relaxed);
            answered_ = asked;
            // Stored last and with release, so a waiter that sees this number also sees
            // seek_result.
            controls_->seek_answered.store(asked, std::memory_order_release);
        }
    }

    std::shared_ptr<SinkControls> controls_;
    sync::Receiver<std::unique_ptr<Source>> queue_;
    std::unique_ptr<Source> current_;
    Interpolator reader_;
    std::uint64_t answered_ = 0;
    float volume_ = 1.0f;
    double speed_ = 1.0;
    float right_ = 0.0f;
    std::uint32_t countdown_ = 0;
    bool paused_ = false;
    bool has_right_ = false;
};

} // namespace

Sink::Sink(const DeviceMixer &mixer) : controls_(std::make_shared<SinkControls>()) {
    auto [tx, rx] = sync::channel<std::unique_ptr<Source>>();
    queue_ = std::move(tx);
    mixer.add(std::make_unique<SinkSource>(controls_, std::move(rx)));
}

Sink::Sink(Sink &&) noexcept = default;

Sink &Sink::operator=(Sink &&other) noexcept {
    if (this != &other) {
        // The old SinkSource belongs to the mixer and would play on with no owner to stop it.
        stop();
        controls_ = std::move(other.controls_);
        queue_ = std::move(other.queue_);
    }
    return *this;
}

Sink::~Sink() {
    stop();
}

void Sink::append(std::unique_ptr<Source> source) {
    if (!controls_ || !source || is_stopped() || !controls_->alive.load(std::memory_order_acquire)) {
        return;
    }
    // Counted before the send: the output thread may finish the source at once, and a count_down
    // that found zero would be lost, leaving the count one too high.
    controls_->queued.fetch_add(1, std::memory_order_relaxed);
    if (queue_.send(std::move(source))) {
        count_down(controls_->queued);
    }
}

std::size_t Sink::len() const {
    if (!controls_ || is_stopped() || !controls_->alive.load(std::memory_order_acquire)) {
        return 0;
    }
    return controls_->queued.load(std::memory_order_relaxed);
}

void Sink::set_volume(float volume) {
    if (controls_) {
        controls_->volume.store(volume);
    }
}

float Sink::volume() const {
    return controls_ ? controls_->volume.load() : 0.0f;
}

void Sink::set_speed(float speed) {
    if (controls_) {
        controls_->speed.store(speed);
    }
}

float Sink::speed() const {
    return controls_ ? controls_->speed.load() : 0.0f;
}

void Sink::pause() {
    if (controls_) {
        controls_->paused.store(true, std::memory_order_relaxed);
    }
}

void Sink::play() {
    if (controls_) {
        controls_->paused.store(false, std::memory_order_relaxed);
    }
}

bool Sink::is_paused() const {
    return controls_ && controls_->paused.load(std::memory_order_relaxed);
}

void Sink::stop() {
    if (controls_) {
        controls_->stopped.store(true, std::memory_order_relaxed);
        controls_->queued.store(0, std::memory_order_relaxed);
    }
}

bool Sink::is_stopped() const {
    return !controls_ || controls_->stopped.load(std::memory_order_relaxed);
}

std::expected<void, SeekError> Sink::try_seek(Seconds time) {
    if (empty()) {
        return {};
    }
    controls_->seek_target.store(std::bit_cast<std::uint64_t>(time.count()), std::memory_order_relaxed);
    // The number of this request: the first one is 1. Waiting with < means that an answer to a
    // later request releases this waiter as well.
    const std::uint64_t asked = controls_->seek_asked.fetch_add(1, std::memory_order_release) + 1;
    const auto deadline = std::chrono::steady_clock::now() + seek_wait;
    while (controls_->seek_answered.load(std::memory_order_acquire) < asked) {
        if (!controls_->alive.load(std::memory_order_acquire)) {
            // The output side has gone, so there is nothing left to seek; that is not treated as
            // an error.
            return {};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::unexpected(SeekError::NotAnswered);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int result = controls_->seek_result.load(std::memory_order_relaxed);
    if (result == 0) {
        return {};
    }
    return std::unexpected(static_cast<SeekError>(result - 1));
}

} // namespace tunesmith::system

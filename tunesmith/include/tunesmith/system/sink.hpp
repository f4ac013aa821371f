#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>

#include <tunesmith/sync/channel.hpp>
#include <tunesmith/system/source.hpp>

namespace tunesmith::system {

class DeviceMixer;
struct SinkControls;

// A player on the output mixer: a queue of sources played one after the other, with volume, speed, pause,
// stop and seek. The output thread applies volume, speed, pause and seek every `control_interval` frames;
// a stop silences the sink at the next frame. Dropping a sink stops it.
class Sink {
public:
    // 5 ms at 44100 frames per second.
    static constexpr std::uint32_t control_interval = 220;
    // How long `try_seek` waits for the output thread to answer.
    static constexpr std::chrono::milliseconds seek_wait{1000};

    explicit Sink(const DeviceMixer &mixer);
    Sink(Sink &&) noexcept;
    Sink &operator=(Sink &&) noexcept;
    ~Sink();

    // Queues a source; it starts at once when nothing else is queued. Dropped after a stop.
    void append(std::unique_ptr<Source> source);
    // Sources queued and not yet finished (the playing one included).
    std::size_t len() const;
    bool empty() const { return len() == 0; }

    // A gain factor, not clamped.
    void set_volume(float volume);
    float volume() const;
    // Playback rate: tempo and pitch together. Negative and NaN values play nothing, like 0.
    void set_speed(float speed);
    float speed() const;
    void pause();
    void play();
    bool is_paused() const;
    // Silences the sink and drops its sources; it plays nothing from then on.
    void stop();
    bool is_stopped() const;
    // Asks the playing source to seek and waits for its answer; succeeds doing nothing when nothing plays.
    std::expected<void, SeekError> try_seek(Seconds time);

private:
    std::shared_ptr<SinkControls> controls_;
    sync::Sender<std::unique_ptr<Source>> queue_;
};

} // namespace tunesmith::system

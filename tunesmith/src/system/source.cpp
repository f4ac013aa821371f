/*
 * Gives seek errors their text and wraps a source so that a counted run of zero samples plays
 * before it.
 */
#include <tunesmith/system/source.hpp>

#include <cstdint>

namespace tunesmith::system {

std::string to_string(SeekError error) {
    switch (error) {
    case SeekError::NotSupported:
        return "the source does not support seeking";
    case SeekError::NotAnswered:
        return "the audio output did not answer the seek";
    }
    return "unknown seek error";
}

namespace {

class Delayed final : public Source {
public:
    // The inner source must not be null, as its layout is read here. inner_ is declared first, so
    // it is already set when channels_ and rate_ are read through it. With stereo, 100 frames
    // become 200 samples, which keeps left and right in step.
    Delayed(std::unique_ptr<Source> inner, std::uint64_t frames)
        : inner_(std::move(inner)), channels_(inner_->channels()), rate_(inner_->sample_rate()),
          silence_(frames > UINT64_MAX / 8 ? UINT64_MAX : frames * channels_) {}

    std::optional<float> next() override {
        if (silence_ > 0) {
            --silence_;
            return 0.0f;
        }
        return inner_->next();
    }
    std::uint16_t channels() const override { return channels_; }
    std::uint32_t sample_rate() const override { return rate_; }
    std::optional<Seconds> total_duration() const override {
        auto inner = inner_->total_duration();
        if (!inner || rate_ == 0 || channels_ == 0) {
            return std::nullopt;
        }
        // silence_ counts samples, so it is divided by the channels first: 88200 stereo samples at
        // 44100 Hz add one second.
        return *inner + Seconds(static_cast<double>(silence_ / channels_) / rate_);
    }

private:
    std::unique_ptr<Source> inner_;
    std::uint16_t channels_;
    std::uint32_t rate_;
    std::uint64_t silence_;
};

} // namespace

std::unique_ptr<Source> delayed(std::unique_ptr<Source> source, std::uint64_t frames) {
    return std::make_unique<Delayed>(std::move(source), frames);
}

} // namespace tunesmith::system

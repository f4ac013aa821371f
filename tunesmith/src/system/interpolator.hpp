#pragma once

#include <algorithm>
#include <optional>

#include <tunesmith/system/frame.hpp>
#include <tunesmith/system/source.hpp>

namespace tunesmith::system {

// Steps through a stream of frames at any rate, reading between two frames linearly. At a step of 1 every
// frame comes out unchanged. It reads up to two frames ahead of what it gives out.
class Interpolator {
public:
    // A step is capped so that one output frame never reads more than this many input frames.
    static constexpr double max_step = 64.0;

    void reset() {
        primed_ = false;
        ended_ = false;
    }

    // `pull` gives the next input frame or none at its end; none here once the input has ended.
    template <class Pull> std::optional<Frame> next(double step, Pull &&pull) {
        if (ended_) {
            return std::nullopt;
        }
        if (!primed_) {
            const auto first = pull();
            if (!first) {
                ended_ = true;
                return std::nullopt;
            }
            a_ = *first;
            take_b(pull);
            fraction_ = 0.0;
            primed_ = true;
        }
        Frame out = a_;
        if (fraction_ > 0.0) {
            const auto t = static_cast<float>(fraction_);
            out.left = a_.left + (b_.left - a_.left) * t;
            out.right = a_.right + (b_.right - a_.right) * t;
        }
        fraction_ += std::clamp(step, 0.0, max_step);
        while (fraction_ >= 1.0) {
            if (!b_valid_) {
                // The input has ended; the frame just given out was its last.
                ended_ = true;
                break;
            }
            a_ = b_;
            take_b(pull);
            fraction_ -= 1.0;
        }
        return out;
    }

private:
    template <class Pull> void take_b(Pull &pull) {
        const auto second = pull();
        b_valid_ = second.has_value();
        b_ = second.value_or(Frame{});
    }

    Frame a_;
    Frame b_;
    double fraction_ = 0.0;
    bool primed_ = false;
    bool b_valid_ = false;
    bool ended_ = false;
};

// The next whole frame of a source as stereo: mono doubled, channels past the second skipped. None at its
// end; a frame cut short is completed with silence.
inline std::optional<Frame> pull_frame(Source &source) {
    const std::uint16_t channels = source.channels();
    if (channels == 0) {
        return std::nullopt;
    }
    const auto first = source.next();
    if (!first) {
        return std::nullopt;
    }
    if (channels == 1) {
        return Frame{*first, *first};
    }
    const float second = source.next().value_or(0.0f);
    for (std::uint16_t c = 2; c < channels; ++c) {
        if (!source.next()) {
            break;
        }
    }
    return Frame{*first, second};
}

// Source frames per output frame at 44100 Hz for a source's own rate and a speed factor.
inline double source_step(const Source &source, double speed) {
    return speed * static_cast<double>(source.sample_rate()) / 44100.0;
}

} // namespace tunesmith::system

#pragma once

#include <algorithm>
#include <optional>

#include <tunesmith/system/frame.hpp>
#include <tunesmith/system/source.hpp>

namespace tunesmith::system {

// Steps through a stream of frames at any rate, reading between two frames linearly. At a step of 1 it
// passes the frames through as they come, reading nothing ahead; otherwise it reads one frame ahead.
class Interpolator {
public:
    // A step is capped so that one output frame never reads more than this many input frames.
    static constexpr double max_step = 64.0;

    void reset() { *this = Interpolator{}; }

    // `pull` gives the next input frame or none at its end; none here once the input is used up.
    template <class Pull> std::optional<Frame> next(double step, Pull &&pull) {
        step = std::clamp(step, 0.0, max_step);
        if (step == 1.0 && fraction_ == 0.0) {
            if (have_a_) {
                const Frame out = a_;
                a_ = b_;
                have_a_ = have_b_;
                have_b_ = false;
                return out;
            }
            return fetch(pull);
        }
        if (!have_a_) {
            const auto first = fetch(pull);
            if (!first) {
                return std::nullopt;
            }
            a_ = *first;
            have_a_ = true;
        }
        if (!have_b_) {
            if (const auto second = fetch(pull)) {
                b_ = *second;
                have_b_ = true;
            }
        }
        Frame out = a_;
        if (fraction_ > 0.0) {
            // Past the input's last frame it fades towards silence.
            const Frame to = have_b_ ? b_ : Frame{};
            const auto t = static_cast<float>(fraction_);
            out.left = a_.left + (to.left - a_.left) * t;
            out.right = a_.right + (to.right - a_.right) * t;
        }
        fraction_ += step;
        while (fraction_ >= 1.0) {
            fraction_ -= 1.0;
            if (have_b_) {
                a_ = b_;
                have_b_ = false;
                continue;
            }
            const auto later = fetch(pull);
            if (!later) {
                have_a_ = false;
                fraction_ = 0.0;
                break;
            }
            a_ = *later;
        }
        return out;
    }

private:
    template <class Pull> std::optional<Frame> fetch(Pull &pull) {
        if (input_ended_) {
            return std::nullopt;
        }
        auto frame = pull();
        input_ended_ = !frame.has_value();
        return frame;
    }

    Frame a_;
    Frame b_;
    double fraction_ = 0.0;
    bool have_a_ = false;
    bool have_b_ = false;
    bool input_ended_ = false;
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

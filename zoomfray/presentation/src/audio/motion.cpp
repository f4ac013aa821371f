/*
 * Turns successive frames of a body into sound cues by comparing each with the one before, and
 * rates its scraping separately without state. Audio::update first advances the limiter's clock,
 * then resets absent slots, then steps the present ones. A step collects cues from the slot's own
 * memory and passes them through one limiter that the slots share.
 */
#include <zoomfray/audio/motion.hpp>

#include <algorithm>
#include <cmath>

namespace zoomfray::audio::motion {

namespace {

using quadrel::vector::Vector;

constexpr std::uint8_t skid_mode = 2;
constexpr std::uint8_t wall_mode = 5;
constexpr std::uint8_t wall_jump_mode = 8;
// The same marker that Frame::of stores for a frame without a jump; the two values must agree.
constexpr std::uint8_t no_jump = 255;

float dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y;
}

float cross(Vector a, Vector b) {
    return a.x * b.y - a.y * b.x;
}

Cue cue(CueKind kind, std::uint8_t variant = 0) {
    return Cue{kind, variant};
}

// The cues of a frame against the previous one, in their fixed order; each kind at most once.
std::vector<Cue> collect(Observer &o, const Frame &p, const Frame &f) {
    std::vector<Cue> cues;

    if (f.grounded && !p.grounded) {
        // The peak comes from airborne frames only: 200 lands hard, 100 softly, 40 silently.
        if (o.peak_fall > 160.0f) {
            cues.push_back(cue(CueKind::HardLand));
        } else if (o.peak_fall > 48.0f) {
            cues.push_back(cue(CueKind::Land));
        }
    }
    if (f.jump_strength != no_jump && p.jump_strength == no_jump) {
        cues.push_back(cue(CueKind::Jump, f.jump_strength));
    }
    if (!p.grounded && !f.grounded && f.jumps > p.jumps) {
        cues.push_back(cue(CueKind::AirJump));
    }
    if (f.dash == 1 && p.dash != 1) {
        // Rise is the velocity along the body's up: at speed 100, a rise of 70 gives 1, -70 gives
        // 2 and 30 gives 0.
        const std::uint8_t variant = f.rise > 0.6f * f.speed ? 1 : f.rise < -0.6f * f.speed ? 2 : 0;
        cues.push_back(cue(CueKind::Dash, variant));
    } else if (p.dash == 1 && f.dash == 0 && !(f.mode == wall_jump_mode && p.mode != wall_jump_mode) &&
               !f.stunned && !f.grounded) {
        cues.push_back(cue(CueKind::DashEnd));
    } else if (f.dash == 2 && p.dash != 2) {
        cues.push_back(cue(CueKind::GroundDash));
    }
    if (f.mode == wall_jump_mode && p.mode != wall_jump_mode) {
        cues.push_back(cue(CueKind::WallJump));
    }
    if (f.sliding && !p.sliding) {
        cues.push_back(cue(CueKind::Slide));
    }
    if (f.kicking && !p.kicking && p.grounded && !f.stunned) {
        // With unit up vectors, below -0.5 means the body turned by more than 120 degrees.
        cues.push_back(cue(dot(p.up, f.up) < -0.5f ? CueKind::KickOver : CueKind::Kick));
    }
    if (!p.grounded && !f.grounded && !f.kicking && !f.stunned && f.spin_ability) {
        const float angle = std::fabs(std::atan2(cross(p.up, f.up), dot(p.up, f.up)));
        // The floor avoids dividing by a zero dt. A turn of 0.2 rad in 1/60 s is 12 rad/s, inside
        // the window; 1.5 rad is 90, above it.
        const float rate = angle / std::max(f.dt, 1.1920929e-7f);
        const bool window = rate >= 9.0f && rate < 60.0f;
        if (window && !o.spinning) {
            cues.push_back(cue(CueKind::Spin));
        }
        // Remembered so that a lasting spin sounds once; leaving the window re-arms it.
        o.spinning = window;
    } else {
        o.spinning = false;
    }
    // A bounce is a reversal out of the air that no jump, dash change or kick explains: the
    // directions differ by more than about 107 degrees, and from speed 100 more than 35 must
    // remain.
    if (!f.stunned && !f.kicking && !p.stunned && f.jump_strength == no_jump && !p.grounded &&
        p.speed > 80.0f && f.speed > 0.35f * p.speed &&
        dot(p.velocity, f.velocity) < -0.3f * p.speed * f.speed && f.jumps == p.jumps && f.dash == p.dash &&
        f.mode != wall_jump_mode) {
        cues.push_back(cue(CueKind::Bounce));
    }
    if (f.mode == skid_mode && p.mode != skid_mode && f.speed > 48.0f && f.grounded) {
        cues.push_back(cue(CueKind::Skid));
    }
    return cues;
}

} // namespace

// A slot may repeat a kind only after 0.08 s, while scales admitted within 0.06 s share a budget
// of 1.4 per kind. Three slots asking for 1 at once get 1, about 0.4 and nothing.
std::optional<float> Limiter::admit(CueKind kind, std::size_t slot, float scale) {
    const auto k = static_cast<std::size_t>(kind);
    float sum = 0.0f;
    for (const Recent &entry : recent) {
        const float age = clock - entry.time;
        if (entry.kind != k) {
            continue;
        }
        if (entry.slot == slot && age < 0.08f) {
            return std::nullopt;
        }
        if (age < 0.06f) {
            sum += entry.scale;
        }
    }
    const float room = 1.4f - sum;
    const float admitted = std::isnan(room) ? scale : std::min(scale, room);
    if (!(admitted >= 0.1f)) {
        return std::nullopt;
    }
    recent.push_back(Recent{k, slot, clock, admitted});
    return admitted;
}

void Bank::advance(float dt) {
    limiter_.clock += dt;
    const float now = limiter_.clock;
    // Half a second outlasts both windows of admit, so dropping older entries does not change its
    // answer.
    std::erase_if(limiter_.recent, [now](const Recent &entry) { return !(now - entry.time < 0.5f); });
}

void Bank::keep(std::span<const std::size_t> present) {
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (std::find(present.begin(), present.end(), slot) == present.end()) {
            // A slot that returns starts without a previous frame, so its first step gives no
            // cues.
            observers_[slot] = Observer{};
        }
    }
}

std::vector<std::pair<Cue, float>> Bank::step(std::size_t slot, const Frame &frame, float gain) {
    if (slot >= slots) {
        return {};
    }
    Observer &o = observers_[slot];
    if (!frame.grounded) {
        // std::fmax keeps the peak when the rise is NaN.
        o.peak_fall = std::fmax(o.peak_fall, -frame.rise);
    }
    const bool was_pushing_off = o.was_pushing_off;
    o.was_pushing_off = frame.pushing_off;
    const std::optional<Frame> previous = std::exchange(o.previous, frame);
    if (!previous) {
        return {};
    }
    std::vector<Cue> cues = collect(o, *previous, frame);
    if (frame.pushing_off && !was_pushing_off) {
        cues.push_back(cue(CueKind::PushOff));
    }
    if (frame.layer != previous->layer) {
        cues.push_back(cue(CueKind::LayerSwitch));
    }
    if (frame.grounded) {
        // Cleared only after collect has read it for the landing.
        o.peak_fall = 0.0f;
    }
    std::vector<std::pair<Cue, float>> passed;
    for (const Cue &c : cues) {
        if (const auto scale = limiter_.admit(c.kind, slot, gain)) {
            passed.emplace_back(c, *scale);
        }
    }
    return passed;
}

float scrape_level(const Frame &frame) {
    if (!(frame.speed >= 16.0f)) {
        return 0.0f;
    }
    const float ratio = frame.speed / 64.0f;
    // At speed 32 a slide and an airborne wall scrape both give 0.5; at 128 the slide stops at 0.7
    // while the wall reaches 1.
    const auto sliding_level = [&] { return std::min(0.7f, std::max(0.2f, ratio)); };
    if (frame.mode == wall_mode) {
        if (!frame.grounded) {
            return std::min(1.0f, std::max(0.25f, ratio));
        }
        return frame.sliding ? sliding_level() : 0.0f;
    }
    return frame.grounded && frame.sliding ? sliding_level() : 0.0f;
}

} // namespace zoomfray::audio::motion

// The feedback echo: one delay line per channel with a shared read-write position.
#include "effect_kernels.hpp"

#include <vector>

#include "effect_math.hpp"

namespace tunesmith::track::player::effects {

void echo(std::span<float> buffer, const song::note::Effect::Echo &echo, float sample_rate) {
    const std::size_t frames = buffer.size() / 2;
    const float feedback = clamped(echo.feedback, 0.0f, 0.95f);
    const float mix = clamped(echo.mix, 0.0f, 1.0f);
    const float dry = 1.0f - mix;
    // A line longer than the buffer only ever reads silence, so frames + 1 gives the same output as any
    // longer delay and bounds the allocation.
    std::size_t length = truncated_count(echo.delay * sample_rate, frames + 1);
    if (length == 0) {
        length = 1;
    }
    // Left and right lines interleaved: frame i of both lines sits at 2i, 2i + 1.
    std::vector<float> line(2 * length, 0.0f);
    std::size_t at = 0;
    for (std::size_t i = 0; i < 2 * frames; i += 2) {
        for (std::size_t ch = 0; ch < 2; ++ch) {
            const float x = buffer[i + ch];
            const float e = line[at + ch];
            line[at + ch] = feedback * e + x;
            buffer[i + ch] = x * dry + mix * e;
        }
        at += 2;
        if (at == line.size()) {
            at = 0;
        }
    }
}

} // namespace tunesmith::track::player::effects

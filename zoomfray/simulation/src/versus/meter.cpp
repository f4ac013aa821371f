// The transformation meter's ratio, charge gains and wall-jump chain.
#include <zoomfray/versus/meter.hpp>

#include <algorithm>

namespace zoomfray::versus::meter {

float Meter::ratio() const {
    // The tiny floor on length keeps a zero length from dividing by zero.
    const float r = transformed ? left / std::max(length, 1.1920929e-7f) : charge / full_charge;
    return std::clamp(r, 0.0f, 1.0f);
}

void Meter::gain(float amount) {
    if (!transformed) {
        charge = std::min(charge + amount, full_charge);
    }
}

float Meter::wall_jumped() {
    chain = chain_timer > 0.0f ? std::min(chain + 1, max_chain) : 1;
    chain_timer = chain_time;
    if (transformed) {
        // While transformed, no charge is added and the chain count itself is returned.
        return static_cast<float>(chain);
    }
    const float gained = 5.0f * static_cast<float>(chain);
    gain(gained);
    // This is the amount before the cap in gain: with a chain of 3 it is 15, even if the meter was
    // nearly full.
    return gained;
}

void Meter::run_down(float dt) {
    chain_timer = std::max(chain_timer - dt, 0.0f);
}

void Meter::break_chain() {
    chain = 0;
    chain_timer = 0.0f;
}

} // namespace zoomfray::versus::meter

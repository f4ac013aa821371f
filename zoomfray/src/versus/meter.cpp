// The transformation meter's ratio and charge gains.
#include <zoomfray/versus/meter.hpp>

#include <algorithm>

namespace zoomfray::versus::meter {

float Meter::ratio() const {
    const float r = transformed ? left / std::max(length, 1.1920929e-7f) : charge / full_charge;
    return std::clamp(r, 0.0f, 1.0f);
}

void Meter::gain(float amount) {
    if (!transformed) {
        charge = std::min(charge + amount, full_charge);
    }
}

} // namespace zoomfray::versus::meter

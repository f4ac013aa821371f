// The dosage pass: a dosed fighter runs at 70 % speed and acceleration until its dose runs out.
#include <zoomfray/versus/battle/match.hpp>

#include <algorithm>
#include <zoomfray/character/boost.hpp>
#include <zoomfray/roster/roster.hpp>

namespace zoomfray::versus::battle {

namespace {

constexpr float dosed_factor = 0.7f;

// The boost of the fighter's transformation: its roster character's own, else the generic one; none
// for an id the roster does not hold.
std::optional<character::Boost> transformation_boost(const Fighter &f) {
    const auto *def = roster::find(f.id);
    if (def == nullptr) {
        return std::nullopt;
    }
    return def->form ? character::Boost::from(def->form->boost) : character::default_boost;
}

std::optional<character::Boost> boost_of(const Fighter &f, bool dosed) {
    const std::optional<character::Boost> transformation =
        f.meter.transformed ? transformation_boost(f) : std::nullopt;
    if (!dosed) {
        return transformation;
    }
    character::Boost boost = transformation.value_or(character::Boost{1.0f, 1.0f, 1.0f, 0, false});
    boost.speed *= dosed_factor;
    return boost;
}

} // namespace

void Match::pace_dosage(float q) {
    const std::size_t count = std::min(fighters.size(), status::slots);
    for (std::size_t i = 0; i < count; ++i) {
        Fighter &f = fighters[i];
        float &dosage = status.dosage[i];
        dosage = std::max((f.standing.fighting() ? dosage : 0.0f) - q, 0.0f);
        const bool was = status.pace[i].dosed;
        const bool dosed = dosage > 0.0f;
        status.pace[i] = {dosed, f.meter.transformed};
        if (!dosed && !was) {
            continue;
        }
        f.character.set_boost(boost_of(f, dosed));
        const float accel = dosed ? dosed_factor : 1.0f;
        f.character.settings.run_accel_factor = accel;
        f.character.base_settings.run_accel_factor = accel;
    }
}

} // namespace zoomfray::versus::battle

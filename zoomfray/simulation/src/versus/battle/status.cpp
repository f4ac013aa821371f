// Dosage queries of the match status.
#include <zoomfray/versus/battle/status.hpp>

#include <algorithm>

namespace zoomfray::versus::battle::status {

float Status::dosage_ratio(std::size_t slot) const {
    if (slot >= slots) {
        return 0.0f;
    }
    return std::clamp(dosage[slot] / dose_time, 0.0f, 1.0f);
}

} // namespace zoomfray::versus::battle::status

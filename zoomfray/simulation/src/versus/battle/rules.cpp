// Starting stocks of a match mode.
#include <zoomfray/versus/battle/rules.hpp>

namespace zoomfray::versus::battle {

std::uint8_t Mode::starting_stocks() const {
    if (const auto *stock = std::get_if<Stock>(&value)) {
        return stock->stocks == 0 ? std::uint8_t{1} : stock->stocks;
    }
    return 255;
}

} // namespace zoomfray::versus::battle

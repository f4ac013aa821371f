// World files: loaded, and a loaded world stored, loaded again and described.
#include <cstdlib>
#include <span>
#include <zoomfray/world/summary.hpp>
#include <zoomfray/world/world.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    auto world = zoomfray::world::World::load(std::span(data, size));
    if (!world) {
        (void)world.error().message();
        return 0;
    }
    const auto stored = world->store();
    auto again = zoomfray::world::World::load(stored);
    if (!again || again->store() != stored) {
        std::abort(); // what was stored must read back the same
    }
    (void)zoomfray::world::describe(*world);
    return 0;
}

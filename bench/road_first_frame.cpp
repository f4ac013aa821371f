// The game road in a process of its own that ends at its first presented frame: writes one byte to
// standard output then, so that the start-up benchmark can time a fresh process from its spawn.
#include <unistd.h>

#include <zoomfray/game/road.hpp>

int main() {
    return zoomfray::game::game_road({}, false, [](const zoomfray::game::FrameView &) {
        const char presented = 'F';
        (void)!write(STDOUT_FILENO, &presented, 1);
        return false;
    });
}

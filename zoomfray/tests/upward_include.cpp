// Compiled against the simulation layer's include path alone: the first include is found there, the
// second, a header of the application layer, must not be.
#include <zoomfray/world/world.hpp>
#include <zoomfray/shell/shell.hpp>

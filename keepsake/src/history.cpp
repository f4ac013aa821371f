/*
 * Prints one line to stderr and aborts, so History::at cannot continue with a bad index.
 */
#include <keepsake/history.hpp>

#include <cstdio>
#include <cstdlib>

namespace keepsake::history {

void out_of_bounds() {
    std::fputs("out of bounds access (keepsake/history)\n", stderr);
    std::abort();
}

} // namespace keepsake::history

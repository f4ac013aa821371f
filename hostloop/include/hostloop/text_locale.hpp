#pragma once
// The C library's character-type locale, which SDL uses to hand window titles to the X server.

namespace hostloop {

// Switches the character-type category (only) to a UTF-8 locale when it is not one already: the
// environment's if that is UTF-8, else "C.UTF-8". Numbers keep reading and printing the same. Returns
// whether the category is UTF-8 afterwards.
bool use_utf8_character_type();

} // namespace hostloop

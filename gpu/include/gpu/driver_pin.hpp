#pragma once

namespace gpu {

// Under AddressSanitizer: keeps the loaded OpenGL driver (Mesa's */dri/*_dri.so) mapped until exit.
// GLX unloads the driver when SDL closes the X display, and blocks the driver still holds only from
// its own data then look leaked to the leak check at exit, with a call stack in a library that is gone.
// Call it once the driver is loaded: after an OpenGL window or context is made. Does nothing in other
// builds.
void keep_gl_driver_loaded();

} // namespace gpu

#pragma once
// The whole GPU layer: a small WebGPU-style interface on OpenGL 3.3 core.
//
// What callers can rely on, on every target:
// - Texel row 0 is the top row; clip y = +1 lands on row 0; viewports and scissors count from the
//   top-left corner; front faces and culling follow the pipeline's FrontFace as in WebGPU.
// - Command encoders record; a command buffer runs when it is submitted. Queue writes take effect
//   at once, in queue order, so data written after encoding and before submit is what draws see.
// - Objects are reference-counted handles; a recorded command buffer keeps what it uses alive.
// - Shaders are GLSL 330 core, one complete shader per entry point; the module names which
//   uniform block and which sampler2D takes which (group, binding) (see ShaderModuleDescriptor).
// - Broken rules are validation errors, collected by the device (Device::take_errors, error
//   scopes); the offending call has no effect.
// - Contexts: Instance::request_adapter without a surface uses EGL with no display (Mesa's
//   surfaceless platform); a Surface wraps an SDL2 window's GL context and presents an
//   offscreen texture by blitting it to the window.
#include <gpu/command.hpp>
#include <gpu/device.hpp>
#include <gpu/error.hpp>
#include <gpu/flags.hpp>
#include <gpu/format.hpp>
#include <gpu/instance.hpp>
#include <gpu/limits.hpp>
#include <gpu/resources.hpp>
#include <gpu/surface.hpp>
#include <gpu/types.hpp>

#pragma once
// Little-endian binary streams: the whole public surface.
#include <binpack/codec.hpp>
#include <binpack/error.hpp>
#include <binpack/primitives.hpp>
#include <binpack/settings.hpp>
#include <binpack/stream.hpp>

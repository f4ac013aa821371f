#pragma once
// The whole GPU layer.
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

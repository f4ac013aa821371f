#pragma once
#include "context.hpp"

#include <gpu/instance.hpp>

namespace gpu::detail {

struct AdapterState {
    std::shared_ptr<Context> context;
    AdapterInfo info;
    Limits limits;
};

// An adapter over a current context: its name and what its GL implementation allows.
std::shared_ptr<AdapterState> make_adapter(std::shared_ptr<Context> context);

} // namespace gpu::detail

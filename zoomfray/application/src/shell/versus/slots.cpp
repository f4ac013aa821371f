/*
 * Names a fighter by position counted from one: index 2 gives "CPU 3" for a computer and "P3"
 * otherwise.
 */
#include <zoomfray/shell/versus/slots.hpp>

#include <fmt/format.h>

namespace zoomfray::shell::versus {

std::string slot_name(std::size_t index, zoomfray::versus::device::Device control) {
    if (control.kind == zoomfray::versus::device::Device::Kind::Computer) {
        return fmt::format("CPU {}", index + 1);
    }
    return fmt::format("P{}", index + 1);
}

} // namespace zoomfray::shell::versus

#include <gpu/driver_pin.hpp>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>
#endif

namespace gpu {

void keep_gl_driver_loaded() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *found) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.contains("/dri/") && name.ends_with("_dri.so")) {
                static_cast<std::vector<std::string> *>(found)->emplace_back(name);
            }
            return 0;
        },
        &drivers);
    // Reopening a loaded object with RTLD_NODELETE keeps it until exit; the handle is not needed.
    // (Outside the iteration, which holds the loader's list lock.)
    for (const auto &driver : drivers) {
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
#endif
}

} // namespace gpu

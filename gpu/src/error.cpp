/*
 * Turns an Error into text by returning its message alone, with nothing added.
 */
#include <gpu/error.hpp>

namespace gpu {

std::string to_string(const Error &error) {
    return error.message;
}

} // namespace gpu

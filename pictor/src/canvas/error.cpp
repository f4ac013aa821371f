/*
 * Gives the same fixed text for any error kind passed in.
 */
#include <pictor/error.hpp>

namespace pictor::error {

std::string_view to_string(ErrorKind) {
    return "canvas error";
}

} // namespace pictor::error

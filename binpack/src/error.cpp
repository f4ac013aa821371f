/*
 * Builds the errors for data that ends early and for malformed data, and returns an error's
 * message as its text.
 */
#include <binpack/error.hpp>

namespace binpack {

Error Error::end_of_data() {
    return Error(ErrorKind::EndOfData, "failed to fill whole buffer");
}

Error Error::invalid_data(std::string message) {
    return Error(ErrorKind::InvalidData, std::move(message));
}

std::string to_string(const Error &error) {
    return error.message();
}

} // namespace binpack

/*
 * Turns an error into one line of display text: a fixed phrase for its kind, followed by the
 * details that kind carries.
 */
#include <framegrab/error.hpp>

namespace framegrab {

std::string to_string(const Error &error) {
    switch (error.kind) {
    case ErrorKind::NoAdapter:
        return fmt::format("no compatible GPU adapter found: {}", error.text);
    case ErrorKind::DeviceCreation:
        return fmt::format("failed to create device: {}", error.text);
    case ErrorKind::Poll:
        return fmt::format("failed to poll device: {}", error.text);
    case ErrorKind::MapReadBuffer:
        return fmt::format("failed to map read-back buffer: {}", error.text);
    case ErrorKind::UnsupportedFormat:
        // Prints the format field, because unsupported_format leaves the text empty.
        return fmt::format("unsupported texture format {}; use an 8-bit Rgba8 or Bgra8 format", error.format);
    case ErrorKind::Write:
        return fmt::format("failed to write {}: {}", error.path.string(), error.text);
    case ErrorKind::Encode:
        return fmt::format("png encoding failed: {}", error.text);
    }
    // Reached only if kind holds a value outside the enumeration, as each enumerator returns
    // above.
    return error.text;
}

} // namespace framegrab

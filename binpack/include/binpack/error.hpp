#pragma once
// The error of every stream read and write: a kind and the message shown to the user.
#include <fmt/format.h>
#include <string>
#include <string_view>

namespace binpack {

enum class ErrorKind {
    // The data ended inside a value.
    EndOfData,
    // The bytes are there but do not encode a value of the type read.
    InvalidData,
    // A value cannot be encoded (a list longer than a 32-bit count can hold).
    InvalidInput,
};

class Error {
public:
    Error(ErrorKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

    // "failed to fill whole buffer": fewer bytes remain than the value needs.
    static Error end_of_data();
    // An invalid-data error with the reader's own text, "Invalid byte representation" by default.
    static Error invalid_data(std::string message = "Invalid byte representation");

    ErrorKind kind() const { return kind_; }
    const std::string &message() const { return message_; }

    friend bool operator==(const Error &, const Error &) = default;

private:
    ErrorKind kind_;
    std::string message_;
};

// The message text alone.
std::string to_string(const Error &error);

} // namespace binpack

template <> struct fmt::formatter<binpack::Error> : fmt::formatter<std::string_view> {
    auto format(const binpack::Error &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(error.message(), ctx);
    }
};

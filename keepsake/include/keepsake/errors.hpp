#pragma once
// Why a document could not be opened, reloaded or saved.
#include <fmt/format.h>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace keepsake {

// `Read`: the file could not be read (the system error). `Load`: its bytes did not load (the
// format's error).
template <typename E> class OpenError {
public:
    enum class Kind { Read, Load };

    static OpenError read(std::error_code system) { return OpenError(Kind::Read, system, std::nullopt); }
    static OpenError load(E error) { return OpenError(Kind::Load, {}, std::move(error)); }

    Kind kind() const { return kind_; }
    const std::error_code &system() const { return system_; }
    // The format's error; only for `Load`.
    const E &load_error() const { return *load_; }

    friend std::string to_string(const OpenError &error) {
        if (error.kind_ == Kind::Read) {
            return fmt::format("could not read file: {}", error.system_.message());
        }
        return fmt::format("{}", *error.load_);
    }

private:
    OpenError(Kind kind, std::error_code system, std::optional<E> load)
        : kind_(kind), system_(system), load_(std::move(load)) {}
    Kind kind_;
    std::error_code system_;
    std::optional<E> load_;
};

// `NoPath`: "document has no path". `Write`: "could not write file", with the system error.
class SaveError {
public:
    enum class Kind { NoPath, Write };

    static SaveError no_path() { return SaveError(Kind::NoPath, {}); }
    static SaveError write(std::error_code system) { return SaveError(Kind::Write, system); }

    Kind kind() const { return kind_; }
    const std::error_code &system() const { return system_; }

    friend bool operator==(const SaveError &, const SaveError &) = default;

private:
    SaveError(Kind kind, std::error_code system) : kind_(kind), system_(system) {}
    Kind kind_;
    std::error_code system_;
};

std::string to_string(const SaveError &error);

} // namespace keepsake

template <typename E> struct fmt::formatter<keepsake::OpenError<E>> : fmt::formatter<std::string_view> {
    auto format(const keepsake::OpenError<E> &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(to_string(error), ctx);
    }
};

template <> struct fmt::formatter<keepsake::SaveError> : fmt::formatter<std::string_view> {
    auto format(const keepsake::SaveError &error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string_view>::format(to_string(error), ctx);
    }
};

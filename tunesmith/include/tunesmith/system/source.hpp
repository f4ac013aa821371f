#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

// What the output pulls: interleaved samples of a fixed channel count and rate, one per call to `next`.
namespace tunesmith::system {

using Seconds = std::chrono::duration<double>;

enum class SeekError {
    NotSupported,
    NotAnswered,
};

std::string to_string(SeekError error);

class Source {
public:
    virtual ~Source() = default;

protected:
    Source() = default;
    Source(const Source &) = default;
    Source(Source &&) = default;
    Source &operator=(const Source &) = default;
    Source &operator=(Source &&) = default;

public:
    // The next sample (channels interleaved), or none once the source has ended.
    virtual std::optional<float> next() = 0;
    virtual std::uint16_t channels() const = 0;
    virtual std::uint32_t sample_rate() const = 0;
    // None for an endless source or one whose length is not known.
    virtual std::optional<Seconds> total_duration() const { return std::nullopt; }
    // Samples until the channel count or rate may change; none when they never do.
    virtual std::optional<std::size_t> span_length() const { return std::nullopt; }
    virtual std::expected<void, SeekError> try_seek(Seconds) {
        return std::unexpected(SeekError::NotSupported);
    }
};

// Any type with `next`, `channels`, `sample_rate_hz` and `total_duration` (a synthesizer voice) as a source.
template <class T> class SourceOf final : public Source {
public:
    explicit SourceOf(T inner) : inner_(std::move(inner)) {}

    std::optional<float> next() override { return inner_.next(); }
    std::uint16_t channels() const override { return inner_.channels(); }
    std::uint32_t sample_rate() const override { return inner_.sample_rate_hz(); }
    std::optional<Seconds> total_duration() const override {
        if (auto total = inner_.total_duration()) {
            return Seconds(*total);
        }
        return std::nullopt;
    }

    T &inner() { return inner_; }

private:
    T inner_;
};

template <class T> std::unique_ptr<Source> source_of(T inner) {
    return std::make_unique<SourceOf<T>>(std::move(inner));
}

// A source that begins after `frames` frames of silence; its total duration grows by the delay.
std::unique_ptr<Source> delayed(std::unique_ptr<Source> source, std::uint64_t frames);

} // namespace tunesmith::system

template <> struct fmt::formatter<tunesmith::system::SeekError> : fmt::formatter<std::string> {
    auto format(tunesmith::system::SeekError error, fmt::format_context &ctx) const {
        return fmt::formatter<std::string>::format(to_string(error), ctx);
    }
};

#pragma once
// ToStream / FromStream: which types have an encoding, and the calls that write and read them.
//
// A type joins the encoding in one of three ways:
//   - a specialisation of binpack::Codec<T, Settings> with static to_stream(const T&, Sink&)
//     and/or from_stream(Source&), for types the author does not own;
//   - member functions templated on the settings: value.to_stream<S>(sink) and
//     T::from_stream<S>(source);
//   - plain members: value.to_stream(sink) and T::from_stream(source).
// Either direction may be left out (a record that is only ever read).
#include <array>
#include <binpack/primitives.hpp>
#include <binpack/settings.hpp>
#include <binpack/stream.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <quadrel/vector.hpp>
#include <utility>
#include <vector>

namespace binpack {

// Specialised per type; the primary template encodes nothing.
template <class T, class S> struct Codec {};

namespace detail {
template <class T, class S>
concept codec_writes = requires(const T &value, Sink &sink) {
    { Codec<T, S>::to_stream(value, sink) } -> std::same_as<WriteResult>;
};
template <class T, class S>
concept member_template_writes = requires(const T &value, Sink &sink) {
    { value.template to_stream<S>(sink) } -> std::same_as<WriteResult>;
};
template <class T, class S>
concept member_writes = requires(const T &value, Sink &sink) {
    { value.to_stream(sink) } -> std::same_as<WriteResult>;
};
template <class T, class S>
concept codec_reads = requires(Source &source) {
    { Codec<T, S>::from_stream(source) } -> std::same_as<ReadResult<T>>;
};
template <class T, class S>
concept member_template_reads = requires(Source &source) {
    { T::template from_stream<S>(source) } -> std::same_as<ReadResult<T>>;
};
template <class T, class S>
concept member_reads = requires(Source &source) {
    { T::from_stream(source) } -> std::same_as<ReadResult<T>>;
};
} // namespace detail

template <class T, class S = default_settings::PortableSettings>
concept ToStream = collections::SizeSettings<S> &&
    (detail::codec_writes<T, S> || detail::member_template_writes<T, S> || detail::member_writes<T, S>);

template <class T, class S = default_settings::PortableSettings>
concept FromStream = collections::SizeSettings<S> &&
    (detail::codec_reads<T, S> || detail::member_template_reads<T, S> || detail::member_reads<T, S>);

namespace detail {
template <class S, class T> WriteResult dispatch_to_stream(const T &value, Sink &sink) {
    if constexpr (codec_writes<T, S>) {
        return Codec<T, S>::to_stream(value, sink);
    } else if constexpr (member_template_writes<T, S>) {
        return value.template to_stream<S>(sink);
    } else {
        return value.to_stream(sink);
    }
}
} // namespace detail

// Appends the encoding of value to sink. A failed write leaves the sink as it was.
template <class S = default_settings::PortableSettings, ToStream<S> T>
WriteResult to_stream(const T &value, Sink &sink) {
    const auto size_before = sink.size();
    auto written = detail::dispatch_to_stream<S>(value, sink);
    if (!written) {
        sink.resize(size_before);
    }
    return written;
}

// Reads one value from the front of source. After an error the source's position is
// unspecified and the caller abandons the read.
template <class T, class S = default_settings::PortableSettings>
ReadResult<T> from_stream(Source &source) requires FromStream<T, S> {
    if constexpr (detail::codec_reads<T, S>) {
        return Codec<T, S>::from_stream(source);
    } else if constexpr (detail::member_template_reads<T, S>) {
        return T::template from_stream<S>(source);
    } else {
        return T::from_stream(source);
    }
}

// The encoding of value as a fresh buffer.
template <class S = default_settings::PortableSettings, ToStream<S> T>
std::expected<Sink, Error> to_bytes(const T &value) {
    Sink sink;
    if (auto written = to_stream<S>(value, sink); !written) {
        return std::unexpected(std::move(written.error()));
    }
    return sink;
}

// ---- Numbers and booleans ----

template <class S> struct Codec<std::uint8_t, S> {
    static WriteResult to_stream(std::uint8_t value, Sink &sink) {
        write_u8(value, sink);
        return {};
    }
    static ReadResult<std::uint8_t> from_stream(Source &source) { return read_u8(source); }
};

template <class S> struct Codec<std::uint32_t, S> {
    static WriteResult to_stream(std::uint32_t value, Sink &sink) {
        write_u32(value, sink);
        return {};
    }
    static ReadResult<std::uint32_t> from_stream(Source &source) { return read_u32(source); }
};

template <class S> struct Codec<float, S> {
    static WriteResult to_stream(float value, Sink &sink) {
        write_f32(value, sink);
        return {};
    }
    static ReadResult<float> from_stream(Source &source) { return read_f32(source); }
};

template <class S> struct Codec<bool, S> {
    static WriteResult to_stream(bool value, Sink &sink) {
        write_bool(value, sink);
        return {};
    }
    static ReadResult<bool> from_stream(Source &source) { return read_bool(source); }
};

// ---- The plane vector: x then y ----

template <class S> struct Codec<quadrel::vector::Vector, S> {
    static WriteResult to_stream(quadrel::vector::Vector value, Sink &sink) {
        write_f32(value.x, sink);
        write_f32(value.y, sink);
        return {};
    }
    static ReadResult<quadrel::vector::Vector> from_stream(Source &source) {
        auto x = read_f32(source);
        if (!x) {
            return std::unexpected(std::move(x.error()));
        }
        auto y = read_f32(source);
        if (!y) {
            return std::unexpected(std::move(y.error()));
        }
        return quadrel::vector::Vector{*x, *y};
    }
};

// ---- Fixed-size arrays: the elements in order, no count ----

template <class T, std::size_t N, class S> struct Codec<std::array<T, N>, S> {
    static WriteResult to_stream(const std::array<T, N> &value, Sink &sink) requires ToStream<T, S> {
        for (const T &element : value) {
            if (auto written = binpack::to_stream<S>(element, sink); !written) {
                return written;
            }
        }
        return {};
    }
    static ReadResult<std::array<T, N>>
    from_stream(Source &source) requires FromStream<T, S> && std::default_initializable<T> {
        std::array<T, N> value{};
        for (T &element : value) {
            auto read = binpack::from_stream<T, S>(source);
            if (!read) {
                return std::unexpected(std::move(read.error()));
            }
            element = std::move(*read);
        }
        return value;
    }
};

// ---- Optional values: tag byte 0 (nothing follows) or 1 and the value ----

template <class T, class S> struct Codec<std::optional<T>, S> {
    static WriteResult to_stream(const std::optional<T> &value, Sink &sink) requires ToStream<T, S> {
        write_u8(value.has_value() ? 1 : 0, sink);
        if (value) {
            return binpack::to_stream<S>(*value, sink);
        }
        return {};
    }
    static ReadResult<std::optional<T>> from_stream(Source &source) requires FromStream<T, S> {
        auto present = read_tag(source);
        if (!present) {
            return std::unexpected(std::move(present.error()));
        }
        if (!*present) {
            return std::optional<T>{};
        }
        auto read = binpack::from_stream<T, S>(source);
        if (!read) {
            return std::unexpected(std::move(read.error()));
        }
        return std::optional<T>{std::move(*read)};
    }
};

// ---- Lists: the count under the settings, then the elements ----

template <class T, class S> struct Codec<std::vector<T>, S> {
    static WriteResult to_stream(const std::vector<T> &value, Sink &sink) requires ToStream<T, S> {
        if (auto written = S::size_to_stream(value.size(), sink); !written) {
            return written;
        }
        for (const auto &element : value) {
            if (auto written = binpack::to_stream<S>(static_cast<const T &>(element), sink); !written) {
                return written;
            }
        }
        return {};
    }
    // Storage grows with the elements actually read, never from the stored count, so a
    // damaged count costs no more memory than the data can fill.
    static ReadResult<std::vector<T>> from_stream(Source &source) requires FromStream<T, S> {
        auto count = S::size_from_stream(source);
        if (!count) {
            return std::unexpected(std::move(count.error()));
        }
        std::vector<T> value;
        for (std::size_t i = 0; i < *count; ++i) {
            auto read = binpack::from_stream<T, S>(source);
            if (!read) {
                return std::unexpected(std::move(read.error()));
            }
            value.push_back(std::move(*read));
        }
        return value;
    }
};

} // namespace binpack

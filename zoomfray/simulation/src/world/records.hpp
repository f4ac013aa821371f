#pragma once
// Shorthands for record readers and writers: each reads or writes its fields in order and
// stops at the first error.
#include <array>
#include <binpack/codec.hpp>
#include <binpack/primitives.hpp>
#include <binpack/stream.hpp>
#include <expected>
#include <plotcraft/lists.hpp>
#include <tincture/color.hpp>
#include <utility>

// Reads one T from source into the new variable var, or returns the error from the enclosing reader.
#define ZF_READ(var, T, source)                                                                              \
    auto var##_read = ::binpack::from_stream<T>(source);                                                     \
    if (!var##_read) {                                                                                       \
        return std::unexpected(std::move(var##_read.error()));                                               \
    }                                                                                                        \
    auto var = std::move(*var##_read)

// Evaluates a write and returns its error from the enclosing writer.
#define ZF_WRITE(expression)                                                                                 \
    do {                                                                                                     \
        if (auto written_ = (expression); !written_) {                                                       \
            return written_;                                                                                 \
        }                                                                                                    \
    } while (false)

namespace zoomfray::world::records {

using binpack::ReadResult;
using binpack::Sink;
using binpack::Source;
using binpack::WriteResult;

template <class T> WriteResult write(const T &value, Sink &sink) {
    return binpack::to_stream(value, sink);
}

using plotcraft::write_list;

// A colour: red, green, blue, alpha bytes.
inline WriteResult write_color(tincture::Color color, Sink &sink) {
    return write(color.to_array(), sink);
}

inline ReadResult<tincture::Color> read_color(Source &source) {
    auto rgba = binpack::from_stream<std::array<std::uint8_t, 4>>(source);
    if (!rgba) {
        return std::unexpected(std::move(rgba.error()));
    }
    return tincture::Color::from_array(*rgba);
}

} // namespace zoomfray::world::records

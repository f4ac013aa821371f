#pragma once
// Writing a list whose writer must not fail.
#include <algorithm>
#include <binpack/codec.hpp>
#include <binpack/stream.hpp>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plotcraft {

// The count, then the elements. A count cannot exceed 4294967295, so a longer list (which no
// world comes near) is written as its first 4294967295 elements: the bytes stay a readable list
// instead of the write failing halfway.
template <class S = binpack::default_settings::PortableSettings, class T>
requires binpack::ToStream<T, S> binpack::WriteResult write_list(const std::vector<T> &items,
                                                                 binpack::Sink &sink) {
    const std::size_t count = std::min<std::size_t>(items.size(), UINT32_MAX);
    if (auto written = S::size_to_stream(count, sink); !written) {
        return written;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (auto written = binpack::to_stream<S>(items[i], sink); !written) {
            return written;
        }
    }
    return {};
}

} // namespace plotcraft

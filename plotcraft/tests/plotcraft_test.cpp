/*
 * Fixes the stored bytes of a layer, checks that reading gives back what was written, and checks
 * that errors from the innermost reader reach the caller unchanged. A small option type, Tag,
 * stands in the place of real options, and the layer's writer and reader call its to_stream and
 * from_stream once per object.
 */
#include <binpack/primitives.hpp>
#include <gtest/gtest.h>
#include <plotcraft/layer.hpp>

namespace {

using quadrel::vector::Vector;

// Options of one byte, where 9 is refused.
struct Tag {
    std::uint8_t value = 0;

    binpack::WriteResult to_stream(binpack::Sink &sink) const {
        binpack::write_u8(value, sink);
        return {};
    }
    static binpack::ReadResult<Tag> from_stream(binpack::Source &source) {
        auto byte = binpack::read_u8(source);
        if (!byte) {
            return std::unexpected(byte.error());
        }
        // Only the reader refuses 9. The writer lets it through, so a test can produce bytes that
        // fail on reading.
        if (*byte == 9) {
            return std::unexpected(binpack::Error::invalid_data("bad tag"));
        }
        return Tag{*byte};
    }
    friend bool operator==(const Tag &, const Tag &) = default;
};

using Layer = plotcraft::Layer<Tag>;

TEST(Plotcraft, LayerBytes) {
    const Layer layer{{{{{1.5f, -2}}, {7}}, {{}, {3}}}};
    binpack::Sink sink;
    ASSERT_TRUE(binpack::to_stream(layer, sink));
    // Counts and floats are little-endian: 1.5 is 0x3FC00000, stored as 0, 0, 0xC0, 0x3F.
    const std::vector<std::uint8_t> expected{2,    0, 0, 0, // objects
                                             1,    0, 0, 0, 0,    0, 0xC0,
                                             0x3F, 0, 0, 0, 0xC0, 7, // (1.5, −2), tag 7
                                             0,    0, 0, 0, 3};      // no points, tag 3
    EXPECT_EQ(sink, expected);
    binpack::Source source(sink);
    const auto read = binpack::from_stream<Layer>(source);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, layer);
    EXPECT_TRUE(source.empty());
}

TEST(Plotcraft, ReadErrorsPassThrough) {
    const Layer layer{{{{{1, 2}, {3, 4}}, {9}}}};
    binpack::Sink sink;
    ASSERT_TRUE(binpack::to_stream(layer, sink));
    binpack::Source bad(sink);
    EXPECT_EQ(binpack::from_stream<Layer>(bad).error().message(), "bad tag");
    // The tag is the last byte, so each shorter prefix runs out of data before the bad tag is
    // reached.
    for (std::size_t size = 0; size < sink.size(); ++size) {
        binpack::Source cut(std::span<const std::uint8_t>(sink).first(size));
        const auto read = binpack::from_stream<Layer>(cut);
        ASSERT_FALSE(read) << size;
        EXPECT_EQ(read.error().message(), "failed to fill whole buffer") << size;
    }
}

} // namespace

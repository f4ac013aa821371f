/*
 * Pins the byte format from both sides: the exact bytes written for known values, and the values,
 * errors and leftover bytes that reading gives. Tests turn values into bytes through one helper
 * and read them back from a source laid over a byte vector, which is kept in a named variable
 * while the source is in use. Two local record types check that user types can join the encoding,
 * and the last group reads a nested list from truncated, random and altered bytes.
 */
#include <array>
#include <binpack/binpack.hpp>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace {

using binpack::Error;
using binpack::ErrorKind;
using binpack::Sink;
using binpack::Source;
using binpack::default_settings::PortableSettings;
using quadrel::vector::Vector;
using Bytes = std::vector<std::uint8_t>;

// A failed encoding marks the test as failed but does not stop it: the caller goes on with an
// empty byte list.
template <class T> Bytes encode(const T &value) {
    auto bytes = binpack::to_bytes(value);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(Bytes{});
}

const Error end_of_data = Error::end_of_data();
// Built with the default message, as the boolean reader's own error is, so the two can be compared
// directly.
const Error invalid_byte = Error::invalid_data();

// ---- Writing ----

TEST(BinpackWrite, NumbersAreLittleEndian) {
    EXPECT_EQ(encode(std::uint8_t{0xAB}), (Bytes{0xAB}));
    EXPECT_EQ(encode(std::uint32_t{0x12345678}), (Bytes{0x78, 0x56, 0x34, 0x12}));
    // 1.5f has the bits 0x3FC00000 and -2.0f has 0xC0000000, each stored lowest byte first.
    EXPECT_EQ(encode(1.5f), (Bytes{0x00, 0x00, 0xC0, 0x3F}));
    EXPECT_EQ(encode(-2.0f), (Bytes{0x00, 0x00, 0x00, 0xC0}));
    EXPECT_EQ(encode(true), (Bytes{0x01}));
    EXPECT_EQ(encode(false), (Bytes{0x00}));
}

TEST(BinpackWrite, VectorIsXThenY) {
    EXPECT_EQ(encode(Vector{1.5f, -2.0f}), (Bytes{0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0}));
}

TEST(BinpackWrite, ListsCarryA32BitCount) {
    EXPECT_EQ(encode(std::vector<Vector>{}), (Bytes{0, 0, 0, 0}));
    const auto three = encode(std::vector<Vector>{{1, 2}, {3, 4}, {5, 6}});
    // Four bytes of count, then three vectors of two 4-byte floats. The assertion must stop the
    // test here, since the slices below need at least 12 bytes.
    ASSERT_EQ(three.size(), 4u + 24u);
    EXPECT_EQ((Bytes(three.begin(), three.begin() + 4)), (Bytes{3, 0, 0, 0}));
    EXPECT_EQ((Bytes(three.begin() + 4, three.begin() + 12)), encode(Vector{1, 2}));
}

TEST(BinpackWrite, ArraysHaveNoCount) {
    EXPECT_EQ(encode(std::array<std::uint8_t, 4>{1, 2, 3, 4}), (Bytes{1, 2, 3, 4}));
    // Two floats in an array give the same bytes as a vector of them, which shows that neither
    // puts anything before its numbers.
    EXPECT_EQ(encode(std::array<float, 2>{1.5f, -2.0f}), encode(Vector{1.5f, -2.0f}));
    EXPECT_EQ(encode(std::array<float, 3>{0, 0, 0}).size(), 12u);
    EXPECT_EQ(encode(std::array<float, 4>{0, 0, 0, 0}).size(), 16u);
    const std::array<std::array<float, 2>, 2> pairs{{{1, 2}, {3, 4}}};
    EXPECT_EQ(encode(pairs), encode(std::array<float, 4>{1, 2, 3, 4}));
}

TEST(BinpackWrite, OptionalHasATagByte) {
    EXPECT_EQ(encode(std::optional<std::array<float, 3>>{}), (Bytes{0x00}));
    const auto present = encode(std::optional<std::array<float, 3>>{std::array<float, 3>{1.5f, 0, 0}});
    // One tag byte and three 4-byte floats; an absent value is the tag alone, with no padding for
    // the missing floats.
    ASSERT_EQ(present.size(), 13u);
    EXPECT_EQ(present[0], 0x01);
    EXPECT_EQ((Bytes(present.begin() + 1, present.begin() + 5)), (Bytes{0x00, 0x00, 0xC0, 0x3F}));
}

TEST(BinpackWrite, AppendsToWhatTheSinkHolds) {
    Sink sink{0xEE};
    ASSERT_TRUE(binpack::to_stream(std::uint32_t{1}, sink));
    ASSERT_TRUE(binpack::to_stream(true, sink));
    EXPECT_EQ(sink, (Bytes{0xEE, 1, 0, 0, 0, 1}));
}

TEST(BinpackWrite, CountBeyond32BitsIsRefusedNotTruncated) {
    Sink sink;
    // 2^32 is the smallest count refused and one less is the largest accepted, so both sides of
    // the limit are tried. The shift needs a std::size_t wider than 32 bits.
    const std::size_t too_many = std::size_t{1} << 32;
    const auto written = PortableSettings::size_to_stream(too_many, sink);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind(), ErrorKind::InvalidInput);
    EXPECT_TRUE(sink.empty());
    ASSERT_TRUE(PortableSettings::size_to_stream(too_many - 1, sink));
    EXPECT_EQ(sink, (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

// Writes its byte, then fails: a stand-in for a record that cannot be encoded.
struct Unwritable {
    binpack::WriteResult to_stream(binpack::Sink &sink) const {
        sink.push_back(0xAA);
        return std::unexpected(Error(ErrorKind::InvalidInput, "cannot write"));
    }
};

TEST(BinpackWrite, FailedWriteLeavesTheSinkAsItWas) {
    Sink sink{1, 2};
    // The empty first element encodes without trouble and the second fails after pushing a byte,
    // so the failure comes midway through the list.
    const std::vector<std::optional<Unwritable>> values{std::nullopt, Unwritable{}};
    const auto written = binpack::to_stream(values, sink);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message(), "cannot write");
    EXPECT_EQ(sink, (Bytes{1, 2}));
    // The same failure through to_bytes must give an error, not the bytes written up to that
    // point.
    EXPECT_FALSE(binpack::to_bytes(values));
}

// ---- Reading ----

TEST(BinpackRead, ValuesRoundTripBitForBit) {
    const float nan_with_payload = std::bit_cast<float>(std::uint32_t{0x7FC12345});
    for (const float value : {0.0f, -0.0f, 1.5f, -2.0f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::denorm_min(), nan_with_payload}) {
        const auto bytes = encode(value);
        Source source(bytes);
        const auto read = binpack::from_stream<float>(source);
        ASSERT_TRUE(read);
        // Compared as bits because == would reject a NaN that came back intact and would accept
        // 0.0f in place of -0.0f.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*read), std::bit_cast<std::uint32_t>(value));
        EXPECT_TRUE(source.empty());
    }
    const std::vector<Vector> points{{1, 2}, {-3.25f, 4e9f}};
    const auto bytes = encode(points);
    Source source(bytes);
    EXPECT_EQ(binpack::from_stream<std::vector<Vector>>(source), points);

    using Optional3 = std::optional<std::array<float, 3>>;
    for (const Optional3 &value : {Optional3{}, Optional3{std::array<float, 3>{1, -2, 3}}}) {
        const auto encoded = encode(value);
        Source optional_source(encoded);
        const auto read_back = binpack::from_stream<Optional3>(optional_source);
        ASSERT_TRUE(read_back);
        EXPECT_EQ(*read_back, value);
    }
}

TEST(BinpackRead, StopsAfterTheValue) {
    const Bytes eight = encode(Vector{1.5f, -2.0f});
    Source exact(eight);
    EXPECT_EQ(binpack::from_stream<Vector>(exact), (Vector{1.5f, -2.0f}));
    EXPECT_TRUE(exact.empty());

    Bytes ten = eight;
    ten.push_back(7);
    ten.push_back(9);
    Source longer(ten);
    EXPECT_EQ(binpack::from_stream<Vector>(longer), (Vector{1.5f, -2.0f}));
    // The two extra bytes must still be there, so that a caller can read the next value from the
    // same source.
    EXPECT_EQ((Bytes(longer.remaining().begin(), longer.remaining().end())), (Bytes{7, 9}));
}

TEST(BinpackRead, BooleansAndTagsAcceptOnlyZeroAndOne) {
    struct Case {
        std::uint8_t byte;
        std::optional<bool> expected;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, {}}, Case{0xFF, {}}}) {
        const Bytes bytes{c.byte};
        Source bool_source(bytes);
        const auto flag = binpack::from_stream<bool>(bool_source);
        Source tag_source(bytes);
        const auto optional = binpack::from_stream<std::optional<std::uint8_t>>(tag_source);
        // Only the boolean is checked for a good byte. After a tag of 1 the optional still needs
        // its value, which this one-byte source does not have, so that read runs out of data.
        if (c.expected) {
            EXPECT_EQ(flag, *c.expected);
        } else {
            EXPECT_EQ(flag, std::unexpected(invalid_byte)) << int{c.byte};
            EXPECT_EQ(optional, std::unexpected(invalid_byte)) << int{c.byte};
            EXPECT_EQ(to_string(optional.error()), "Invalid byte representation");
            EXPECT_EQ(optional.error().kind(), ErrorKind::InvalidData);
        }
    }
}

TEST(BinpackRead, ShortDataIsEndOfData) {
    const Bytes three{1, 2, 3};
    Source short_u32(three);
    const auto u32 = binpack::from_stream<std::uint32_t>(short_u32);
    EXPECT_EQ(u32, std::unexpected(end_of_data));
    EXPECT_EQ(u32.error().kind(), ErrorKind::EndOfData);
    EXPECT_EQ(fmt::format("{}", u32.error()), "failed to fill whole buffer");
    // The failed read leaves the source empty although three bytes were there, because take drops
    // the rest when it cannot fill a request.
    EXPECT_TRUE(short_u32.empty());

    // Count 3, two vectors.
    Bytes list{3, 0, 0, 0};
    // Sixteen zero bytes make two whole vectors of eight, so the read fails on the third one that
    // the count promises.
    for (int i = 0; i < 16; ++i) {
        list.push_back(0);
    }
    Source short_list(list);
    EXPECT_EQ(binpack::from_stream<std::vector<Vector>>(short_list), std::unexpected(end_of_data));

    const Bytes empty;
    // One source can serve all the reads below: it starts empty, and a failed read leaves it
    // empty.
    Source nothing(empty);
    EXPECT_EQ(binpack::from_stream<std::uint8_t>(nothing), std::unexpected(end_of_data));
    EXPECT_EQ(binpack::from_stream<bool>(nothing), std::unexpected(end_of_data));
    EXPECT_EQ(binpack::from_stream<float>(nothing), std::unexpected(end_of_data));
    EXPECT_EQ(binpack::from_stream<Vector>(nothing), std::unexpected(end_of_data));
    EXPECT_EQ(binpack::from_stream<std::vector<Vector>>(nothing), std::unexpected(end_of_data));
    EXPECT_EQ(PortableSettings::size_from_stream(nothing), std::unexpected(end_of_data));
}

TEST(BinpackRead, HugeStoredCountRunsIntoTheEndOfData) {
    // A count of 4294967295 over one element's worth of bytes: fails at the data's end
    // without reserving anything from the count.
    Bytes bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0};
    Source source(bytes);
    // The first inner list has a count of 1 but only four bytes after it, half a vector, so even
    // the first element is incomplete.
    EXPECT_EQ(binpack::from_stream<std::vector<std::vector<Vector>>>(source), std::unexpected(end_of_data));
    Source flat(bytes);
    // The same bytes read as plain numbers give the elements 1 and 2 before the third finds no
    // data.
    EXPECT_EQ(binpack::from_stream<std::vector<std::uint32_t>>(flat), std::unexpected(end_of_data));
}

TEST(BinpackRead, ErrorInsideAListElementIsTheListsError) {
    // Two optional bytes; the second tag is 2.
    const Bytes bytes{2, 0, 0, 0, 1, 7, 2};
    // The count is 2, the first element is tag 1 with value 7, and the second element's tag is the
    // bad byte. The data does not run out, so the error can only come from that tag.
    Source source(bytes);
    EXPECT_EQ(binpack::from_stream<std::vector<std::optional<std::uint8_t>>>(source),
              std::unexpected(invalid_byte));
}

// ---- Types that join the encoding themselves ----

struct Marker {
    Vector position;
    std::optional<std::uint8_t> kind;

    // Writes the position and then the optional kind, 9 bytes without a kind and 10 with one.
    // from_stream must read in the same order, since nothing in the bytes names the fields.
    binpack::WriteResult to_stream(binpack::Sink &sink) const {
        if (auto r = binpack::to_stream(position, sink); !r) {
            return r;
        }
        return binpack::to_stream(kind, sink);
    }
    // Stops at the first field that fails and passes its error on unchanged, so a list of markers
    // reports the real cause.
    static binpack::ReadResult<Marker> from_stream(binpack::Source &source) {
        auto position = binpack::from_stream<Vector>(source);
        if (!position) {
            return std::unexpected(position.error());
        }
        auto kind = binpack::from_stream<std::optional<std::uint8_t>>(source);
        if (!kind) {
            return std::unexpected(kind.error());
        }
        return Marker{*position, *kind};
    }
    friend bool operator==(const Marker &, const Marker &) = default;
};

// Only ever read, under whatever settings the caller reads with.
struct OldRecord {
    std::vector<std::uint8_t> bytes;
    template <class S> static binpack::ReadResult<OldRecord> from_stream(binpack::Source &source) {
        // S is handed on to the inner list, so its count is read under the caller's settings and
        // not under the defaults.
        auto bytes = binpack::from_stream<std::vector<std::uint8_t>, S>(source);
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        return OldRecord{*bytes};
    }
};

// The concepts are checked for each direction separately, and a list can be written or read just
// when its element can. OldRecord has no to_stream, so it and lists of it are read-only.
static_assert(binpack::ToStream<Marker> && binpack::FromStream<Marker>);
static_assert(binpack::ToStream<std::vector<Marker>> && binpack::FromStream<std::vector<Marker>>);
static_assert(!binpack::ToStream<OldRecord> && binpack::FromStream<OldRecord>);
static_assert(!binpack::ToStream<std::vector<OldRecord>> && binpack::FromStream<std::vector<OldRecord>>);
// A plain int has no encoding, unlike std::uint32_t, so a record has to name a type of fixed
// width; using int is refused at compile time.
static_assert(!binpack::ToStream<int> && !binpack::FromStream<int>);
static_assert(!binpack::ToStream<std::vector<double>>);
static_assert(binpack::collections::SizeSettings<PortableSettings>);

TEST(BinpackRecords, MemberCodecsComposeWithLists) {
    const std::vector<Marker> markers{{{1, 2}, std::nullopt}, {{3, 4}, std::uint8_t{9}}};
    const auto bytes = encode(markers);
    // The count, a marker with only a tag after its position, and a marker with a tag and a kind
    // byte: 23 bytes.
    EXPECT_EQ(bytes.size(), 4u + (8 + 1) + (8 + 2));
    Source source(bytes);
    EXPECT_EQ(binpack::from_stream<std::vector<Marker>>(source), markers);

    const Bytes old{2, 0, 0, 0, 5, 6};
    Source old_source(old);
    const auto record = binpack::from_stream<OldRecord>(old_source);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bytes, (Bytes{5, 6}));
}

// ---- Hostile input ----

using Nested = std::vector<std::optional<std::vector<Marker>>>;

Nested sample_nested() {
    // Covers an absent list, a list holding a marker with a kind and one without, and a present
    // but empty list. That encodes to 34 bytes: 4 for the outer count, then 1, 24 and 5 for the
    // elements.
    return {std::nullopt, std::vector<Marker>{{{1, 2}, std::uint8_t{3}}, {{-1, 0.5f}, std::nullopt}},
            std::vector<Marker>{}};
}

TEST(BinpackFuzz, EveryTruncationFailsWithEndOfData) {
    const auto bytes = encode(sample_nested());
    // Each shorter length must fail, since the counts and tags come before what they announce and
    // a cut always leaves something missing. The bytes that remain are valid, so the error is
    // never the one for a bad byte.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        Source source(std::span<const std::uint8_t>(bytes).first(length));
        EXPECT_EQ(binpack::from_stream<Nested>(source), std::unexpected(end_of_data)) << length;
    }
    Source whole(bytes);
    EXPECT_EQ(binpack::from_stream<Nested>(whole), sample_nested());
}

TEST(BinpackFuzz, RandomBytesGiveValuesOrErrorsNeverMore) {
    // The fixed seed gives the same inputs on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    std::size_t failures = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes(random() % 48);
        for (auto &byte : bytes) {
            // Mostly small bytes so that tags and counts are often plausible.
            byte = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : random() % 3);
        }
        Source source(bytes);
        const auto read = binpack::from_stream<Nested>(source);
        if (!read) {
            ++failures;
            // Reading this type can go wrong in two ways only: the data ends early, or a tag is
            // neither 0 nor 1.
            EXPECT_TRUE(read.error() == end_of_data || read.error() == invalid_byte)
                << read.error().message();
        } else {
            // What was read writes back to the bytes it was read from.
            const auto consumed = bytes.size() - source.size();
            // Holds because each value has one encoding. Comparing bytes also works when random
            // data forms a NaN, which would not equal itself as a float.
            EXPECT_EQ(encode(*read), (Bytes(bytes.begin(), bytes.begin() + static_cast<long>(consumed))));
        }
    }
    // Both outcomes must occur at least once, or one of the branches above would have checked
    // nothing.
    EXPECT_GT(failures, 0u);
    EXPECT_LT(failures, 3000u);
}

TEST(BinpackFuzz, DamagedCountsCostOnlyWhatTheDataFills) {
    std::mt19937 random(99);
    for (int round = 0; round < 200; ++round) {
        auto bytes = encode(sample_nested());
        // Overwrite the outer count with a large random one.
        const std::uint32_t count = static_cast<std::uint32_t>(random()) | 0x80000000u;
        // The top bit is set, so the count is at least 2147483648; it is stored lowest byte first,
        // as list counts are.
        for (int i = 0; i < 4; ++i) {
            bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
        }
        Source source(bytes);
        // The three real elements still read correctly, then the fourth finds no tag byte, so the
        // read ends after 34 bytes whatever the count says.
        EXPECT_FALSE(binpack::from_stream<Nested>(source));
    }
}

} // namespace

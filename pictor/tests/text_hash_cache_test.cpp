// FNV-1a, SipHash and the LRU cache against published vectors and their contracts.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <pictor/text/hash.hpp>
#include <pictor/text/lru.hpp>
#include <pictor/text/settings.hpp>

using namespace pictor::text;

namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) {
    return {s.begin(), s.end()};
}

// Gives the bytes 0, 1, 2 up to n − 1, the message pattern of the SipHash vectors. The cast wraps
// to 0 again after 255.
std::vector<std::uint8_t> counting(std::size_t n) {
    std::vector<std::uint8_t> v;
    for (std::size_t i = 0; i < n; ++i) {
        v.push_back(static_cast<std::uint8_t>(i));
    }
    return v;
}

// The key bytes 00 to 0f read as two little-endian words: bytes 00 to 07 make k0, with 00 lowest,
// and bytes 08 to 0f make k1.
constexpr std::uint64_t k0 = 0x0706050403020100ULL;
constexpr std::uint64_t k1 = 0x0f0e0d0c0b0a0908ULL;

} // namespace

TEST(Fnv1a, PublishedVectors) {
    struct Case {
        std::string_view text;
        std::uint64_t hash;
    };
    for (const Case &c : {Case{"", 0xcbf29ce484222325ULL}, Case{"a", 0xaf63dc4c8601ec8cULL},
                          Case{"foobar", 0x85944171f73967e8ULL}}) {
        EXPECT_EQ(hash::fnv1a(bytes_of(c.text)), c.hash) << c.text;
    }
}

TEST(Fnv1a, TextHashAppendsFf) {
    // 0xFF never occurs in valid UTF-8, so the extra byte can't be mistaken for part of the text.
    // The second check shows that it does change the hash.
    std::vector<std::uint8_t> with_ff = bytes_of("Hello");
    with_ff.push_back(0xFF);
    EXPECT_EQ(hash::text_hash("Hello"), hash::fnv1a(with_ff));
    EXPECT_NE(hash::text_hash("Hello"), hash::fnv1a(bytes_of("Hello")));
}

TEST(Fnv1a, CoordinatesHashIsCountThenLittleEndianValues) {
    const std::vector<std::int16_t> coords{1, -2};
    // An eight-byte count of 2, then 1 as 01 00 and −2 as FE FF, low byte first. Because the count
    // is always hashed, an empty list equals eight zero bytes and not an empty message.
    const std::vector<std::uint8_t> expected{2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0xFE, 0xFF};
    EXPECT_EQ(hash::coordinates_hash(coords), hash::fnv1a(expected));
    EXPECT_EQ(hash::coordinates_hash({}), hash::fnv1a(std::vector<std::uint8_t>(8, 0)));
}

TEST(SipHash, ReferenceVectorsOfSipHash24) {
    // From the reference implementation's vector table and the paper's appendix (key 00..0f).
    EXPECT_EQ(hash::siphash(2, 4, k0, k1, counting(0)), 0x726fdb47dd0e0e31ULL);
    EXPECT_EQ(hash::siphash(2, 4, k0, k1, counting(1)), 0x74f839c593dc67fdULL);
    // Length 15 is one full eight-byte block plus seven left-over bytes, the longest possible
    // tail; length 1 above is a tail alone.
    EXPECT_EQ(hash::siphash(2, 4, k0, k1, counting(15)), 0xa129ca6149be45e5ULL);
}

TEST(SipHash, VectorOfSipHash13) {
    // The first entry of the published SipHash-1-3 table (key 00..0f, empty message).
    EXPECT_EQ(hash::siphash13(k0, k1, counting(0)), 0xabac0158050fc4dcULL);
    // Every message length through two blocks gives a different hash.
    std::vector<std::uint64_t> seen;
    // Running to 17 covers the lengths 8 and 16, which leave no tail, together with their
    // neighbours on both sides. The messages are prefixes of one another, so only the length and
    // the added bytes tell them apart.
    for (std::size_t n = 0; n <= 17; ++n) {
        const std::uint64_t h = hash::siphash13(k0, k1, counting(n));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), h), 0) << n;
        seen.push_back(h);
    }
}

TEST(FontVariations, HashIgnoresOrderButNotValues) {
    using pictor::paint::FontVariations;
    using pictor::paint::tag;
    FontVariations a;
    a.set(tag("wght"), 500.0f);
    a.set(tag("wdth"), 80.0f);
    FontVariations b;
    b.set(tag("wdth"), 80.0f);
    b.set(tag("wght"), 500.0f);
    EXPECT_EQ(a.hash(), b.hash());
    FontVariations c;
    // Differs from the first set by a single unit of weight, which must be enough to change the
    // hash.
    c.set(tag("wght"), 501.0f);
    c.set(tag("wdth"), 80.0f);
    EXPECT_NE(a.hash(), c.hash());
    EXPECT_EQ(FontVariations{}.hash(), hash::siphash13(0, 0, {}));
    // Tag then value bits, little-endian.
    FontVariations one;
    one.set(0x01020304u, 1.0f);
    // The tag 0x01020304 goes in as 4, 3, 2, 1, and 1.0f, whose bits are 0x3F800000, as 00 00 80
    // 3F.
    const std::vector<std::uint8_t> expected{4, 3, 2, 1, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(one.hash(), hash::siphash13(0, 0, expected));
    // At most four axes; setting a known axis again replaces its value.
    FontVariations many;
    for (std::uint32_t t = 1; t <= 4; ++t) {
        EXPECT_TRUE(many.set(t, 1.0f));
    }
    EXPECT_FALSE(many.set(5, 1.0f));
    // Replacing must work while the set is full, so the search for a known tag has to come before
    // the limit is applied. Tag 2 keeps its place at index 1.
    EXPECT_TRUE(many.set(2, 3.0f));
    EXPECT_EQ(many.count(), 4);
    EXPECT_EQ(many.values()[1].value, 3.0f);
}

TEST(LruCache, EvictsLeastRecentlyUsed) {
    LruCache<int, std::string> cache(3);
    cache.put(1, "one");
    cache.put(2, "two");
    cache.put(3, "three");
    // Without this read, 1 would be the oldest entry and the fourth put would remove it instead of
    // 2.
    ASSERT_NE(cache.get(1), nullptr); // 1 becomes the most recent
    cache.put(4, "four");             // evicts 2
    EXPECT_FALSE(cache.contains(2));
    EXPECT_TRUE(cache.contains(1));
    EXPECT_TRUE(cache.contains(3));
    EXPECT_TRUE(cache.contains(4));
    EXPECT_EQ(cache.size(), 3u);
}

TEST(LruCache, ContainsDoesNotRefreshAndPutReplaces) {
    LruCache<int, int> cache(2);
    cache.put(1, 10);
    cache.put(2, 20);
    EXPECT_TRUE(cache.contains(1)); // no change of recency: 1 is still the oldest
    cache.put(3, 30);
    EXPECT_FALSE(cache.contains(1));
    cache.put(2, 21); // replacement refreshes and does not grow
    // The order from the oldest is now 3, 2. Had the replacement not refreshed 2, this put would
    // remove it and the lookup of 21 below would fail.
    cache.put(4, 40); // evicts 3
    EXPECT_EQ(cache.size(), 2u);
    ASSERT_NE(cache.get(2), nullptr);
    EXPECT_EQ(*cache.get(2), 21);
    EXPECT_FALSE(cache.contains(3));
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.get(2), nullptr);
    EXPECT_EQ(cache.capacity(), 2u);
}

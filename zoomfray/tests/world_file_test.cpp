/*
 * Pins down the binary world format byte by byte. A small byte builder assembles fixture files for
 * versions 2 to 9 and for the layout without magic; the tests load them with World::load and
 * compare fields, error texts or the bytes that store() gives back. Since store() writes version 9
 * whatever was loaded, an older fixture is compared with its version 9 twin from file(). The fuzz
 * tests at the end feed in cut, damaged, random and hostile data and also watch the largest single
 * allocation.
 */
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <new>
#include <set>
#include <string>
#include <vector>
#include <zoomfray/world/world.hpp>

#include <testkit/allocations.hpp>
#include <testkit/seeded.hpp>

namespace {

using zoomfray::world::World;
using zoomfray::world::ground::GroundKind;
using Data = std::vector<std::uint8_t>;

// Complete texts, compared for equality; known_message() also accepts these four as they stand.
const std::string end_of_data = "failed to fill whole buffer";
const std::string invalid_byte = "Invalid byte representation";
const std::string trailing = "trailing bytes";
const std::string too_many_points = "scenery curves flatten to more than 4194304 points";

// Little-endian fixture bytes, written out independently of the code under test.
class Bytes {
public:
    Bytes &u8(unsigned value) {
        data.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    Bytes &u32(std::uint32_t value) {
        // Lowest byte first: 0xDEADBEEF is written as EF BE AD DE.
        for (int shift = 0; shift < 32; shift += 8) {
            u8((value >> shift) & 0xFF);
        }
        return *this;
    }
    // Copies the bit pattern, so NaN payloads and negative zero reach the file exactly. 256.0f is
    // 0x43800000 and gives 00 00 80 43.
    Bytes &f32(float value) { return u32(std::bit_cast<std::uint32_t>(value)); }
    Bytes &vec(float x, float y) { return f32(x).f32(y); }
    Bytes &color(unsigned r, unsigned g, unsigned b, unsigned a) { return u8(r).u8(g).u8(b).u8(a); }
    Bytes &marker(float x, float y, unsigned layer) { return vec(x, y).u8(layer); }
    // Raw characters only, with neither a length nor a terminator, as the magic needs.
    Bytes &text(const std::string &s) {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes &append(const Bytes &other) {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }

    Data data;
};

Bytes layers() {
    // Each object is a point count, 8 bytes per point and a kind byte. EveryErrorText computes the
    // offset of the first kind byte from this order, so changing the first object here moves that
    // offset.
    Bytes b;
    b.u32(2);
    b.u32(2);                                          // layer 0: two objects
    b.u32(3).vec(0, 0).vec(100, 0).vec(100, 50).u8(1); // Solid
    b.u32(2).vec(-5, -5).vec(5, -5).u8(2);             // Flip
    b.u32(1).u32(0).u8(0);                             // layer 1: an Open object without points
    return b;
}

// Every piece kind, a colour fill and an outline.
Bytes shape_of_every_piece() {
    Bytes b;
    // A shape is a start point, a piece count, the pieces, a closed flag, a fill tag and an
    // outline presence byte. Piece tags 0, 1 and 2 carry one, two and three points; tag 3 carries
    // a point and three floats.
    b.vec(0, 0).u32(4);
    b.u8(0).vec(10, 0);
    b.u8(1).vec(15, 5).vec(10, 10);
    b.u8(2).vec(5, 15).vec(0, 15).vec(-5, 10);
    b.u8(3).vec(0, 5).f32(5).f32(0).f32(3.14159f);
    b.u8(1); // closed
    b.u8(1).color(255, 0, 0, 128);
    b.u8(1).color(1, 2, 3, 4).f32(2.5f);
    return b;
}

Bytes gradient_shape() {
    Bytes b;
    b.vec(0, 0).u32(1).u8(0).vec(0, 100).u8(0);
    // Fill tag 2 carries two colours and nothing more, while tag 3 in directed_shape() adds a
    // direction byte.
    b.u8(2).color(10, 20, 30, 40).color(50, 60, 70, 80);
    b.u8(0);
    return b;
}

// Direction byte 7 comes after both colours.
Bytes directed_shape() {
    Bytes b;
    b.vec(-20, 0).u32(1).u8(0).vec(30, 10).u8(0);
    b.u8(3).color(1, 1, 1, 1).color(2, 2, 2, 2).u8(7);
    b.u8(0);
    return b;
}

Bytes default_scenery() {
    Bytes b;
    b.color(100, 160, 220, 255).color(220, 200, 170, 255).color(60, 40, 30, 255);
    b.color(120, 100, 70, 255).color(120, 100, 70, 255).color(60, 40, 30, 255);
    // Four empty lists, 16 bytes after the 24 bytes of colours. with_back_shapes() cuts exactly
    // these 16 bytes off to write its own lists.
    b.u32(0).u32(0).u32(0).u32(0);
    return b;
}

Bytes scenery(int version) {
    Bytes b;
    b.color(1, 2, 3, 4).color(5, 6, 7, 8).color(9, 10, 11, 12);
    b.color(13, 14, 15, 16).color(17, 18, 19, 20).color(21, 22, 23, 24);
    b.u32(1).f32(0.5f).u32(1).append(shape_of_every_piece());
    b.u32(1).f32(2).u32(1).append(gradient_shape());
    b.u32(1).u8(9).u32(0xDEADBEEF).vec(1, 1).u32(0).u8(0);
    b.u32(2);
    // The decor position is a float in version 9 and a single byte before it. Both branches use 3
    // and 0, so an older file converts to exactly the version 9 bytes.
    if (version == 9) {
        b.f32(3).append(directed_shape()).f32(0).append(gradient_shape());
    } else {
        b.u8(3).append(directed_shape()).u8(0).append(gradient_shape());
    }
    return b;
}

Bytes arena() {
    Bytes b;
    b.u32(2).marker(-300, 0, 0).marker(300, 0, 1);
    b.u32(1).marker(0, -200, 0);
    // After the presence byte come x start, x end, y start and y end.
    b.u8(1).f32(-1000).f32(1000).f32(-800).f32(600);
    b.u8(1).u32(0x7FC0BEEF).f32(1).f32(2).f32(-0.0f); // a NaN payload and a negative zero
    b.u32(1).marker(1, 2, 255);
    return b;
}

Bytes default_arena() {
    // 14 bytes: three empty lists and two absent bounds. FractionalDecorPositionIsKept relies on
    // this size.
    return Bytes{}.u32(0).u32(0).u8(0).u8(0).u32(0);
}

// A file in the layout of `version` holding what a file of `content` version holds; the fields
// `content` lacks are written at their default values.
Data file(int version, int content) {
    // The version decides which fields exist, the content whether they hold sample or default
    // values. file(9, 4) has enemies, scenery and an arena, but empty pads, hints and gravity
    // sources and the default direction. Content newer than the version does no harm, as fields
    // outside the layout are not written.
    Bytes b;
    b.text("ZFW").u8(static_cast<unsigned>(version)).f32(300).append(layers());
    b.u8(1).marker(10, 20, 0).u8(1).marker(500, 20, 1);
    b.u32(2).marker(100, 10, 0).marker(200, 10, 255);
    b.u8(1).f32(30).f32(45.5f).f32(60);
    if (version >= 3) {
        if (content >= 3) {
            b.u32(2).u8(6).marker(1, 2, 0).u8(200).marker(3, 4, 1);
        } else {
            b.u32(0);
        }
    }
    // These two lists arrived later than the scenery but sit in front of it, so the blocks here
    // must follow the byte order of the layout, not the version order.
    if (version >= 6) {
        if (content >= 6) {
            b.u32(1).marker(7, 8, 2).u8(77);
            b.u32(1).marker(9, 10, 0).u8(0);
        } else {
            b.u32(0).u32(0);
        }
    }
    // Version 2 ends with the par times; each return below likewise marks the end of an older
    // layout.
    if (version == 2) {
        return b.data;
    }
    b.append(content >= 3 ? scenery(version) : default_scenery());
    if (version == 3) {
        return b.data;
    }
    b.append(content >= 4 ? arena() : default_arena());
    // Versions 5 and 6 end in a flag byte that the other versions lack. It has no place in version
    // 9, so loading such a file and storing it drops the flag.
    if (version == 5 || version == 6) {
        b.u8(1);
        return b.data;
    }
    if (version == 4) {
        return b.data;
    }
    if (content >= 7) {
        b.u32(2).vec(0, 0).f32(10).f32(50).f32(100).vec(300, -200).f32(5).f32(20).f32(80);
    } else {
        b.u32(0);
    }
    if (version >= 8) {
        if (content >= 8) {
            b.vec(0.6f, 0.8f);
        } else {
            b.vec(0, 1);
        }
    }
    return b.data;
}

std::string load_error(const Data &data) {
    const auto world = World::load(data);
    if (world) {
        // A marker that matches no error text, so an unexpected success shows up as a readable
        // mismatch.
        return "(loaded)";
    }
    return world.error().message();
}

TEST(WorldFile, DefaultWorldStoresAs122KnownBytes) {
    Bytes expected;
    expected.text("ZFW").u8(9).f32(256).u32(1).u32(1).u32(2).vec(-1024, 64).vec(1024, 64).u8(0);
    expected.u8(0).u8(0).u32(0).u8(0).u32(0).u32(0).u32(0);
    expected.append(default_scenery()).append(default_arena()).u32(0).vec(0, 1);
    // 37 bytes of head and layer, 19 of markers, 40 of scenery, 14 of arena and 12 of sources and
    // direction. A wrong total stops the test here, before the fixture is blamed on store().
    ASSERT_EQ(expected.data.size(), 122u);
    EXPECT_EQ(World{}.store(), expected.data);
    const auto loaded = World::load(expected.data);
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(*loaded, World{});
}

TEST(WorldFile, Version9RoundTripsByteForByte) {
    const Data bytes = file(9, 9);
    const auto world = World::load(bytes);
    ASSERT_TRUE(world) << world.error().message();
    // Bytes are compared because arena() holds a NaN, which as a float is unequal to itself, and a
    // negative zero, which equals plain zero.
    EXPECT_EQ(world->store(), bytes);
    // A copy stores the same bytes too.
    const World copy = *world;
    EXPECT_EQ(copy.store(), bytes);
}

TEST(WorldFile, RichFileReadsEveryField) {
    const auto world = World::load(file(9, 9));
    ASSERT_TRUE(world) << world.error().message();
    EXPECT_EQ(world->gravity_strength, 300.0f);
    ASSERT_EQ(world->layers.size(), 2u);
    ASSERT_EQ(world->layers[0].objects.size(), 2u);
    EXPECT_EQ(world->layers[0].objects[0].options.kind, GroundKind::Solid);
    EXPECT_EQ(world->layers[0].objects[1].options.kind, GroundKind::Flip);
    EXPECT_EQ(world->layers[1].objects[0].options.kind, GroundKind::Open);
    EXPECT_TRUE(world->layers[1].objects[0].points.empty());
    const auto &m = world->markers;
    // The optionals are dereferenced below, so the test has to stop here if one is empty.
    ASSERT_TRUE(m.spawn && m.goal && m.par_times);
    EXPECT_EQ(m.goal->layer, 1);
    EXPECT_EQ(m.checkpoints.at(1).layer, 255);
    EXPECT_EQ((*m.par_times)[1], 45.5f);
    ASSERT_EQ(m.enemies.size(), 2u);
    EXPECT_EQ(m.enemies[0].kind, 6);
    EXPECT_EQ(m.enemies[1].kind, 200);
    EXPECT_EQ(m.pads.at(0).kind, 77);
    EXPECT_EQ(m.hints.size(), 1u);
    const auto &s = world->scenery;
    EXPECT_EQ(s.theme.sky_top, (tincture::Color{1, 2, 3, 4}));
    EXPECT_EQ(s.theme.outline, (tincture::Color{21, 22, 23, 24}));
    EXPECT_EQ(s.back.at(0).depth, 0.5f);
    EXPECT_EQ(s.back[0].shapes.at(0).curve().path.segments.size(), 4u);
    EXPECT_TRUE(s.back[0].shapes[0].curve().path.closed);
    EXPECT_EQ(s.back[0].shapes[0].outline()->width, 2.5f);
    EXPECT_EQ(s.sources.at(0).value, 0xDEADBEEFu);
    ASSERT_EQ(s.decor.size(), 2u);
    EXPECT_EQ(s.decor[0].layer, 3.0f);
    const auto *directed =
        std::get_if<zoomfray::world::scenery::Fill::DirectedGradient>(&s.decor[0].shape.fill()->kind);
    // get_if gives null when the fill holds another alternative, so this has to stop the test
    // before the pointer is used.
    ASSERT_NE(directed, nullptr);
    EXPECT_EQ(directed->first, (tincture::Color{1, 1, 1, 1}));
    EXPECT_EQ(directed->second, (tincture::Color{2, 2, 2, 2}));
    EXPECT_EQ(directed->direction, 7);
    ASSERT_TRUE(world->arena.blast_bounds && world->arena.extra_bounds);
    EXPECT_EQ(world->arena.blast_bounds->y.start, -800.0f);
    // Compared by bits, as no float comparison with a NaN succeeds; the negative zero below needs
    // signbit for a similar reason.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(world->arena.extra_bounds->x.start), 0x7FC0BEEFu);
    EXPECT_TRUE(std::signbit(world->arena.extra_bounds->y.end));
    EXPECT_EQ(world->arena.extra_markers.at(0).layer, 255);
    ASSERT_EQ(world->gravity_sources.size(), 2u);
    EXPECT_EQ(world->gravity_sources[1].reach, 80.0f);
    EXPECT_EQ(world->gravity_direction, (quadrel::vector::Vector{0.6f, 0.8f}));
}

TEST(WorldFile, EveryOlderVersionStoresAsVersion9) {
    for (int version = 2; version <= 8; ++version) {
        const auto world = World::load(file(version, version));
        ASSERT_TRUE(world) << "version " << version << ": " << world.error().message();
        // The expected bytes are the same content in the version 9 layout. For version 5 the
        // trailing flag is gone, pads and hints appear as zero counts, and the direction is (0,
        // 1).
        EXPECT_EQ(world->store(), file(9, version)) << "version " << version;
    }
}

TEST(WorldFile, Version8DecorByteBecomesAFloatPosition) {
    const auto world = World::load(file(8, 8));
    ASSERT_TRUE(world);
    // The byte 03 has to be converted, not copied: 3.0f is stored as 00 00 40 40.
    EXPECT_EQ(world->scenery.decor.at(0).layer, 3.0f);
    EXPECT_EQ(world->scenery.decor.at(1).layer, 0.0f);
}

TEST(WorldFile, FractionalDecorPositionIsKept) {
    Data bytes = World{}.store();
    // The decor count sits 4 bytes before the arena data (14 bytes), the sources and direction (12).
    const std::size_t decor_count = bytes.size() - 12 - 14 - 4;
    // In the 122-byte default file the count is at 122 - 12 - 14 - 4 = 92. Cutting there drops the
    // zero count and all that follows, and the tail writes it again with one decor entry at 1.5, a
    // value a byte could not hold.
    bytes.resize(decor_count);
    Bytes tail;
    tail.u32(1).f32(1.5f).append(gradient_shape()).append(default_arena()).u32(0).vec(0, 1);
    bytes.insert(bytes.end(), tail.data.begin(), tail.data.end());
    const auto world = World::load(bytes);
    ASSERT_TRUE(world) << world.error().message();
    EXPECT_EQ(world->scenery.decor.at(0).layer, 1.5f);
    EXPECT_EQ(world->store(), bytes);
}

Data version2(std::initializer_list<unsigned> tail) {
    Bytes b;
    b.text("ZFW").u8(2).f32(256).u32(0);
    for (unsigned byte : tail) {
        b.u8(byte);
    }
    return b.data;
}

TEST(WorldFile, NineteenByteVersion2File) {
    // The seven zeros are the spawn and goal presence bytes, the four-byte checkpoint count, the
    // par times presence byte, in all 1 + 1 + 4 + 1.
    const Data bytes = version2({0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(bytes.size(), 19u);
    const auto world = World::load(bytes);
    ASSERT_TRUE(world) << world.error().message();
    World expected;
    // A default World has one layer, but this file has none. The fields that version 2 lacks must
    // come out at their defaults for the comparison to hold.
    expected.layers.clear();
    EXPECT_EQ(*world, expected);
    // An eighth byte belongs to no field of version 2 and so counts as trailing.
    EXPECT_EQ(load_error(version2({0, 0, 0, 0, 0, 0, 0, 0})), trailing);
}

Data legacy(std::initializer_list<unsigned> flags) {
    Bytes b;
    // 16 bytes without magic: gravity, one layer, one object, no points. The flags that follow
    // select the form: one byte is a ground kind, two bytes are the older pair of flags.
    b.f32(128).u32(1).u32(1).u32(0);
    for (unsigned byte : flags) {
        b.u8(byte);
    }
    return b.data;
}

TEST(WorldFile, EighteenByteFileWithoutMagic) {
    ASSERT_EQ(legacy({1, 0}).size(), 18u);
    // Read as the current form, the first byte would be the kind and the second would be left
    // over, so these files load only through the two-flag reading.
    for (const auto &[flags, kind] :
         {std::pair{legacy({1, 0}), GroundKind::Solid}, {legacy({0, 0}), GroundKind::Open}}) {
        const auto world = World::load(flags);
        ASSERT_TRUE(world) << world.error().message();
        EXPECT_EQ(world->gravity_strength, 128.0f);
        ASSERT_EQ(world->layers.size(), 1u);
        ASSERT_EQ(world->layers[0].objects.size(), 1u);
        EXPECT_EQ(world->layers[0].objects[0].options.kind, kind);
        EXPECT_TRUE(world->layers[0].objects[0].points.empty());
        EXPECT_EQ(world->markers, zoomfray::world::markers::Markers{});
        EXPECT_EQ(world->gravity_direction, (quadrel::vector::Vector{0, 1}));
    }
    // Both readings fail: the error of the current form is reported.
    EXPECT_EQ(load_error(legacy({2, 0})), trailing);
    // The current form on its own.
    const auto current = World::load(legacy({2}));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->layers[0].objects[0].options.kind, GroundKind::Flip);
}

TEST(WorldFile, UnknownVersionsAreReadWithoutMagic) {
    for (unsigned version : {1u, 10u}) {
        Bytes b;
        b.text("ZFW").u8(version).u32(0);
        const auto world = World::load(b.data);
        ASSERT_TRUE(world) << world.error().message();
        // The magic and version become the gravity bits. Z, F, W and version 1 are 5A 46 57 01,
        // read as 0x0157465A; the four zero bytes after them are an empty layer list.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(world->gravity_strength), 0x0057465Au | (version << 24));
        EXPECT_TRUE(world->layers.empty());
    }
}

// Replaces the byte at `offset` of a valid file.
Data with_byte(Data data, std::size_t offset, std::uint8_t value) {
    // The data is taken by value, so the valid base stays usable for other cases, and at() throws
    // if the offset is out of range.
    data.at(offset) = value;
    return data;
}

TEST(WorldFile, EveryErrorText) {
    const Data v9 = file(9, 9);
    const Data plain = World{}.store();
    // In both of these layouts the flag is the last byte, so back() reaches it.
    Data flag5 = file(5, 5);
    flag5.back() = 2;
    Data flag6 = file(6, 6);
    flag6.back() = 2;
    // Offsets inside the rich file: after the 12-byte head, layer 0's first object has its kind
    // byte at 12 + 4 + 4 + 24.
    const std::size_t first_kind = 12 + 4 + 4 + 24;
    // In the default world the spawn presence byte follows the 37 bytes of head and layer.
    const std::size_t spawn_tag = 37;
    // The file stops right after the bad hint byte. That is enough, because the reader must reject
    // the byte before it needs the scenery. Keeping it last also lets the good variant below
    // change it through back().
    Bytes hint;
    hint.text("ZFW").u8(6).f32(1).u32(0).u8(0).u8(0).u32(0).u8(0).u32(0).u32(0).u32(1).marker(0, 0, 0).u8(1);
    // Built up to the point just before the fill tag: one decor entry with its position byte, a
    // start point, no pieces and an open curve. The copies below are taken at this stage, so the
    // order of these statements matters.
    Bytes bad_fill = Bytes{}.text("ZFW").u8(3).f32(1).u32(0).u8(0).u8(0).u32(0).u8(0).u32(0);
    bad_fill.append(Bytes{}.color(0, 0, 0, 0).color(0, 0, 0, 0).color(0, 0, 0, 0));
    bad_fill.append(Bytes{}.color(0, 0, 0, 0).color(0, 0, 0, 0).color(0, 0, 0, 0));
    bad_fill.u32(0).u32(0).u32(0).u32(1).u8(0).vec(0, 0).u32(0).u8(0);
    Bytes bad_piece = bad_fill;
    // The last 13 bytes are start point, piece count and closed flag. Removing 13 and keeping 8
    // leaves the start point, after which a count of one and the unknown tag 4 are written.
    bad_piece.data.resize(bad_piece.data.size() - 13 + 8);
    bad_piece.u32(1).u8(4);
    Bytes bad_closed = bad_fill;
    bad_closed.data.back() = 2;
    bad_fill.u8(4);
    // Taken after the fill tag was added. The tag is turned into 0, no fill, so that reading gets
    // as far as the outline presence byte.
    Bytes bad_outline = bad_fill;
    bad_outline.data.back() = 0;
    bad_outline.u8(2);

    struct Case {
        const char *name;
        Data data;
        std::string message;
        binpack::ErrorKind kind;
    };
    const auto end = binpack::ErrorKind::EndOfData;
    const auto invalid = binpack::ErrorKind::InvalidData;
    // Where the data simply runs out the kind is EndOfData; a value that is present but not
    // allowed, or a byte too many, is InvalidData.
    const Case cases[] = {
        {"empty", {}, end_of_data, end},
        {"magic alone", Bytes{}.text("ZFW").data, end_of_data, end},
        {"8 bytes", Bytes{}.text("ZFW").u8(9).u32(0).data, end_of_data, end},
        {"11 bytes", Bytes{}.text("ZFW").u8(9).f32(1).u8(0).u8(0).u8(0).data, end_of_data, end},
        {"7 bytes without magic", Bytes{}.f32(1).u8(0).u8(0).u8(0).data, end_of_data, end},
        {"huge layer count", Bytes{}.text("ZFW").u8(9).f32(1).u32(0xFFFFFFFF).data, end_of_data, end},
        {"cut short", Data(v9.begin(), v9.end() - 1), end_of_data, end},
        {"version 5 flag", flag5, invalid_byte, invalid},
        {"version 6 flag", flag6, invalid_byte, invalid},
        {"spawn presence", with_byte(plain, spawn_tag, 2), invalid_byte, invalid},
        {"closed flag", bad_closed.data, invalid_byte, invalid},
        {"outline presence", bad_outline.data, invalid_byte, invalid},
        {"legacy flag", legacy({0, 2}), trailing, invalid},
        {"ground kind", with_byte(v9, first_kind, 3), "unknown ground kind 3", invalid},
        {"ground kind 255", with_byte(v9, first_kind, 255), "unknown ground kind 255", invalid},
        {"hint", hint.data, "unknown hint 1", invalid},
        {"fill", bad_fill.data, "unknown fill 4", invalid},
        {"curve piece", bad_piece.data, "unknown curve piece 4", invalid},
        {"trailing",
         [&] {
             Data d = v9;
             d.push_back(0);
             return d;
         }(),
         trailing, invalid},
    };
    for (const Case &c : cases) {
        const auto world = World::load(c.data);
        // Has to stop the test on an unexpected success, since error() is used right after.
        ASSERT_FALSE(world) << c.name;
        EXPECT_EQ(world.error().message(), c.message) << c.name;
        EXPECT_EQ(world.error().kind(), c.kind) << c.name;
        EXPECT_EQ(binpack::to_string(world.error()), c.message) << c.name;
    }
    // Sanity of the hand-made bases: without the broken byte they load.
    Bytes good_hint = hint;
    good_hint.data.back() = 0;
    // Completes the version 6 layout after the hints, with its closing flag byte at 0. If this
    // loads, the hint byte alone caused the failure above.
    good_hint.append(default_scenery()).append(default_arena()).u8(0);
    EXPECT_EQ(load_error(good_hint.data), "(loaded)");
}

// A version-9 world without layers whose back backdrop holds the given shapes.
Data with_back_shapes(const std::vector<Bytes> &shapes) {
    Bytes b;
    b.text("ZFW").u8(9).f32(256).u32(0);
    b.u8(0).u8(0).u32(0).u8(0).u32(0).u32(0).u32(0);
    Bytes scenery = default_scenery();
    // Keeps the 24 bytes of colours and drops the four empty lists. The first list is then written
    // with one backdrop of depth 1, the other three as empty again.
    scenery.data.resize(scenery.data.size() - 16);
    b.append(scenery).u32(1).f32(1).u32(static_cast<std::uint32_t>(shapes.size()));
    for (const Bytes &shape : shapes) {
        b.append(shape);
    }
    b.u32(0).u32(0).u32(0).append(default_arena()).u32(0).vec(0, 1);
    return b.data;
}

// An open curve of `count` arcs of the given radius, no fill, no outline.
Bytes arcs(std::uint32_t count, float radius) {
    Bytes b;
    b.vec(0, 0).u32(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // 21 bytes per arc, so 1100 arcs take about 23 KB however many points they flatten to.
        b.u8(3).vec(0, 0).f32(radius).f32(0).f32(6.28f);
    }
    return b.u8(0).u8(0).u8(0);
}

// Shapes are flattened while they are read: a small file of huge arcs must not demand gigabytes.
TEST(WorldFile, SceneryPointsAreBounded) {
    // 2000 arcs of an ordinary radius must still load: the limit is on flattened points, not on
    // the number of pieces.
    const Data ordinary = with_back_shapes({arcs(1000, 100), arcs(1000, 100)});
    const auto world = World::load(ordinary);
    ASSERT_TRUE(world) << world.error().message();
    EXPECT_EQ(world->store(), ordinary);
    // About 4.5 million points from 23 KB: refused before any is made.
    testkit::allocations::reset_largest();
    // At about 4096 points per arc, 1100 arcs come to some 4.5 million, above the limit of
    // 4194304.
    const Data huge = with_back_shapes({arcs(1100, 1e30f)});
    EXPECT_LT(huge.size(), 24000u);
    EXPECT_EQ(load_error(huge), too_many_points);
    // The complete point list would need far more than this 1 MiB, so the refusal must come before
    // it is built.
    EXPECT_LT(testkit::allocations::largest(), 1u << 20);
    // Two shapes that fit alone (1020 arcs: at most 1020 · 4097 + 1 points) but not together.
    EXPECT_EQ(load_error(with_back_shapes({arcs(10, 1e30f), arcs(1020, 1e30f)})), too_many_points);
    const auto error = World::load(huge).error();
    EXPECT_EQ(error.kind(), binpack::ErrorKind::InvalidData);
}

// A deterministic generator for the fuzz-style tests.
using Mixer = testkit::SplitMix;

bool known_message(const std::string &message) {
    static const std::set<std::string> fixed{end_of_data, invalid_byte, trailing, too_many_points};
    if (fixed.contains(message)) {
        return true;
    }
    for (const char *prefix :
         {"unknown ground kind ", "unknown hint ", "unknown fill ", "unknown curve piece "}) {
        if (message.starts_with(prefix)) {
            // What follows the prefix has to be one to three digits, because the rejected tag is a
            // single byte. "unknown fill 4" passes; "unknown fill " and "unknown fill 1000" do
            // not.
            const std::string number = message.substr(std::string(prefix).size());
            return !number.empty() && number.size() <= 3 &&
                   number.find_first_not_of("0123456789") == std::string::npos;
        }
    }
    return false;
}

// Loads data; checks the outcome is a known error or a world that stores and reloads stably,
// and that no single allocation went beyond `allocation_limit`.
void check_load(const Data &data, std::size_t allocation_limit, const std::string &what) {
    // Reset after the input was built and read straight after the load, so that only allocations
    // made by World::load count.
    testkit::allocations::reset_largest();
    const auto world = World::load(data);
    EXPECT_LE(testkit::allocations::largest(), allocation_limit) << what;
    if (!world) {
        EXPECT_TRUE(known_message(world.error().message())) << what << ": " << world.error().message();
        return;
    }
    // The input itself is no fit reference, as an older version stores as version 9. Storing once
    // settles the form, and a second load and store must then reproduce it byte for byte.
    // Comparing bytes also works when damage has produced NaNs.
    const Data stored = world->store();
    const auto again = World::load(stored);
    ASSERT_TRUE(again) << what;
    EXPECT_EQ(again->store(), stored) << what;
}

TEST(WorldFileFuzz, EveryTruncationEndsInEndOfData) {
    for (int version = 2; version <= 9; ++version) {
        const Data full = file(version, version);
        // Covers each proper prefix, including the empty one and those that end inside the magic.
        // No prefix may load or give another error.
        for (std::size_t size = 0; size < full.size(); ++size) {
            const Data cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_EQ(load_error(cut), end_of_data) << "version " << version << ", " << size << " bytes";
        }
    }
}

TEST(WorldFileFuzz, DamagedFilesGiveErrorsOrStableWorlds) {
    // A fixed seed repeats the same inputs in each run, so the round number in a failure message
    // is enough to find the case again.
    Mixer mixer(0x5EED);
    const std::size_t limit = 1 << 20;
    for (int round = 0; round < 3000; ++round) {
        // Versions 2 to 9, with the newest content the layout can hold.
        Data data = file(2 + static_cast<int>(mixer.below(8)), 9);
        const std::size_t damage = 1 + mixer.below(4);
        for (std::size_t i = 0; i < damage; ++i) {
            data[mixer.below(data.size())] = static_cast<std::uint8_t>(mixer.next());
        }
        if (mixer.below(4) == 0) {
            // Cutting comes after the damage because it may leave nothing, and the writes above
            // need at least one byte. The new size runs from 0 up to the full length.
            data.resize(mixer.below(data.size() + 1));
        }
        check_load(data, limit, fmt::format("damaged round {}", round));
    }
}

TEST(WorldFileFuzz, RandomBytesGiveErrorsOrStableWorlds) {
    Mixer mixer(42);
    const std::size_t limit = 1 << 20;
    for (int round = 0; round < 3000; ++round) {
        Data data(mixer.below(200));
        for (auto &byte : data) {
            // Mostly small bytes, so that counts, tags and flags are often valid.
            byte = static_cast<std::uint8_t>(mixer.below(3) == 0 ? mixer.next() : mixer.below(4));
        }
        // The size check keeps the four writes in range. Versions 0 to 11 include the known 2 to 9
        // and unknown ones on both sides, which are read without magic.
        if (data.size() >= 4 && mixer.below(2) == 0) {
            data[0] = 'Z';
            data[1] = 'F';
            data[2] = 'W';
            data[3] = static_cast<std::uint8_t>(mixer.below(12));
        }
        check_load(data, limit, fmt::format("random round {}", round));
    }
}

TEST(WorldFileFuzz, HostileCountsCostNoMemory) {
    const std::size_t limit = 64 * 1024;
    std::vector<Data> hostile;
    // Even the smallest of these counts, 0x10000000, would mean 2 GiB of points at 8 bytes each.
    for (const std::uint32_t count : {0xFFFFFFFFu, 0x80000000u, 0x10000000u}) {
        // The four files place the count at the layers, at the layers without magic, at the
        // objects of a layer and at the points of an object.
        hostile.push_back(Bytes{}.text("ZFW").u8(9).f32(1).u32(count).data);
        hostile.push_back(Bytes{}.f32(1).u32(count).u32(0).data);
        hostile.push_back(Bytes{}.text("ZFW").u8(9).f32(1).u32(1).u32(count).u32(0).data);
        hostile.push_back(Bytes{}.text("ZFW").u8(9).f32(1).u32(1).u32(1).u32(count).vec(1, 2).data);
    }
    for (const Data &data : hostile) {
        testkit::allocations::reset_largest();
        // Memory may grow only with the elements actually read. Reserving by the stated count
        // would break the 64 KiB limit below before the end of the data is noticed.
        EXPECT_EQ(load_error(data), end_of_data);
        EXPECT_LE(testkit::allocations::largest(), limit);
    }
}

} // namespace

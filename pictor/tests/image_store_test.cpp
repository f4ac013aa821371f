/*
 * Checks the image store against a renderer that records instead of drawing, so the tests can
 * count textures made and deleted and read back uploaded pixels. Images are allocated through the
 * store, which hands out ids made of a version and a slot index; updates, lookups and removal then
 * go by that id. Failures come back as error kinds, which the tests compare directly. The last
 * test needs no store: it checks how decoded images become upload sources.
 */
#include <gtest/gtest.h>

#include <pictor/image_store.hpp>
#include <pictor/renderer/recording.hpp>

using namespace pictor;
using namespace pictor::image;
using pictor::renderer::recording::RecordingRenderer;

TEST(ImageStore, FreedSlotsComeBackWithANewVersion) {
    RecordingRenderer renderer;
    ImageStore store;
    const ImageInfo info{8, 8, 0, PixelFormat::Rgba8};
    const ImageId first = *store.alloc(renderer, info);
    const ImageId second = *store.alloc(renderer, info);
    EXPECT_EQ(first, (ImageId{1, 0}));
    EXPECT_EQ(second, (ImageId{1, 1}));
    store.remove(renderer, first);
    store.remove(renderer, first); // not live any more: nothing happens
    EXPECT_EQ(renderer.deleted(), 1u);
    EXPECT_EQ(store.get(first), nullptr);
    // The freed slot 0 is used again, but its version has gone from 1 to 3, so the old id cannot
    // reach the new image.
    const ImageId third = *store.alloc(renderer, info);
    EXPECT_EQ(third.index, 0u);
    EXPECT_EQ(third.version, 3u);
    EXPECT_EQ(store.get(first), nullptr);
    EXPECT_NE(store.get(third), nullptr);
    // Index 7 lies past the two slots in use, and the lookup answers null.
    EXPECT_EQ(store.info(ImageId{1, 7}), nullptr);
    EXPECT_EQ(store.len(), 2u);
    store.clear(renderer);
    EXPECT_EQ(store.len(), 0u);
    // One deletion from the first remove and two from clearing the live images.
    EXPECT_EQ(renderer.deleted(), 3u);
}

TEST(ImageStore, RefusesBadSizesAndUpdates) {
    RecordingRenderer renderer;
    ImageStore store;
    EXPECT_EQ(store.alloc(renderer, {0, 4, 0, PixelFormat::Rgba8}).error(),
              error::ErrorKind::InvalidImageSize);
    // The zero width is refused before the renderer is asked for a texture.
    EXPECT_EQ(renderer.allocated(), 0u);
    const ImageId id = *store.alloc(renderer, {4, 4, 0, PixelFormat::Rgba8});
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 9);
    EXPECT_TRUE(store.update(renderer, id, ImageSource::rgba(pixels, 4, 4, 4), 0, 0).has_value());
    // Columns 1 to 4 would be written, but the last one is 3.
    EXPECT_EQ(store.update(renderer, id, ImageSource::rgba(pixels, 4, 4, 4), 1, 0).error(),
              error::ErrorKind::ImageUpdateOutOfBounds);
    EXPECT_EQ(store.update(renderer, id, ImageSource::rgba(pixels, 2, 2, 2), 3, 3).error(),
              error::ErrorKind::ImageUpdateOutOfBounds);
    // Rows that do not hold their pixels.
    EXPECT_EQ(store.update(renderer, id, ImageSource::rgba(pixels, 4, 4, 5), 0, 0).error(),
              error::ErrorKind::InvalidImageSize);
    // The 64 bytes would be enough here, but a stride of 3 is shorter than the width of 4.
    EXPECT_EQ(store.update(renderer, id, ImageSource::rgba(pixels, 4, 2, 3), 0, 0).error(),
              error::ErrorKind::InvalidImageSize);
    EXPECT_EQ(store.update(renderer, ImageId{9, 9}, ImageSource::rgba(pixels, 1, 1, 1), 0, 0).error(),
              error::ErrorKind::ImageNotFound);
    EXPECT_EQ(fmt::format("{}", error::ErrorKind::ImageNotFound), "canvas error");
}

TEST(ImageStore, RgbRowsHonourTheirStride) {
    RecordingRenderer renderer;
    ImageStore store;
    const ImageId id = *store.alloc(renderer, {3, 2, 0, PixelFormat::Rgb8});
    // Width 3, stride 5: two padding pixels per row that must not be uploaded.
    std::vector<std::uint8_t> rows(5 * 2 * 3, 0xEE);
    for (std::size_t row = 0; row < 2; ++row) {
        for (std::size_t x = 0; x < 3; ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                // Each byte encodes its place: row 1, x 2, channel 1 goes to index 22 with the
                // value 121.
                rows[(row * 5 + x) * 3 + c] = static_cast<std::uint8_t>(row * 100 + x * 10 + c);
            }
        }
    }
    ASSERT_TRUE(store.update(renderer, id, ImageSource::rgb(rows, 3, 2, 5), 0, 0).has_value());
    const auto *texture = RecordingRenderer::texture_of(*store.get(id));
    ASSERT_NE(texture, nullptr);
    // Three channels go in and four come out, with alpha 255 added; a padding pixel would show up
    // as 238.
    const std::vector<std::uint8_t> want{0,   1,   2,   255, 10,  11,  12,  255, 20,  21,  22,  255,
                                         100, 101, 102, 255, 110, 111, 112, 255, 120, 121, 122, 255};
    EXPECT_EQ(texture->pixels, want);
}

TEST(ImageStore, SourcesFromDecodedImages) {
    // Sixteen bytes hold 2x2 pixels even in the widest layout.
    const std::vector<std::uint8_t> bytes(16, 1);
    struct Case {
        DecodedLayout layout;
        std::optional<ImageSource::Kind> kind;
    };
    const Case cases[] = {{DecodedLayout::Gray8, ImageSource::Kind::Gray},
                          {DecodedLayout::Rgb8, ImageSource::Kind::Rgb},
                          {DecodedLayout::Rgba8, ImageSource::Kind::Rgba},
                          {DecodedLayout::Other, std::nullopt}};
    for (const Case &c : cases) {
        auto source = ImageSource::try_from(DecodedImage{c.layout, 2, 2, bytes});
        if (c.kind) {
            ASSERT_TRUE(source.has_value());
            EXPECT_EQ(source->kind(), *c.kind);
            // The stride counts pixels, not bytes, so it is 2 for one, three or four channels.
            EXPECT_EQ(source->stride(), 2u);
        } else {
            EXPECT_EQ(source.error(), error::ErrorKind::UnsupportedImageFormat);
        }
    }
}

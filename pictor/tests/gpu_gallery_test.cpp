// Every gallery scene against its golden image (rendered by this renderer on the software
// driver and looked at; regenerate with ZOOMFRAY_UPDATE_GOLDEN=1).
#include "gpu_fixture.hpp"

#include <testkit/gallery.hpp>
#include <testkit/paths.hpp>

namespace gpu_test {
namespace {

class Gallery : public GpuCanvasTest {};

TEST_F(Gallery, EverySceneMatchesItsGoldenImage) {
    const auto golden_dir = testkit::source_dir() / "pictor" / "tests" / "golden";
    for (const auto &scene : testkit::gallery::scenes()) {
        SCOPED_TRACE(scene.name);
        auto pixels = testkit::gallery::render(harness(), scene);
        ASSERT_TRUE(pixels.has_value()) << pixels.error();
        // Within 2 per channel; a few edge pixels may land differently on another driver.
        auto checked = testkit::check_golden(*pixels, golden_dir / ("gallery-" + scene.name + ".png"), 2, 16);
        EXPECT_TRUE(checked.has_value()) << checked.error();
    }
}

} // namespace
} // namespace gpu_test

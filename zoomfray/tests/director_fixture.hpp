#pragma once
// A capture director at 640x360 over the working directory's content.
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>

#include <zoomfray/demo/director.hpp>

namespace director_fixture {

inline zoomfray::demo::director::Director make_director(std::uint32_t fps) {
    zoomfray::demo::options::Options options;
    options.width = 640;
    options.height = 360;
    options.fps = fps;
    auto made = zoomfray::demo::director::Director::create(options);
    EXPECT_TRUE(made) << made.error();
    return std::move(made).value(); // throws, failing the test, without the content
}

} // namespace director_fixture

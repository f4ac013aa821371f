#include <gtest/gtest.h>
#include <vellum/imports.hpp>
#include <vellum/shapes.hpp>
TEST(Build, Compiles) { EXPECT_TRUE(true); }

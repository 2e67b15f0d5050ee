// The fixture of the 3D view's tests: the world of world_fixture.h set up
// for each test in the format the test asks for.
#pragma once

#include <gtest/gtest.h>

#include "world_fixture.h"

namespace viewtest {

class ViewTest : public ::testing::Test {
protected:
    virtual PlatPixelFormat Format() const { return PLAT_FORMAT_565; }
    void SetUp() override { ASSERT_EQ(SetUpWorld(Format()), 1); }
    void TearDown() override { TearDownWorld(); }
};

}  // namespace viewtest

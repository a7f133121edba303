#include "playfield/Debris.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Quat;
using platform::Vec3;

// The play camera: far behind and above the field, looking down through a long lens.
const Vec3 Eye(0, 33.58f, -55.37f);
const Quat Down = platform::EulerToQuat({27, 0, 0});
constexpr float Lens = 9;

struct GoneCase {
    const char* name;
    Vec3 position;
    Vec3 velocity;
    bool gone;
};

class DebrisGone : public testing::TestWithParam<GoneCase> {};

TEST_P(DebrisGone, OnlyBelowTheViewAndFallingFurther) {
    const GoneCase& c = GetParam();
    EXPECT_EQ(Debris::IsGone(Eye, Down, Lens, c.position, c.velocity), c.gone);
}

// The bottom edge of the view passes close to the origin; the field's targets stand a few units above it.
INSTANTIATE_TEST_SUITE_P(Cases, DebrisGone,
                         testing::Values(GoneCase{"InViewAtTheTargets", {0, 5, 0}, {0, -3, 0}, false},
                                         GoneCase{"BelowTheEdgeByLessThanTheMargin", {0, -2, 0}, {0, -3, 0}, false},
                                         GoneCase{"BelowByTheMarginAndFalling", {0, -3, 0}, {0, -3, 0}, true},
                                         GoneCase{"FarBelowAndStill", {0, -10, 0}, {0, 0, 0}, true},
                                         GoneCase{"FarBelowButThrownBackUp", {0, -10, 0}, {0, 20, 0}, false},
                                         GoneCase{"OffToTheSideAndBelow", {30, -10, 0}, {4, -3, 0}, true},
                                         GoneCase{"AsLowButFurtherAwaySoStillSeen", {0, -10, 20}, {0, -3, 0}, false}),
                         [](const testing::TestParamInfo<GoneCase>& paramInfo) {
                             return std::string(paramInfo.param.name);
                         });

}  // namespace

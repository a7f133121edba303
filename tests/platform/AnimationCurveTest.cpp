/*
 * Checks curve evaluation through two routes: curves built from explicit keyframes, and curves
 * made by the factory functions. Each row of the parameterized suite becomes its own test, which
 * builds a curve, evaluates it at one time and compares the result within 1e-5. The rows cover
 * smooth Hermite segments, steps, times outside the keys, and key lists that are empty, single,
 * unsorted or share a time. The factory tests then tie the ready-made shapes to the same
 * arithmetic.
 */
#include "platform/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using platform::AnimationCurve;
using platform::Keyframe;

namespace {

// As a tangent this marks a stepped segment: an infinite out tangent on the left key or in tangent
// on the right key holds the left value until the right key's time is reached.
constexpr float Infinity = std::numeric_limits<float>::infinity();

struct CurveCase {
    // Becomes the suffix of the generated test name, so it must be unique in the suite and made
    // only of letters and digits.
    std::string name;
    // Keys read as time, value, in tangent, out tangent. In SteepOutTangent the 2 is the left
    // key's out tangent, giving 0.5*1 + 0.125*2 = 0.75 at the middle.
    std::vector<Keyframe> keys;
    float x;
    float expected;
};

class AnimationCurveCases : public testing::TestWithParam<CurveCase> {};

TEST_P(AnimationCurveCases, Evaluates) {
    const CurveCase& curveCase = GetParam();
    EXPECT_NEAR(AnimationCurve(curveCase.keys).Evaluate(curveCase.x), curveCase.expected, 1e-5f);
}

// Hermite basis at u = 0.5: h00 = 0.5, h10 = 0.125, h01 = 0.5, h11 = -0.125.
INSTANTIATE_TEST_SUITE_P(
    Hermite, AnimationCurveCases,
    testing::Values(CurveCase{"FlatTangentsStart", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.0f, 0.0f},
                    CurveCase{"FlatTangentsMiddle", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.5f, 0.5f},
                    CurveCase{"FlatTangentsQuarter", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},
                    CurveCase{"FlatTangentsEnd", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 1.0f, 1.0f},
                    CurveCase{"SteepOutTangent", {{0, 0, 0, 2}, {1, 1, 0, 0}}, 0.5f, 0.75f},
                    CurveCase{"SteepInTangent", {{0, 0, 0, 0}, {1, 1, 2, 0}}, 0.5f, 0.25f},
                    CurveCase{"OnlyOutOfFirstAndInOfSecondCount", {{0, 0, 9, 0}, {1, 1, 0, 9}}, 0.5f, 0.5f},
                    // Tangents scale with the segment width: m = tangent * dx = 2 here, giving 0.125*2 + 0.125*2.
                    CurveCase{"TangentsScaleWithWidth", {{0, 0, 0, 1}, {2, 0, -1, 0}}, 1.0f, 0.5f},
                    CurveCase{"OffsetSegment", {{1, 10, 0, 0}, {3, 20, 0, 0}}, 2.0f, 15.0f},
                    CurveCase{"SecondOfThreeSegments", {{0, 0, 0, 0}, {1, 4, 0, 0}, {2, 8, 0, 0}}, 1.5f, 6.0f},
                    CurveCase{"UnsortedKeysAreSorted", {{2, 8, 0, 0}, {0, 0, 0, 0}, {1, 4, 0, 0}}, 0.5f, 2.0f},
                    CurveCase{"StepFromOutTangent", {{0, 3, 0, Infinity}, {1, 7, 0, 0}}, 0.99f, 3.0f},
                    CurveCase{"StepFromInTangent", {{0, 3, 0, 0}, {1, 7, -Infinity, 0}}, 0.5f, 3.0f},
                    CurveCase{
                        "StepReachesRightValueAtItsKey", {{0, 3, 0, Infinity}, {1, 7, 0, 0}, {2, 9, 0, 0}}, 1.0f, 7.0f},
                    CurveCase{"ClampedBefore", {{0.5f, 2, 5, 5}, {1, 3, 5, 5}}, -4.0f, 2.0f},
                    CurveCase{"ClampedAfter", {{0, 2, 5, 5}, {1, 3, 5, 5}}, 9.0f, 3.0f},
                    CurveCase{"SingleKeyIsConstant", {{0.3f, 4, 1, 1}}, 0.9f, 4.0f},
                    CurveCase{"EqualTimesJump", {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}}, 1.0f, 5.0f},
                    CurveCase{"NoKeysIsIdentity", {}, 0.3f, 0.3f}),
    [](const testing::TestParamInfo<CurveCase>& paramInfo) { return paramInfo.param.name; });

TEST(AnimationCurveFactories, LinearEaseInOutAndConstant) {
    struct FactoryCase {
        const char* name;
        AnimationCurve curve;
        float x;
        float expected;
    };
    const std::vector<FactoryCase> cases = {
        {"linear start", AnimationCurve::Linear(), 0.0f, 0.0f},
        {"linear quarter", AnimationCurve::Linear(), 0.25f, 0.25f},
        {"linear end", AnimationCurve::Linear(), 1.0f, 1.0f},
        {"ease in-out quarter is slower than linear", AnimationCurve::EaseInOut(), 0.25f, 0.15625f},
        {"ease in-out middle", AnimationCurve::EaseInOut(), 0.5f, 0.5f},
        {"ease in-out end", AnimationCurve::EaseInOut(), 1.0f, 1.0f},
        {"constant", AnimationCurve::Constant(0.7f), 0.4f, 0.7f},
        {"constant outside", AnimationCurve::Constant(0.7f), -3.0f, 0.7f},
    };
    // All rows share one test, so the streamed name is what tells a failing row apart.
    for (const FactoryCase& factoryCase : cases) {
        EXPECT_NEAR(factoryCase.curve.Evaluate(factoryCase.x), factoryCase.expected, 1e-5f) << factoryCase.name;
    }
}

// NaN compares false with every number, so range checks alone do not settle where it falls; the
// result must still be the first key's value.
TEST(AnimationCurveFactories, NaNTimeGivesStartValue) {
    EXPECT_EQ(AnimationCurve::EaseInOut().Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

}  // namespace

/*
 * Checks the text of numbers shown with at most two decimals, without a leading zero before the
 * point or trailing zeros after it. Whatever rounds to zero gives an empty text, with no sign left
 * over.
 */
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(NumberFormatTest, HashDotHashPattern) {
    struct Case {
        double Value;
        std::string Text;
    };
    // Rounding may carry into the whole part: 1.999 becomes 2.00 and then loses its point as well.
    // Large values are written out in full, without an exponent.
    const Case cases[] = {
        {0.5, ".5"},
        {4.98, "4.98"},
        {5, "5"},
        {0, ""},
        {-0.0, ""},
        {0.004, ""},
        {0.005, ".01"},
        {0.125, ".13"},   // an exact tie goes away from zero
        {4.985, "4.99"},  // read as 4.985, not as the binary 4.98499999...
        {2.675, "2.68"},
        {1.999, "2"},
        {99.995, "100"},
        {9.9999, "10"},
        {10.10, "10.1"},
        {1234567.891, "1234567.89"},
        {1e20, "100000000000000000000"},
        {-0.5, "-.5"},
        {-4.986, "-4.99"},
        {-0.004, ""},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::FormatNumberHashDotHash(c.Value), c.Text) << c.Value;
}

}  // namespace

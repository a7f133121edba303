/*
 * Formats a number by working on its decimal digits as text, so rounding follows the printed
 * digits and not the binary fraction. The digits are cut to a whole count of hundredths, rounded,
 * and then split around the point.
 */
#include "platform/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

std::string FormatNumberHashDotHash(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    // 15 significant digits d.dddddddddddddd and the power of ten of the first one.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    for (const char* c = buffer; *c != 'e'; ++c) {
        if (*c != '.') digits += *c;
    }
    int exponent = std::atoi(std::strchr(buffer, 'e') + 1);

    // Digits of the value times 100, rounded half away from zero.
    int keep = exponent + 3;
    std::string hundredths;
    // From 1e12 up, all 15 digits lie at or above the hundredths, so zeros fill the rest and
    // nothing is rounded.
    if (keep >= static_cast<int>(digits.size())) {
        hundredths = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    } else if (keep >= 0) {
        hundredths = digits.substr(0, static_cast<std::size_t>(keep));
        // For 4.985 the kept digits are 498 and the next is 5, giving 499.
        if (digits[static_cast<std::size_t>(keep)] >= '5') {
            int position = keep - 1;
            while (position >= 0 && hundredths[static_cast<std::size_t>(position)] == '9') {
                hundredths[static_cast<std::size_t>(position--)] = '0';
            }
            if (position >= 0) {
                ++hundredths[static_cast<std::size_t>(position)];
            } else {
                // The carry ran past the front: 0.995 keeps 99, which becomes 00 and then 100.
                hundredths.insert(hundredths.begin(), '1');
            }
        }
    }
    std::size_t firstNonZero = hundredths.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return "";
    hundredths.erase(0, firstNonZero);

    // Pads to two decimals, so a lone 5 becomes 05 and prints as .05.
    if (hundredths.size() < 2) hundredths.insert(0, 2 - hundredths.size(), '0');
    std::string whole = hundredths.substr(0, hundredths.size() - 2);
    std::string fraction = hundredths.substr(hundredths.size() - 2);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();

    std::string result = value < 0 ? "-" : "";
    result += whole;
    if (!fraction.empty()) result += "." + fraction;
    return result;
}

}  // namespace platform

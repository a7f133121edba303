#pragma once

#include <string>

namespace platform {

// The "#.##" number pattern of the common engines: at most two decimals, rounded half away from zero after
// reading the value to 15 significant digits (so 4.985 gives "4.99", as a person reading 4.985 expects), no
// trailing zeros, no zero before the point and no point without decimals: 0.5 -> ".5", 4.98 -> "4.98", 5 -> "5".
// A value that rounds to zero gives "" (no sign). No group separators. NaN -> "NaN", infinities -> "Infinity" and
// "-Infinity".
std::string FormatNumberHashDotHash(double value);

}  // namespace platform

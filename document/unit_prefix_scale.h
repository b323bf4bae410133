#pragma once

// The factor of an SI prefix by the host's prefix index.

namespace Tavrin {

// 10 to the power of the prefix: 2 a, 3 f, 4 p, 5 n, 6 micro, 7 m, 9 k, 10 M, 11 G; 1.0 for
// no prefix (1 and 8) and for any other index.
double UnitPrefixScale(int prefixIndex);

}  // namespace Tavrin

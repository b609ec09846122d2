// Leases of the Writer's buffer and of the Input's cursor: the event loop
// holds them in its own variables for speed (see EventLine), and while one is
// lent out nothing may use the lender. Debug builds (no NDEBUG) keep track
// and assert; release builds keep nothing.
#pragma once

#include <cassert>

namespace smfscan::detail {

#ifdef NDEBUG
inline constexpr bool check_leases = false;
#else
inline constexpr bool check_leases = true;
#endif

} // namespace smfscan::detail

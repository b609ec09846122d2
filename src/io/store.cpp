#include "io/store.h"

namespace smfscan {

char* store::dec_wide(char* p, std::int32_t value)
{
    const DecimalText d(value);
    std::memcpy(p, d.start, d.size());
    return p + d.size();
}

char* store::dec9_wide(char* p, std::int32_t value)
{
    const DecimalText d(value);
    std::size_t pad = d.size() < 9 ? 9 - d.size() : 0;
    std::memset(p, ' ', pad);
    std::memcpy(p + pad, d.start, d.size());
    return p + pad + d.size();
}

} // namespace smfscan

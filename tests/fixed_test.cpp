// Writer::put_fixed against printf's "%f": the tempo line's beats per minute
// for every kind of tempo value, and doubles of every magnitude, rounding ties
// and the spellings of infinity and nan.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "io/writer.h"

namespace smfscan {
namespace {

std::string fixed(double value)
{
    StringOutput out;
    {
        Writer w(out);
        w.put_fixed(value);
        w.flush();
    }
    return out.text;
}

std::string printf_fixed(double value)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f", value);
    return buf;
}

// Reports the first few mismatches with the value's bits.
void expect_all_as_printf(const std::vector<double>& values)
{
    int mismatches = 0;
    for (double v : values) {
        std::string got = fixed(v), want = printf_fixed(v);
        if (got != want && ++mismatches <= 5) {
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            ADD_FAILURE() << "bits 0x" << std::hex << bits << ": got " << got << ", printf " << want;
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << values.size() << " values";
}

TEST(Fixed, TempoRatesAsPrintf)
{
    // 60000000 / microseconds per quarter note, for the 24-bit values: all of
    // the first 100000 and then every 97th (a prime, so all residues appear).
    std::vector<double> values;
    for (std::int32_t v = 1; v <= 0xFFFFFF; v += v < 100000 ? 1 : 97) values.push_back(60000000.0 / v);
    values.push_back(60000000.0 / 0xFFFFFF);
    values.push_back(std::numeric_limits<double>::infinity()); // a tempo of 0
    expect_all_as_printf(values);
}

TEST(Fixed, AnyDoubleAsPrintf)
{
    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, 1e-7, 4e-7, 5e-7, 6e-7, -4e-7, 0.0000005, 0.0000015,
        1.0 / 128, 3.0 / 128, 5.0 / 128, 1.0 / 64, 0.0078125, 0.9999995, 0.99999949999, 999999.9999995,
        123456.654321, 9007199254740991.0, 9007199254740992.0, 18446744073709.55, 18446744073709.56,
        1e13, 1.8e13, 1e15, 1e16, 1e20, 1e22, 1e300, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    };
    // Ties and near-ties: odd multiples of half a millionth that binary holds
    // exactly (k / 2^7 / 5^6 needs k a multiple of 5^6), and their neighbours.
    for (int k = 1; k < 4000; k += 2) {
        double tie = k / 128.0;
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e9));
    }
    // Bit patterns spread over every exponent, with a simple generator.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::uint64_t bits = state;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        // The same mantissa at the magnitudes tempos and times have.
        bits = (bits & 0x800FFFFFFFFFFFFFull) | static_cast<std::uint64_t>(1000 + i % 90) << 52;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    expect_all_as_printf(values);
}

} // namespace
} // namespace smfscan

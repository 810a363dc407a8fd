// The number forms of the report against the C library's own
// formatted output.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "fontmodel/number_text.h"

namespace {

std::string decimal_text(int64_t value) {
    char out[decimal_text_max];
    return std::string(out, format_decimal(out, value));
}

std::string printf_decimal(int64_t value) {
    char out[32];
    std::snprintf(out, sizeof out, "%" PRId64, value);
    return out;
}

TEST(NumberText, DecimalMatchesFormattedOutput) {
    // Every 16-bit metric value, then the edges and powers of ten of 32 and
    // 64 bits, where a digit loop or the sign of the magnitude goes wrong.
    for (int32_t v = INT16_MIN; v <= INT16_MAX; ++v)
        ASSERT_EQ(decimal_text(v), printf_decimal(v)) << v;
    std::vector<int64_t> values = {INT32_MIN,
                                   INT32_MIN + 1,
                                   INT32_MAX - 1,
                                   INT32_MAX,
                                   INT64_MIN,
                                   INT64_MIN + 1,
                                   INT64_MAX,
                                   -1,
                                   0,
                                   65535,
                                   65536,
                                   -65536,
                                   4294967295LL,
                                   -4294967296LL};
    for (int64_t p = 1; p <= INT64_MAX / 10; p *= 10) {
        for (int64_t v : {p - 1, p, p + 1})
            values.insert(values.end(), {v, -v});
    }
    for (int64_t v : values)
        EXPECT_EQ(decimal_text(v), printf_decimal(v)) << v;
}

TEST(NumberText, HexByteMatchesFormattedOutput) {
    for (unsigned v = 0; v <= 255; ++v) {
        char out[2];
        format_hex_byte(out, v);
        char expected[3];
        std::snprintf(expected, sizeof expected, "%02x", v);
        ASSERT_EQ(std::string(out, 2), expected) << v;
    }
}

} // namespace

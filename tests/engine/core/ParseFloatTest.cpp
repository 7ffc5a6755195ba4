/*
 * Checks the text-to-float reader against a table of accepted and refused spellings, against views
 * that end in the middle of a longer string, and against the standard library on random input. The
 * contract is strict: the whole view must be one finite decimal number, and a refusal leaves the
 * output untouched. Where floating-point from_chars exists, results must match it bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <version>
#if defined(__cpp_lib_to_chars)
#include <charconv>
#endif

#include "engine/core/ParseFloat.h"

using engine::ParseFloat;

TEST(ParseFloat, ReadsDecimalsAndRefusesWhatIsNotOneWholeFiniteNumber) {
    // The value counts only when ok is true; refused rows carry 0 as a filler.
    struct Case {
        const char* in;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"0", true, 0.f},
        {"-0", true, -0.f},
        {"12.5", true, 12.5f},
        {"-3.25", true, -3.25f},
        {".5", true, 0.5f},
        {"5.", true, 5.f},
        {"-.5", true, -0.5f},
        {"00012", true, 12.f},
        {"0.1", true, 0.1f},
        {"1.5e3", true, 1500.f},
        {"1E3", true, 1000.f},
        {"2e+2", true, 200.f},
        {"25e-1", true, 2.5f},
        {"16777217", true, 16777216.f},  // rounded to the nearest float, not truncated
        {"3.4028235e38", true, 3.4028235e38f},
        {"1e-45", true, 1.4e-45f},  // the smallest subnormal
        {"0e-999", true, 0.f},      // zero written small is still zero
        {"", false, 0.f},
        {"-", false, 0.f},
        {".", false, 0.f},
        {"-.", false, 0.f},
        {"e5", false, 0.f},
        {"+1", false, 0.f},
        {"--1", false, 0.f},
        {" 1", false, 0.f},
        {"1 ", false, 0.f},
        {"1,5", false, 0.f},
        {"1e", false, 0.f},
        {"1e+", false, 0.f},
        {"1.2.3", false, 0.f},
        {"0x10", false, 0.f},
        {"0x1p3", false, 0.f},
        {"inf", false, 0.f},
        {"-infinity", false, 0.f},
        {"nan", false, 0.f},
        {"1e50", false, 0.f},          // beyond a float
        {"3.4028236e38", false, 0.f},  // rounds to infinity
        {"1e-50", false, 0.f},         // a non-zero number that would read as zero
        {"12px", false, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // A value that no row expects, so a write to the output during a refused parse is noticed.
        float out = -99.f;
        ASSERT_EQ(ParseFloat(c.in, out), c.ok);
        if (!c.ok) {
            EXPECT_EQ(out, -99.f) << "a refused number leaves the output alone";
            continue;
        }
        EXPECT_EQ(out, c.value);
        // Zero and minus zero compare equal, so the line above cannot tell "-0" from "0"; the sign
        // bit can.
        EXPECT_EQ(std::signbit(out), std::signbit(c.value));
    }
}

TEST(ParseFloat, ReadsOnlyTheViewNotWhatFollowsIt) {
    const std::string text = "2.5e1x";
    float out = 0.f;
    // Five characters make "2.5e1", and the x behind them belongs to the string but not to the
    // view.
    ASSERT_TRUE(ParseFloat(std::string_view(text).substr(0, 5), out));
    EXPECT_EQ(out, 25.f);
    // Here the character after the view is a 1, so a reader that ran past the end would find a
    // valid exponent and return 25.
    EXPECT_FALSE(ParseFloat(std::string_view(text).substr(0, 4), out)) << "\"2.5e\" has no exponent";
}

// Where the standard library has floating-point from_chars, every random decimal reads to the same float.
#if defined(__cpp_lib_to_chars)
TEST(ParseFloat, AgreesWithFromChars) {
    std::mt19937 rng(7);
    // Up to 12 digits is more than a float can hold, which makes rounding matter. The exponents
    // reach past both ends of the float range, so refusals are compared as well as values.
    std::uniform_int_distribution<int> digit(0, 9), len(1, 12), exp(-50, 45), coin(0, 3);
    for (int n = 0; n < 20000; ++n) {
        std::string s = coin(rng) == 0 ? "-" : "";
        for (int i = len(rng); i > 0; --i) s += static_cast<char>('0' + digit(rng));
        // The remainder is below the length, so the point lands somewhere from index 1 to the end,
        // never before a minus sign. For "-123" and a draw of 6, 6 % 4 = 2 puts it at index 2 and
        // gives "-1.23"; a remainder of 0 gives "-123.".
        if (coin(rng) != 0) s.insert(s.size() - static_cast<std::size_t>(len(rng)) % s.size(), ".");
        if (coin(rng) == 0) s += "e" + std::to_string(exp(rng));
        float expected = 0.f;
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), expected);
        // from_chars is content with a valid beginning, so the end pointer is checked too, to
        // demand the whole string as ParseFloat does.
        const bool expectedOk = ec == std::errc() && ptr == s.data() + s.size();
        float out = 0.f;
        ASSERT_EQ(ParseFloat(s, out), expectedOk) << s;
        if (expectedOk) {
            // Comparing the bits through memcpy separates the two zeros and allows no rounding
            // difference at all.
            std::uint32_t a = 0, b = 0;
            std::memcpy(&a, &out, sizeof a);
            std::memcpy(&b, &expected, sizeof b);
            ASSERT_EQ(a, b) << s;
        }
    }
}
#endif

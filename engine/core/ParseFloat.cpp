#include "engine/core/ParseFloat.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Floating-point std::from_chars is missing from some standard libraries (libc++ before 17), and strtof reads
// the decimal point of the process's locale: strtof_l under the "C" locale is in every C library the game
// builds on.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

bool ParseFloat(std::string_view s, float& out) {
    // The grammar is checked here, so that strtof's extras (spaces, '+', hex, inf, nan) never get through.
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    bool digits = false;
    bool nonZero = false;
    auto mantissaDigits = [&] {
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            digits = true;
            nonZero |= s[i] != '0';
        }
    };
    mantissaDigits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissaDigits();
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (i == s.size() || !IsDigit(s[i])) return false;
        while (i < s.size() && IsDigit(s[i])) ++i;
    }
    if (i != s.size()) return false;

    const std::string text(s);  // strtof_l reads up to a terminating zero
    char* end = nullptr;
    const float value = strtof_l(text.c_str(), &end, CLocale());
    if (end != text.c_str() + text.size() || !std::isfinite(value) || (value == 0.f && nonZero)) return false;
    out = value;
    return true;
}

}  // namespace engine

// Checked 16-bit arithmetic and text-to-number conversion.
#include "platform/Int16.h"

#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <optional>

namespace platform {

// Narrows numbers with a range check and reads numbers from text. Real values pass through
// RoundHalfEven first and are compared with the limits as doubles, since casting a value outside
// the target type is undefined. Text passes through Parse, which reports failure as an empty
// optional; TextToNumber turns that into an error and IsNumeric into false, so both follow one
// grammar.
int16_t ToInt16(long long value)
{
    if (value < INT16_MIN || value > INT16_MAX)
        Raise(errOverflow);
    return static_cast<int16_t>(value);
}

static double RoundHalfEven(double value)
{
    // NaN has to stop here: it compares false with both limits and would slip through the callers'
    // range checks into the cast.
    if (!std::isfinite(value))
        Raise(errOverflow);
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    // Only an exact half gets here: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3, which
    // is odd, so the result is -2.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

int16_t RoundToInt16(double value)
{
    double r = RoundHalfEven(value);
    // The limits apply to the rounded value: 32767.4 passes as 32767, while 32767.5 becomes 32768
    // and fails.
    if (r < INT16_MIN || r > INT16_MAX)
        Raise(errOverflow);
    return static_cast<int16_t>(r);
}

int16_t RoundToInt16Clamped(double value)
{
    // Clamping comes before the rounding, so even positive infinity ends as 32767 and not as an
    // overflow.
    return RoundToInt16(std::clamp(value, static_cast<double>(INT16_MIN), static_cast<double>(INT16_MAX)));
}

int32_t RoundToInt32(double value)
{
    double r = RoundHalfEven(value);
    if (r < INT32_MIN || r > INT32_MAX)
        Raise(errOverflow);
    return static_cast<int32_t>(r);
}

static bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\u3000'; }

static std::optional<double> Parse(std::wstring_view text)
{
    size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    while (n > i && IsBlank(text[n - 1]))
        --n;
    std::wstring_view s = text.substr(i, n - i);
    // Blank text is no number, rather than zero.
    if (s.empty())
        return std::nullopt;

    // A bare &H fails the length test, falls through to the decimal rules and is refused there for
    // want of digits. A sign before the & is refused too.
    if (s.size() > 2 && s[0] == L'&' && (s[1] == L'H' || s[1] == L'h')) {
        long long v = 0;
        for (size_t k = 2; k < s.size(); ++k) {
            wchar_t c = s[k];
            int d;
            if (c >= L'0' && c <= L'9') d = c - L'0';
            else if (c >= L'a' && c <= L'f') d = c - L'a' + 10;
            else if (c >= L'A' && c <= L'F') d = c - L'A' + 10;
            else return std::nullopt;
            v = v * 16 + d;
            // Testing after each digit keeps v far from overflowing, however long the text is.
            if (v > 0xFFFFFFFFLL)
                return std::nullopt;
        }
        // Hex literals of up to four digits are 16-bit values, as the runtime reads them.
        if (s.size() - 2 <= 4 && v > 0x7FFF)
            v -= 0x10000;
        // &HFFFF is 65535 - 65536 = -1, while &H0FFFF has five digits and stays 65535.
        return static_cast<double>(v);
    }

    size_t k = 0;
    std::string ascii;
    if (s[k] == L'+' || s[k] == L'-')
        ascii += static_cast<char>(s[k++]);
    bool digits = false;
    while (k < s.size() && std::iswdigit(s[k]) && s[k] < 128) { ascii += static_cast<char>(s[k++]); digits = true; }
    if (k < s.size() && s[k] == L'.') {
        ascii += '.';
        ++k;
        while (k < s.size() && s[k] >= L'0' && s[k] <= L'9') { ascii += static_cast<char>(s[k++]); digits = true; }
    }
    // The flag covers both sides of the point, so "5." and ".5" are numbers but "." and "-" are
    // not.
    if (!digits)
        return std::nullopt;
    if (k < s.size() && (s[k] == L'e' || s[k] == L'E')) {
        std::string exp = "e";
        size_t m = k + 1;
        if (m < s.size() && (s[m] == L'+' || s[m] == L'-'))
            exp += static_cast<char>(s[m++]);
        bool expDigits = false;
        while (m < s.size() && s[m] >= L'0' && s[m] <= L'9') { exp += static_cast<char>(s[m++]); expDigits = true; }
        if (!expDigits)
            return std::nullopt;
        ascii += exp;
        k = m;
    }
    // Anything left over, as in "12abc" or "1 2", refuses the whole text.
    if (k != s.size())
        return std::nullopt;
    // An exponent too large for a double gives infinity here, which RoundToInt16 then reports as
    // overflow.
    return std::strtod(ascii.c_str(), nullptr);
}

double TextToNumber(std::wstring_view text)
{
    auto v = Parse(text);
    if (!v)
        Raise(errTypeMismatch);
    return *v;
}

int16_t TextToInt16(std::wstring_view text) { return RoundToInt16(TextToNumber(text)); }

bool IsNumeric(std::wstring_view text) { return Parse(text).has_value(); }

} // namespace platform

// 16-bit signed counts, indexes and icon numbers with checked arithmetic (overflow is error 6).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The value as a 16-bit signed number; error 6 outside -32768..32767.
[[nodiscard]] int16_t ToInt16(long long value);
// A real number rounded to the nearest whole number, a half to the even neighbour, as 16 bits.
[[nodiscard]] int16_t RoundToInt16(double value);
// The same rounding, a value beyond 16 bits held at the nearest end of the range instead of failing.
[[nodiscard]] int16_t RoundToInt16Clamped(double value);
// The same rounding into 32 bits (error 6 outside that range).
[[nodiscard]] int32_t RoundToInt32(double value);

[[nodiscard]] inline int16_t Add16(int16_t a, int16_t b) { return ToInt16(static_cast<long long>(a) + b); }
[[nodiscard]] inline int16_t Sub16(int16_t a, int16_t b) { return ToInt16(static_cast<long long>(a) - b); }
[[nodiscard]] inline int16_t Mul16(int16_t a, int16_t b) { return ToInt16(static_cast<long long>(a) * b); }

// A text read as a number the way the runtime converts a string: blanks around it allowed,
// a sign, digits with an optional fraction and exponent, or &H hex; error 13 when it holds no number.
[[nodiscard]] double TextToNumber(std::wstring_view text);
// TextToNumber rounded half to even into 16 bits (13 on no number, 6 outside the range).
[[nodiscard]] int16_t TextToInt16(std::wstring_view text);

// True when the text reads as a number by the rules of TextToNumber.
[[nodiscard]] bool IsNumeric(std::wstring_view text);

} // namespace platform

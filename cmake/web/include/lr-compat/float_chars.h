// Floating-point std::to_chars and std::from_chars for a standard library that has only the integer
// ones (the web build's libc++ 14), on the C library's printf and strtod. to_chars writes the fewest
// significant digits that read back as the same value (correctly rounded), in fixed or scientific form
// (a whole number in fixed form with all its digits), and without a format the shorter of the two
// (fixed on a tie), as the standard libraries do. from_chars reads the general format.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

namespace lr_compat {

enum class float_format { general, fixed, scientific };

struct to_chars_out {
  char* ptr;
  std::errc ec;
};
struct from_chars_out {
  const char* ptr;
  std::errc ec;
};

template <class T>
T read_back(const char* text) {
  if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
  else return std::strtod(text, nullptr);
}

// The fewest significant digits that read back as value, correctly rounded: the digits (no point) and
// the decimal exponent of the first one.
template <class T>
int shortest_digits(T value, char* digits, int& exponent) {
  char text[64];
  for (int p = 0; p < std::numeric_limits<T>::max_digits10; ++p) {
    std::snprintf(text, sizeof text, "%.*e", p, static_cast<double>(value));
    if (read_back<T>(text) == value || p + 1 == std::numeric_limits<T>::max_digits10) {
      // text is [-]d[.ddd]e(+|-)xx
      const char* c = text;
      if (*c == '-') ++c;
      int count = 0;
      for (; *c != 'e'; ++c)
        if (*c != '.') digits[count++] = *c;
      exponent = std::atoi(c + 1);
      return count;
    }
  }
  return 0;
}

template <class T>
to_chars_out to_chars(char* first, char* last, T value, float_format format) {
  const std::size_t room = static_cast<std::size_t>(last - first);
  auto put = [&](const char* text, std::size_t length) -> to_chars_out {
    if (length > room) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
  };
  if (std::isnan(value)) return std::signbit(value) ? put("-nan", 4) : put("nan", 3);
  if (std::isinf(value)) return value < 0 ? put("-inf", 4) : put("inf", 3);

  char digits[32];
  int exponent = 0;
  const int count = value == 0 ? (digits[0] = '0', 1) : shortest_digits(value, digits, exponent);
  const bool negative = std::signbit(value);

  // Both forms of the same digits: fixed (zeros where the digits don't reach the point) and scientific.
  char fixed[400];
  int f = 0;
  if (negative) fixed[f++] = '-';
  if (exponent >= count - 1) {
    // A whole number: all its digits, as they are (the standard libraries write the exact integer, not
    // the shortest digits padded with zeros).
    f = std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(value));
  } else if (exponent >= 0) {
    for (int i = 0; i < count; ++i) {
      if (i == exponent + 1) fixed[f++] = '.';
      fixed[f++] = digits[i];
    }
  } else {
    fixed[f++] = '0';
    fixed[f++] = '.';
    for (int i = 0; i < -exponent - 1; ++i) fixed[f++] = '0';
    for (int i = 0; i < count; ++i) fixed[f++] = digits[i];
  }
  char scientific[48];
  int s = 0;
  if (negative) scientific[s++] = '-';
  scientific[s++] = digits[0];
  if (count > 1) {
    scientific[s++] = '.';
    for (int i = 1; i < count; ++i) scientific[s++] = digits[i];
  }
  s += std::snprintf(scientific + s, sizeof scientific - static_cast<std::size_t>(s), "e%c%02d",
                     exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);

  switch (format) {
    case float_format::fixed: return put(fixed, static_cast<std::size_t>(f));
    case float_format::scientific: return put(scientific, static_cast<std::size_t>(s));
    case float_format::general: break;
  }
  // The shorter text, fixed on a tie.
  if (f <= s) return put(fixed, static_cast<std::size_t>(f));
  return put(scientific, static_cast<std::size_t>(s));
}

template <class T>
from_chars_out from_chars(const char* first, const char* last, T& value) {
  // The standard's pattern: an optional minus, then digits with an optional point and exponent, or
  // inf / infinity / nan; no leading space and no plus sign, which strtod would take.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                     *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  // No hexadecimal floats in the general format: "0x1p3" reads as 0.
  char text[512];
  const std::size_t length = std::min(static_cast<std::size_t>(last - first), sizeof text - 1);
  std::memcpy(text, first, length);
  text[length] = '\0';
  for (std::size_t i = 0; i + 1 < length; ++i) {
    if (text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      text[i + 1] = '\0';
      break;
    }
  }
  char* end = nullptr;
  errno = 0;
  T read{};
  if constexpr (std::is_same_v<T, float>) read = std::strtof(text, &end);
  else read = std::strtod(text, &end);
  if (end == text) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text);
  // Out of range is a result beyond the type's range or one that fell to zero; a subnormal is a value.
  if (errno == ERANGE && (std::isinf(read) || read == 0)) return {stop, std::errc::result_out_of_range};
  value = read;
  return {stop, std::errc()};
}

}  // namespace lr_compat

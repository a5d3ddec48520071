// The floating-point to_chars and from_chars of the web build must write and read exactly what the
// native standard library does: the wire records' numbers and the traces compared across builds go
// through them.
#include "cmake/web/include/lr-compat/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

template <class T>
std::string Native(T value, std::chars_format* format = nullptr) {
  // Room for the longest fixed form in these tests: 5e-324 takes 326 characters, "0.", 323 zeros
  // and the 5.
  char text[512];
  // A null format selects the overload without one, which takes the shorter of fixed and
  // scientific notation and fixed on a tie, so 1e15 becomes 1e+15. The compat writer's general
  // format is held to this result.
  auto r = format ? std::to_chars(text, text + sizeof text, value, *format) : std::to_chars(text, text + sizeof text, value);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(text, r.ptr);
}

template <class T>
std::string Compat(T value, lr_compat::float_format format = lr_compat::float_format::general) {
  char text[512];
  auto r = lr_compat::to_chars(text, text + sizeof text, value, format);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(text, r.ptr);
}

// Includes the signed zeros, the smallest subnormal, the smallest normal and the largest finite
// double. 9007199254740993 is 2^53 + 1, which a double can't hold, so it is stored as
// 9007199254740992.
const std::vector<double> NotableDoubles = {
    0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.5, 10.0, 100.0, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23, 123456789012345680.0,
    9007199254740993.0, 0.000123, 1e-5, 1.25e-7, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 3.14159,
    7.038531e-26, 0.30000000000000004, 299792458.0, 1234.5678, 4.35, 64.0, 2.5e-4};

TEST(FloatChars, WritesWhatTheNativeLibraryWritesForNotableValues) {
  for (double v : NotableDoubles) {
    EXPECT_EQ(Compat(v), Native(v)) << v;
    // Shortest digits depend on the type: 0.1f is written as 0.1, while the same value held in a
    // double needs 0.10000000149011612.
    EXPECT_EQ(Compat(static_cast<float>(v)), Native(static_cast<float>(v))) << v;
    std::chars_format fixed = std::chars_format::fixed, scientific = std::chars_format::scientific;
    EXPECT_EQ(Compat(v, lr_compat::float_format::fixed), Native(v, &fixed)) << v;
    EXPECT_EQ(Compat(v, lr_compat::float_format::scientific), Native(v, &scientific)) << v;
  }
}

// Random bit patterns cover every exponent and the digit counts in between; the game's own figures
// (positions, speeds, amounts) are floats of modest size, so those are drawn as well.
TEST(FloatChars, WritesWhatTheNativeLibraryWritesForRandomValues) {
  std::mt19937_64 random(20270103);
  int mismatches = 0;
  // Stops early so that a broken writer doesn't flood the log. A round can add three mismatches,
  // so at most 12 are reported.
  for (int i = 0; i < 200000 && mismatches < 10; ++i) {
    // Some patterns are infinities or NaNs. Comparing the text lets a NaN match, which comparing
    // values never would.
    const auto d = std::bit_cast<double>(random());
    const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    const float game = static_cast<float>(std::uniform_real_distribution<double>(-5000.0, 5000.0)(random));
    for (const auto& [mine, theirs] : {std::pair{Compat(d), Native(d)}, std::pair{Compat(f), Native(f)},
                                       std::pair{Compat(game), Native(game)}}) {
      if (mine != theirs) {
        ++mismatches;
        ADD_FAILURE() << "wrote " << mine << ", the native library " << theirs;
      }
    }
  }
}

TEST(FloatChars, ReadsWhatTheNativeLibraryReads) {
  // 3.4028236e38 and 1e39 overflow a float but fit a double, 1e-46 is too small for a float, and
  // 1e-40 is a float subnormal. A leading plus or space is refused, and 0x1p3 reads as 0, stopping
  // at the x.
  const std::vector<std::string> texts = {"1.5",    "-0",     "0.1",    "1e10",      "1e-50",  "3.4028236e38", "1e39",
                                          "1e-46",  "1e-40",  "7.038531e-26", "+1", " 1", "x", "-", ".5", "5.",
                                          "0x1p3",  "inf",    "-infinity", "nan", "12abc", "1e", "2.5e-4"};
  for (const std::string& t : texts) {
    const char* first = t.data();
    const char* last = t.data() + t.size();
    float nativeF = -7.0f, compatF = -7.0f;
    double nativeD = -7.0, compatD = -7.0;
    const auto nf = std::from_chars(first, last, nativeF);
    const auto cf = lr_compat::from_chars(first, last, compatF);
    const auto nd = std::from_chars(first, last, nativeD);
    const auto cd = lr_compat::from_chars(first, last, compatD);
    EXPECT_EQ(cf.ec, nf.ec) << t;
    // Compares how much was consumed, on errors too: 12abc stops after 2 characters and 1e after
    // 1.
    EXPECT_EQ(cf.ptr - first, nf.ptr - first) << t;
    EXPECT_EQ(cd.ec, nd.ec) << t;
    EXPECT_EQ(cd.ptr - first, nd.ptr - first) << t;
    // Bits are compared because == would take -0 for 0 and never match a NaN. After an error only
    // the code and the position count.
    if (nf.ec == std::errc()) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(compatF), std::bit_cast<std::uint32_t>(nativeF)) << t;
    }
    if (nd.ec == std::errc()) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(compatD), std::bit_cast<std::uint64_t>(nativeD)) << t;
    }
  }
}

TEST(FloatChars, RefusesTooSmallABuffer) {
  char text[3];
  // 1234.5 needs six characters. On value_too_large the end pointer must equal the buffer's end,
  // and the buffer's contents are unspecified, so they aren't checked.
  const auto r = lr_compat::to_chars(text, text + sizeof text, 1234.5, lr_compat::float_format::general);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, text + sizeof text);
}

}  // namespace

// Readable, stable names for the cases of parameterised tests: the case's
// number, then its keys (or message, or name) with every run of other
// characters as one underscore, so that `ctest -N` lists the same names on
// every discovery and in every build.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <type_traits>

namespace case_names {

template <class P>
std::string label(const P& p) {
  if constexpr (std::is_convertible_v<P, const char*>) return p;
  else if constexpr (std::is_arithmetic_v<P>) return std::to_string(p);
  else if constexpr (requires { p.keys; }) return p.keys;
  else if constexpr (requires { p.message; }) return p.message;
  else return p.name;
}

inline std::string identifier(std::size_t index, const std::string& text) {
  char number[16];
  std::snprintf(number, sizeof number, "%02zu", index);
  std::string out = number;
  bool gap = true;
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      if (gap) out += '_';
      out += static_cast<char>(c);
      gap = false;
    } else {
      gap = true;
    }
  }
  return out;
}

// The name generator for INSTANTIATE_TEST_SUITE_P.
struct ByLabel {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return identifier(info.index, label(info.param));
  }
};

}  // namespace case_names

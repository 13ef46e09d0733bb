#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The benchmarks' numbers: the units they count in, option values, medians and counts for
// people.
namespace ostrelle::bench {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

// A positive whole number given for the option; anything else throws std::runtime_error.
std::size_t NumberOf(std::string_view text, std::string_view option);

double Median(std::vector<double> values);

// 5000 as "5,000".
std::string Thousands(std::size_t n);

}  // namespace ostrelle::bench

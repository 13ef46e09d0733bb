#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// Laying out the benchmarks' trees and checking the copies made of them. Failures throw
// std::runtime_error.
namespace ostrelle::bench {

// A file of the given size whose bytes no file system can compress or share; another seed
// gives other bytes.
void WriteFile(const std::filesystem::path& path, std::size_t size, std::uint64_t seed);

// Reads every file of the tree once, so that the contenders meet a warm cache.
void ReadBack(const std::filesystem::path& root);

// Every file under from has an identical copy at the same place under to, and to holds
// nothing else; who names the copier in the message.
void CheckCopied(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string_view who);

}  // namespace ostrelle::bench

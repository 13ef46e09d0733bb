#include "bench/tree_files.h"

#include "bench/figures.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrelle::bench {

namespace {

namespace fs = std::filesystem;

// xorshift, seeded per chunk.
void FillPseudoRandom(std::vector<char>& buffer, std::uint64_t seed) {
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  for (std::size_t i = 0; i + 8 <= buffer.size(); i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(buffer.data() + i, &state, 8);
  }
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  if (fs::file_size(a) != fs::file_size(b)) return false;
  std::ifstream in_a(a, std::ios::binary);
  std::ifstream in_b(b, std::ios::binary);
  std::vector<char> buffer_a(kMiB);
  std::vector<char> buffer_b(kMiB);
  for (;;) {
    in_a.read(buffer_a.data(), static_cast<std::streamsize>(buffer_a.size()));
    in_b.read(buffer_b.data(), static_cast<std::streamsize>(buffer_b.size()));
    if (in_a.gcount() != in_b.gcount()) return false;
    if (in_a.gcount() == 0) return true;
    if (std::memcmp(buffer_a.data(), buffer_b.data(), static_cast<std::size_t>(in_a.gcount()))) {
      return false;
    }
  }
}

}  // namespace

void WriteFile(const fs::path& path, std::size_t size, std::uint64_t seed) {
  std::vector<char> chunk(std::min(size, 8 * kMiB));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::size_t done = 0; done < size; done += chunk.size()) {
    FillPseudoRandom(chunk, seed++);
    out.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), size - done)));
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void ReadBack(const fs::path& root) {
  std::vector<char> buffer(kMiB);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount()) {
    }
  }
}

void CheckCopied(const fs::path& from, const fs::path& to, std::string_view who) {
  std::size_t files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    const fs::path copy = to / fs::relative(entry.path(), from);
    if (!fs::is_regular_file(copy) || !SameBytes(entry.path(), copy)) {
      throw std::runtime_error(std::string(who) + " did not copy " + entry.path().string());
    }
    ++files;
  }
  std::size_t copies = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(to)) {
    copies += entry.is_regular_file() ? 1 : 0;
  }
  if (copies != files)
    throw std::runtime_error(std::string(who) + " left other files beside its copies");
}

}  // namespace ostrelle::bench

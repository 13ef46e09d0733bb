#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace ostrelle::testing_support {

namespace fs = std::filesystem;

std::filesystem::path PathOf(std::string_view utf8) {
  const std::u8string text(utf8.begin(), utf8.end());
  return fs::path(text);
}

std::string TextOf(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

ScratchFolder::ScratchFolder() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / ("ostrelle-test-" + std::to_string(random()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
    if (fs::create_directory(candidate)) {
      path_ = fs::canonical(candidate);
      return;
    }
  }
  throw std::runtime_error("no scratch folder could be made");
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Read-only files would stop the removal on Windows.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string ScratchFolder::Text() const {
  return TextOf(path_.lexically_normal().make_preferred());
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::filesystem::path& folder)
    : previous_(fs::current_path()) {
  fs::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

std::string ShownPath(std::string_view program_path) {
  const bool absolute =
      (!program_path.empty() && (program_path[0] == '\\' || program_path[0] == '/')) ||
      (program_path.size() > 2 && program_path[1] == ':' &&
       (program_path[2] == '\\' || program_path[2] == '/'));
  if (absolute) return std::string(program_path);
  return TextOf(fs::current_path()) + "\\" + std::string(program_path);
}

std::filesystem::path Disk(std::string_view program_path) {
  std::string path(program_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  return PathOf(path);
}

void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + TextOf(file));
}

std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + TextOf(file));
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace ostrelle::testing_support

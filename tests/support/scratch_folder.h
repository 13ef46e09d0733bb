#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ostrelle::testing_support {

// A new, empty folder under the system's temporary folder, removed with everything in it
// when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const noexcept { return path_; }
  // The folder's path as the program writes paths: UTF-8, with backslashes on Windows.
  std::string Text() const;

 private:
  std::filesystem::path path_;
};

// Makes a folder the current folder for as long as the object lives.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// UTF-8 text to a path and back, the same on both platforms.
std::filesystem::path PathOf(std::string_view utf8);
std::string TextOf(const std::filesystem::path& path);

// A path as the program writes it, in the form its failure texts show: a relative path with
// the current folder and a backslash in front.
std::string ShownPath(std::string_view program_path);

// A path as the program writes it, as the standard library takes it: both systems take a
// slash, only Windows a backslash.
std::filesystem::path Disk(std::string_view program_path);

// Whole-file helpers for laying out and checking trees.
void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFileBytes(const std::filesystem::path& file);

}  // namespace ostrelle::testing_support

#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrelle::testing_support {

// A test that lays out version 4 and 5 trees where the tool looks for them: in the vendors'
// folders above the two base folders, and in any other folder the test names. Each test
// starts and ends without those folders. Under Wine they lie in the prefix's program files
// folders, which every such test program shares, so those programs run one at a time.
class VersionTreesTest : public testing::Test {
 protected:
  // Removes a folder with all it holds; a folder that is not there is no error.
  using Remover = void (*)(std::string_view folder);

  VersionTreesTest(std::vector<std::string> folders, Remover remove)
      : folders_(std::move(folders)), remove_(remove) {}

  void SetUp() override { RemoveFolders(); }
  void TearDown() override { RemoveFolders(); }

 private:
  void RemoveFolders() const {
    for (const std::string& folder : folders_) remove_(folder);
  }

  std::vector<std::string> folders_;
  Remover remove_;
};

}  // namespace ostrelle::testing_support

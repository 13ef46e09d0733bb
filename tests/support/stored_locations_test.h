#pragma once

#include <string_view>

#include "tests/support/scratch_folder.h"
#include "tests/support/version_trees_test.h"

namespace ostrelle::testing_support {

// Version 4 and 5 trees where the engine's stored locations point. Natively no program files
// folder is known and the locations are relative, so each test works in a scratch folder made
// current; under Wine they lie in the prefix's program files folders.
class StoredLocationsTest : public VersionTreesTest {
 protected:
  StoredLocationsTest();

  const ScratchFolder& Scratch() const noexcept { return scratch_; }

  // A file, with the folders it needs, and a folder with its parents, at a path as the
  // program writes it.
  static void Put(std::string_view path, std::string_view bytes = "content");
  static void MakeFolder(std::string_view path);

 private:
  ScratchFolder scratch_;
  ScopedCurrentFolder here_{scratch_.Path()};
};

}  // namespace ostrelle::testing_support

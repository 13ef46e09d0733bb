#pragma once

#include <string>

#include "tests/end_to_end/prefix_locations.h"
#include "tests/end_to_end/tree_on_disk_windows.h"
#include "tests/support/version_trees_test.h"

namespace ostrelle::end_to_end {

// The trees of an end-to-end test: the two vendors' folders of the prefix and the folder
// outside both, cleared with whatever links and exact names a test laid out in them.
class PrefixTreesTest : public testing_support::VersionTreesTest {
 protected:
  PrefixTreesTest()
      : VersionTreesTest({std::string(kOldVendor), std::string(kNewVendor), std::string(kOutside)},
                         &Clear) {}
};

}  // namespace ostrelle::end_to_end

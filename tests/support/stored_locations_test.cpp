#include "tests/support/stored_locations_test.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/migration_helper.h"
#include "platform/path.h"

namespace ostrelle::testing_support {

namespace fs = std::filesystem;

namespace {

std::string VendorFolderOf(const std::string& base) {
  return platform::ParentDirectoryOf(base).value();
}

void RemoveTree(std::string_view folder) {
  const fs::path root = Disk(folder);
  std::error_code ignored;
  // Read-only files would stop the removal on Windows, and a folder without permissions
  // would stop it anywhere.
  for (auto it = fs::recursive_directory_iterator(
           root, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root, ignored);
}

}  // namespace

StoredLocationsTest::StoredLocationsTest()
    : VersionTreesTest({VendorFolderOf(engine::MigrationHelper::OldBaseDirectory()),
                        VendorFolderOf(engine::MigrationHelper::NewBaseDirectory())},
                       &RemoveTree) {}

void StoredLocationsTest::Put(std::string_view path, std::string_view bytes) {
  WriteFileBytes(Disk(path), bytes);
}

void StoredLocationsTest::MakeFolder(std::string_view path) { fs::create_directories(Disk(path)); }

}  // namespace ostrelle::testing_support

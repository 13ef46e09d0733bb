#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/migration_helper.h"
#include "platform/file_system.h"
#include "platform/operating_system.h"
#include "platform/path.h"
#include "tests/support/scratch_folder.h"

namespace ostrelle::cli {

// The folders the tool works on, laid out by the test where the stored locations point: in
// the Wine prefix's program files folders under Wine (such test programs run one at a
// time), and in a scratch folder made current natively. Each test starts and ends without
// the vendors' folders.
class MachineFixture : public ::testing::Test {
 protected:
  void SetUp() override { RemoveVendorFolders(); }
  void TearDown() override { RemoveVendorFolders(); }

  static bool OnWindows() {
    return platform::CurrentOperatingSystem() == platform::OperatingSystem::Windows;
  }

  static std::filesystem::path Disk(std::string program_path) {
    if (!OnWindows()) std::replace(program_path.begin(), program_path.end(), '\\', '/');
    return testing_support::PathOf(program_path);
  }
  static void Put(const std::string& path, std::string_view bytes = "content") {
    testing_support::WriteFileBytes(Disk(path), bytes);
  }
  static void MakeFolder(const std::string& path) {
    std::filesystem::create_directories(Disk(path));
  }

  // All three kinds of version 4 material.
  static void PutAllKinds() {
    Put(engine::MigrationHelper::OldVoxaTemplates(), "<templates/>");
    Put(platform::JoinPath(engine::MigrationHelper::OldCustomReporterTemplatesDirectory(),
                           "a.rpt"));
    Put(platform::JoinPath(engine::MigrationHelper::OldCustomUserReportsDirectory(), "b.rpt"));
  }

 private:
  static void RemoveVendorFolders() {
    std::error_code ignored;
    for (const std::string* base : {&engine::MigrationHelper::OldBaseDirectory(),
                                    &engine::MigrationHelper::NewBaseDirectory()}) {
      std::filesystem::remove_all(Disk(*platform::ParentDirectoryOf(*base)), ignored);
    }
  }

  testing_support::ScratchFolder scratch_;
  testing_support::ScopedCurrentFolder here_{scratch_.Path()};
};

}  // namespace ostrelle::cli

#include <gtest/gtest.h>

#include "platform/known_folders.h"
#include "tests/support/on_windows.h"

namespace ostrelle::platform {
namespace {

// Wine gives a 64-bit process the folders of a default Windows installation.
TEST(KnownFolders, AreTheProgramFilesFoldersOnWindowsAndEmptyElsewhere) {
  if (testing_support::OnWindows()) {
    EXPECT_EQ(ProgramFilesX86Folder(), "C:\\Program Files (x86)");
    EXPECT_EQ(ProgramFilesFolder(), "C:\\Program Files");
  } else {
    EXPECT_EQ(ProgramFilesX86Folder(), "");
    EXPECT_EQ(ProgramFilesFolder(), "");
  }
}

}  // namespace
}  // namespace ostrelle::platform

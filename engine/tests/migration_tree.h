#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/migration_result.h"
#include "tests/support/file_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/stored_locations_test.h"

namespace ostrelle::testing_support {

class MigrationTree;

// What one run gave: every line it wrote, and its record or the error that ended it.
struct RunOutcome {
  std::string Output;
  std::string ErrorOutput;
  std::vector<std::string> Lines;
  std::optional<engine::MigrationResult> Record;
  std::exception_ptr Escaped;
};

// A step the test takes at the moment the run writes one line, before the line is kept.
struct LineAction {
  std::string Line;  // the whole line, without its line end; placeholders allowed
  void (*Act)(MigrationTree& tree, const std::string& path);
  std::string Path;  // placeholders allowed
};

// The trees at the stored locations (see StoredLocationsTest), with the runs and the faults
// of the engine's tables.
//
// Paths are written as the program writes them, with "{old}" for the version 4 base folder
// and "{new}" for the version 5 one ("{full old}" and "{full new}" in the form failure texts
// show them, made absolute); "{unreadable}" in a line stands for the message of the
// read of the file that MakeUnreadable spoiled.
class MigrationTree : public StoredLocationsTest {
 protected:
  void TearDown() override;

 public:
  static std::string Expand(std::string_view text, std::string_view unreadable = {});
  static std::filesystem::path Disk(std::string_view program_path);

  static void Put(std::string_view path, std::string_view bytes);
  static void MakeFolder(std::string_view path);
  static void MakeReadOnly(std::string_view path);
  static void MarkHidden(std::string_view path);
  static void Remove(std::string_view path);

  // Every file below the version 5 base folder, as "{new}\..." with its bytes.
  static std::map<std::string, std::string> NewTree();
  static std::map<std::string, std::string> OldTree();

  // The names of the files directly inside a folder, in the order the run meets them.
  static std::vector<std::string> ListedNames(std::string_view folder);

  // Makes the file fail its next read: another handle holds it without sharing where files
  // can be held so; elsewhere a folder takes its place (root reads anything else).
  void MakeUnreadable(const std::string& path);
  const std::string& UnreadableMessage() const { return unreadable_message_; }

  RunOutcome Run(bool skip_voxa, bool skip_custom_reporter, bool skip_user_reports,
                 const std::vector<LineAction>& actions = {});
  // Runs body with the console captured and the actions armed; an error that ends body is
  // kept in the outcome.
  RunOutcome Observe(const std::vector<LineAction>& actions, const std::function<void()>& body);

  // The actions of the tables.
  static void ActRemove(MigrationTree& tree, const std::string& path);
  static void ActRemoveFilesIn(MigrationTree& tree, const std::string& folder);
  static void ActMakeUnreadable(MigrationTree& tree, const std::string& path);
  // As a console whose write fails for another reason than a reader that has gone away.
  static void ActFailConsole(MigrationTree& tree, const std::string& unused);
  static constexpr std::string_view kConsoleFailure = "The device is not ready.";

 private:
  std::vector<std::unique_ptr<ExclusiveHold>> holds_;
  std::string unreadable_message_;
};

// The lines of a captured output that ends each of them in CR LF; a stray line end or an
// unfinished last line is reported.
std::vector<std::string> LinesOf(std::string_view output);

}  // namespace ostrelle::testing_support

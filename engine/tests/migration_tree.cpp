#include "engine/tests/migration_tree.h"

#include <algorithm>
#include <utility>

#include "engine/migration_helper.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/output_capture.h"
#include "platform/path.h"

namespace ostrelle::testing_support {

namespace fs = std::filesystem;

namespace {

// The search resumes behind the inserted text, so a replacement that contains the placeholder is
// not expanded again and the loop ends.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Keys carry the placeholder instead of the real base, as in "{new}\Reports\Custom\Stock.rpt", so
// expectations hold wherever the base lies. Folders leave no entry: a missing base and one with
// only empty folders both give an empty map.
std::map<std::string, std::string> TreeBelow(const std::string& base, std::string_view shown) {
  std::map<std::string, std::string> files;
  const fs::path root = MigrationTree::Disk(base);
  if (!fs::exists(root)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) continue;
    std::string relative = TextOf(entry.path().lexically_relative(root));
    std::replace(relative.begin(), relative.end(), '/', '\\');
    files[std::string(shown) + "\\" + relative] = ReadFileBytes(entry.path());
  }
  return files;
}

}  // namespace

void MigrationTree::TearDown() {
  // A file that is held cannot be removed on Windows.
  holds_.clear();
  StoredLocationsTest::TearDown();
}

std::string MigrationTree::Expand(std::string_view text, std::string_view unreadable) {
  std::string expanded(text);
  ReplaceAll(expanded, "{full old}", ShownPath(engine::MigrationHelper::OldBaseDirectory()));
  ReplaceAll(expanded, "{full new}", ShownPath(engine::MigrationHelper::NewBaseDirectory()));
  ReplaceAll(expanded, "{old}", engine::MigrationHelper::OldBaseDirectory());
  ReplaceAll(expanded, "{new}", engine::MigrationHelper::NewBaseDirectory());
  ReplaceAll(expanded, "{unreadable}", unreadable);
  return expanded;
}

fs::path MigrationTree::Disk(std::string_view program_path) {
  return testing_support::Disk(Expand(program_path));
}

void MigrationTree::Put(std::string_view path, std::string_view bytes) {
  StoredLocationsTest::Put(Expand(path), bytes);
}

void MigrationTree::MakeFolder(std::string_view path) {
  StoredLocationsTest::MakeFolder(Expand(path));
}

void MigrationTree::MakeReadOnly(std::string_view path) {
  fs::permissions(Disk(path),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

void MigrationTree::MarkHidden(std::string_view path) { MarkHiddenAndSystem(Disk(path)); }

void MigrationTree::Remove(std::string_view path) { fs::remove_all(Disk(path)); }

std::map<std::string, std::string> MigrationTree::NewTree() {
  return TreeBelow(engine::MigrationHelper::NewBaseDirectory(), "{new}");
}

std::map<std::string, std::string> MigrationTree::OldTree() {
  return TreeBelow(engine::MigrationHelper::OldBaseDirectory(), "{old}");
}

std::vector<std::string> MigrationTree::ListedNames(std::string_view folder) {
  std::vector<std::string> names;
  for (const std::string& path : platform::ListFiles(Expand(folder))) {
    names.push_back(platform::FileNameOf(path));
  }
  return names;
}

void MigrationTree::MakeUnreadable(const std::string& path) {
  const std::string program_path = Expand(path);
  if (ExclusiveHold::Supported()) {
    holds_.push_back(std::make_unique<ExclusiveHold>(Disk(program_path)));
    unreadable_message_ = "The process cannot access the file '" + ShownPath(program_path) +
                          "' because it is being used by another process.";
    return;
  }
  fs::remove(Disk(program_path));
  fs::create_directory(Disk(program_path));
  unreadable_message_ = "Access to the path '" + ShownPath(program_path) + "' is denied.";
}

RunOutcome MigrationTree::Run(bool skip_voxa, bool skip_custom_reporter, bool skip_user_reports,
                              const std::vector<LineAction>& actions) {
  std::optional<engine::MigrationResult> record;
  RunOutcome outcome = Observe(actions, [&] {
    record = SyncWait(
        engine::MigrationHelper::MigrateAsync(skip_voxa, skip_custom_reporter, skip_user_reports));
  });
  outcome.Record = std::move(record);
  return outcome;
}

RunOutcome MigrationTree::Observe(const std::vector<LineAction>& actions,
                                  const std::function<void()>& body) {
  std::vector<bool> done(actions.size(), false);
  platform::OutputCapture capture([&](int stream, std::string_view bytes) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (done[i] || stream != 1) continue;
      if (bytes != Expand(actions[i].Line, unreadable_message_) + "\r\n") continue;
      done[i] = true;
      actions[i].Act(*this, actions[i].Path);
    }
  });
  RunOutcome outcome;
  try {
    body();
  } catch (...) {
    outcome.Escaped = std::current_exception();
  }
  for (std::size_t i = 0; i < actions.size(); ++i) {
    EXPECT_TRUE(done[i]) << "no line \"" << actions[i].Line << "\" to act on";
  }
  outcome.Output = capture.Output();
  outcome.ErrorOutput = capture.Error();
  outcome.Lines = LinesOf(outcome.Output);
  return outcome;
}

void MigrationTree::ActRemove(MigrationTree&, const std::string& path) { Remove(path); }

void MigrationTree::ActRemoveFilesIn(MigrationTree&, const std::string& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(Disk(folder))) {
    if (!entry.is_directory()) fs::remove(entry.path());
  }
}

void MigrationTree::ActMakeUnreadable(MigrationTree& tree, const std::string& path) {
  tree.MakeUnreadable(path);
}

void MigrationTree::ActFailConsole(MigrationTree&, const std::string&) {
  throw platform::SystemError(std::string(kConsoleFailure), 21);
}

// For "a\r\n\r\nb" this gives "a" and an empty line, then reports "b" and drops it. A line with a
// lone CR or LF inside is reported but kept.
std::vector<std::string> LinesOf(std::string_view output) {
  std::vector<std::string> lines;
  while (!output.empty()) {
    const std::size_t end = output.find("\r\n");
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "unfinished last line: " << output;
      break;
    }
    const std::string_view line = output.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) {
      ADD_FAILURE() << "stray line end in: " << line;
    }
    lines.emplace_back(line);
    output.remove_prefix(end + 2);
  }
  return lines;
}

}  // namespace ostrelle::testing_support

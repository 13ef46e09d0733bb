// The real exe under Wine, ended outright in the middle of a write, and run several times at
// once over the same targets: every target holds its old bytes or all the new ones, and no
// file of the tool's own is left behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/unique_handle_windows.h"
#include "platform/utf16_windows.h"
#include "tests/end_to_end/prefix_locations.h"
#include "tests/end_to_end/prefix_trees_test.h"
#include "tests/end_to_end/tree_on_disk_windows.h"
#include "tests/support/child_process.h"
#include "tests/support/child_process_windows.h"

namespace ostrelle::end_to_end {
namespace {

using platform::UniqueKernelHandle;
using platform::Widen;

constexpr DWORD kEndedByTheTest = 99;

std::string Old(std::string_view below) {
  return std::string(kOldBase) + "\\" + std::string(below);
}
std::string New(std::string_view below) {
  return std::string(kNewBase) + "\\" + std::string(below);
}

// The tool, started with its standard output on a pipe of the test's.
class StartedTool {
 public:
  explicit StartedTool(const std::vector<std::string>& arguments = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    output_.Reset(read);
    const UniqueKernelHandle child_output(write);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    const UniqueKernelHandle input(
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr));
    std::vector<std::wstring> command{Widen(testing_support::child_process::ToolPath())};
    for (const std::string& argument : arguments) command.push_back(Widen(argument));
    process_ = testing_support::child_process::StartWithHandles(
        command, input.Get(), child_output.Get(), GetStdHandle(STD_ERROR_HANDLE));
    if (!process_) throw std::runtime_error("starting the tool failed");
  }

  // Reads the output until it holds the text; false when the output ends first.
  bool WaitFor(std::string_view text) {
    while (output_text_.find(text) == std::string::npos) {
      if (!ReadSome()) return false;
    }
    return true;
  }

  // The whole output, once the tool has ended.
  const std::string& ReadToTheEnd() {
    while (ReadSome()) {
    }
    return output_text_;
  }

  // Ends the process at once, as a kill does: nothing of it runs any more.
  void EndOutright() { TerminateProcess(process_.Get(), kEndedByTheTest); }

  DWORD ExitCode() {
    WaitForSingleObject(process_.Get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process_.Get(), &code);
    return code;
  }

 private:
  bool ReadSome() {
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(output_.Get(), buffer, sizeof buffer, &got, nullptr) || got == 0) return false;
    output_text_.append(buffer, got);
    return true;
  }

  UniqueKernelHandle process_;
  UniqueKernelHandle output_;
  std::string output_text_;
};

// A file too large to be written in one go, so that the tool is still writing it when it is
// ended: the run ends within the write.
std::string LargeTemplates(char fill) {
  std::string bytes(std::size_t{512} << 20, fill);
  for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = static_cast<char>(i >> 12);
  return bytes;
}

class EndedAndConcurrentRunsTest : public PrefixTreesTest {
 protected:
  // Ends a run right after it has said that it writes the templates file.
  static void EndWhileTheTemplatesFileIsWritten() {
    StartedTool tool({"--skip-custom-reporter", "--skip-user-reports"});
    ASSERT_TRUE(tool.WaitFor("Writing New VOXA templates...\r\n"));
    tool.EndOutright();
    // Ended, not finished: otherwise the test would show nothing.
    ASSERT_EQ(tool.ExitCode(), kEndedByTheTest);
  }
};

TEST_F(EndedAndConcurrentRunsTest, ARunEndedWhileItWritesANewTargetLeavesNothing) {
  LayOut({File(Old("VOXA\\Data\\Templates.xml"), LargeTemplates('n'))});
  EndWhileTheTemplatesFileIsWritten();
  // The folder the run made stays; no part of the file, under any name.
  EXPECT_EQ(Difference(Snapshot(kNewVendor), {Folder(New("VOXA\\Data"))}), "");
}

TEST_F(EndedAndConcurrentRunsTest, ARunEndedWhileItReplacesATargetLeavesTheOldBytes) {
  LayOut({File(Old("VOXA\\Data\\Templates.xml"), LargeTemplates('n')),
          File(New("VOXA\\Data\\Templates.xml"), "<templates version=\"5\"/>")});
  EndWhileTheTemplatesFileIsWritten();
  EXPECT_EQ(Difference(Snapshot(kNewVendor),
                       {File(New("VOXA\\Data\\Templates.xml"), "<templates version=\"5\"/>")}),
            "");
}

// Several runs started at once over the same targets each end as a run alone ends, and each
// target holds one run's whole copy.
TEST_F(EndedAndConcurrentRunsTest, RunsAtOnceOverTheSameTargetsEachSucceed) {
  Tree sources;
  Tree copies;
  Tree old_copies;
  std::string lines =
      "Checking for migration requirements...\r\n"
      "Old VOXA templates not found\r\n"
      "Old Custom Reporter templates not found\r\n"
      "Old Custom User Reports found. Migrating...\r\n";
  for (int i = 0; i < 300; ++i) {
    const std::string name = "Report " + std::to_string(1000 + i) + ".rpt";
    const std::string bytes = "report " + name + std::string(static_cast<std::size_t>(i) * 31, 'r');
    sources.push_back(File(Old("Reports\\Custom\\" + name), bytes));
    copies.push_back(File(New("Reports\\Custom\\" + name), bytes));
    old_copies.push_back(File(New("Reports\\Custom\\" + name), "version 5 " + name));
  }
  LayOut(sources);
  std::sort(copies.begin(), copies.end());

  for (const bool targets_there : {true, false}) {
    SCOPED_TRACE(targets_there ? "every target there already" : "no target there yet");
    Clear(kNewVendor);
    if (targets_there) LayOut(old_copies);
    std::vector<StartedTool> tools(3);
    std::vector<std::string> outputs(tools.size());
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < tools.size(); ++i) {
      readers.emplace_back([&, i] { outputs[i] = tools[i].ReadToTheEnd(); });
    }
    for (std::thread& reader : readers) reader.join();
    for (std::size_t i = 0; i < tools.size(); ++i) {
      EXPECT_EQ(tools[i].ExitCode(), 0u) << outputs[i];
      EXPECT_TRUE(
          outputs[i].ends_with("Custom User Reports migrated successfully\r\n"
                               "Migration succeeded\r\n"
                               "Custom User Reports Migration succeeded\r\n\r\n"))
          << outputs[i];
      // With every folder there, each run says exactly what a run alone says.
      if (targets_there) {
        EXPECT_TRUE(outputs[i].starts_with(lines)) << outputs[i];
        EXPECT_EQ(outputs[i].find("Failed"), std::string::npos) << outputs[i];
      }
    }
    EXPECT_EQ(Difference(Snapshot(kNewVendor), copies), "");
  }
}

}  // namespace
}  // namespace ostrelle::end_to_end

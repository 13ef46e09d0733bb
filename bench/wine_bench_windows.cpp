// Times the real Vellanto.Ostrelle.exe under Wine against Wine's own xcopy and a plain loop
// of CopyFileW, and measures the exe's peak memory. Not a test: it prints figures.
// bench/wine_bench.sh builds it, keeps one wineserver for the whole run and starts it:
//
//   wine_bench --tool EXE [--runs N] [--files N] [--many-files N] [--large-mib N]
//
// Each version 4 tree is laid out where the exe finds it in a 64-bit prefix, under the
// 32-bit program files folder. Three contenders, each a process of its own, then copy it to
// the same version 5 folder under the program files folder, taking turns at going first:
//   - the exe, without arguments;
//   - xcopy SOURCE TARGET /S /I /Y: every file of every folder below that holds one (/S),
//     the target taken as a folder (/I), existing files overwritten without asking (/Y). It
//     names each file it copies, as the exe reports each;
//   - this program again with --copy-loop SOURCE TARGET: FindFirstFileExW over each folder,
//     CreateDirectoryW for its target and CopyFileW(source, target, FALSE) for each file,
//     the floor of a copy through Win32.
// The trees: report files of 8 KiB, with the version 5 folder removed before each run (new
// targets); the same, with the version 5 folder filled before each run with files of the same
// names and other bytes (replaced targets); one templates file (new); and a larger folder of
// reports (new), run once each. Before the timed runs of a tree comes a round that is not
// counted and checks every copy byte for byte (the larger folder's one round is checked after
// it is timed). The sources are flushed to disk and read back once laid out, and each output
// is removed, untimed, before the next run, so that no run waits for the disk. Standard input
// is NUL; standard output and standard error go to a pipe that this program drains: writing
// its report is part of what the exe costs its user.
//
// The peak memory of a contender is the PeakWorkingSetSize of GetProcessMemoryInfo. For
// another process Wine reads it from the VmHWM line of /proc/PID/status of that process's
// Unix process (seen to agree with it to the KiB): the peak resident set, which holds the
// program's own memory and all of Wine's that the process touched, about 7 MiB for a program
// that does nothing. Wine answers only while the process lives, so it is read every 10 ms
// until the process ends; growth in its last 10 ms would go unseen.

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "bench/tree_files.h"
#include "platform/command_line.h"
#include "platform/known_folders.h"
#include "platform/unique_handle_windows.h"
#include "platform/utf16_windows.h"

namespace {

namespace fs = std::filesystem;
namespace bench = ostrelle::bench;
using bench::kKiB;
using bench::kMiB;
using ostrelle::platform::Narrow;
using ostrelle::platform::UniqueFindHandle;
using ostrelle::platform::UniqueKernelHandle;
using ostrelle::platform::Widen;

// Added to a report's seed for the bytes that a replaced target holds before a run.
constexpr std::uint64_t kOtherBytes = 1'000'000;

struct Options {
  int Runs = 5;
  std::size_t Files = 2000;
  std::size_t ManyFiles = 6000;
  std::size_t FileSize = 8 * kKiB;
  std::size_t LargeSize = 512 * kMiB;
  std::wstring Tool;
};

// Ends the benchmark; main removes what it has laid out.
[[noreturn]] void Die(const std::string& message) { throw std::runtime_error(message); }

[[noreturn]] void DieWithLastError(const std::string& what) {
  Die(what + " failed with error " + std::to_string(GetLastError()));
}

Options OptionsOf(const std::vector<std::string>& arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (i + 1 >= arguments.size()) Die("missing value after " + option);
    const std::string& value = arguments[++i];
    if (option == "--tool") {
      options.Tool = Widen(value);
    } else if (option == "--runs") {
      options.Runs = static_cast<int>(bench::NumberOf(value, option));
    } else if (option == "--files") {
      options.Files = bench::NumberOf(value, option);
    } else if (option == "--many-files") {
      options.ManyFiles = bench::NumberOf(value, option);
    } else if (option == "--large-mib") {
      options.LargeSize = bench::NumberOf(value, option) * kMiB;
    } else {
      Die("unknown option " + option);
    }
  }
  if (options.Tool.empty()) Die("no --tool given");
  return options;
}

// --- Where the exe looks ------------------------------------------------------------------

struct Places {
  // The vendors' folders hold all that the benchmark lays out, and are removed at the end.
  fs::path OldVendor;
  fs::path NewVendor;
  fs::path OldBase;
  fs::path NewBase;
};

fs::path FolderOf(const std::string& utf8, const char* what) {
  if (utf8.empty()) Die(std::string("no ") + what + " folder");
  return fs::path(Widen(utf8));
}

Places PlacesOf() {
  Places places;
  places.OldVendor = FolderOf(ostrelle::platform::ProgramFilesX86Folder(), "32-bit program files") /
                     L"Merrigal Software";
  places.NewVendor = FolderOf(ostrelle::platform::ProgramFilesFolder(), "program files") / L"KEVO";
  places.OldBase = places.OldVendor / L"Vellanto Suite";
  places.NewBase = places.NewVendor / L"Vellanto5";
  return places;
}

fs::path ReportsFolder(const fs::path& base) { return base / L"Reports" / L"Custom"; }

// --- Laying out the trees -----------------------------------------------------------------

void LayOutReports(const fs::path& folder, std::size_t count, std::size_t size,
                   std::uint64_t seed) {
  fs::create_directories(folder);
  for (std::size_t i = 0; i < count; ++i) {
    wchar_t name[32];
    std::swprintf(name, 32, L"report_%05zu.rpt", i);
    bench::WriteFile(folder / name, size, seed + i);
  }
}

// Natively the benchmark would sync; a Windows program flushes each file.
void FlushToDisk(const fs::path& root) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const UniqueKernelHandle file(CreateFileW(entry.path().c_str(), GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    if (!file || !FlushFileBuffers(file.Get())) DieWithLastError("flushing a source");
  }
}

// --- Running the contenders ---------------------------------------------------------------

struct Measurement {
  double Seconds = 0;
  std::size_t PeakBytes = 0;
  std::size_t OutputBytes = 0;
};

std::wstring Quoted(const fs::path& path) { return L"\"" + path.wstring() + L"\""; }

// Starts the command line with NUL as standard input and a pipe drained here as standard
// output and standard error, and times it until it has ended and its output is read.
Measurement RunChild(const std::string& who, std::wstring command_line) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) DieWithLastError("CreatePipe");
  const UniqueKernelHandle output(read_end);
  UniqueKernelHandle output_for_child(write_end);
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  UniqueKernelHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       &inherit, OPEN_EXISTING, 0, nullptr));
  if (!input) DieWithLastError("opening NUL");

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.Get();
  startup.hStdOutput = output_for_child.Get();
  startup.hStdError = output_for_child.Get();
  PROCESS_INFORMATION process{};
  const auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    DieWithLastError("starting " + who);
  }
  const UniqueKernelHandle child(process.hProcess);
  const UniqueKernelHandle thread(process.hThread);
  output_for_child.Reset();
  input.Reset();

  std::string text;
  std::thread drain([&] {
    char buffer[64 * kKiB];
    DWORD got = 0;
    while (ReadFile(output.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
      text.append(buffer, got);
    }
  });
  Measurement measurement;
  for (;;) {
    const DWORD waited = WaitForSingleObject(child.Get(), 10);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(child.Get(), &counters, sizeof counters)) {
      measurement.PeakBytes = std::max(measurement.PeakBytes, counters.PeakWorkingSetSize);
    }
    if (waited == WAIT_OBJECT_0) break;
    if (waited != WAIT_TIMEOUT) DieWithLastError("waiting for " + who);
  }
  drain.join();
  measurement.Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measurement.OutputBytes = text.size();

  DWORD code = 0;
  if (!GetExitCodeProcess(child.Get(), &code)) DieWithLastError("GetExitCodeProcess");
  if (code != 0) {
    const std::size_t shown = std::min<std::size_t>(text.size(), 2000);
    Die(who + " ended with " + std::to_string(code) + "; its output ended with:\n" +
        text.substr(text.size() - shown));
  }
  return measurement;
}

struct Contender {
  std::string Name;
  std::wstring CommandLine;
};

std::vector<Contender> ContendersOf(const Options& options, const Places& places) {
  wchar_t system[MAX_PATH];
  const UINT system_length = GetSystemDirectoryW(system, MAX_PATH);
  if (system_length == 0 || system_length >= MAX_PATH) DieWithLastError("GetSystemDirectoryW");
  wchar_t self[MAX_PATH];
  const DWORD self_length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (self_length == 0 || self_length >= MAX_PATH) DieWithLastError("GetModuleFileNameW");
  const std::wstring folders = Quoted(places.OldBase) + L" " + Quoted(places.NewBase);
  return {
      {"the exe", Quoted(options.Tool)},
      {"xcopy", Quoted(fs::path(system) / L"xcopy.exe") + L" " + folders + L" /S /I /Y"},
      {"the CopyFileW loop", Quoted(self) + L" --copy-loop " + folders},
  };
}

enum class Targets { New, Replaced };

struct Tree {
  std::string Name;
  std::function<void()> LayOut;
  Targets Kind;
  std::size_t LargestFile;
  // Runs that are timed; with a warm-up round before them, or else checked after the first.
  int Runs;
  bool WarmUp;
};

struct TreeResult {
  std::string Name;
  Targets Kind;
  std::size_t LargestFile;
  // Per contender, in the order of ContendersOf.
  std::vector<double> Seconds;
  std::vector<std::size_t> PeakBytes;
  std::vector<std::size_t> OutputBytes;
};

TreeResult Measure(const Tree& tree, const std::vector<Contender>& contenders, const Places& places,
                   const Options& options) {
  const std::size_t n = contenders.size();
  std::vector<std::vector<double>> times(n);
  TreeResult result{tree.Name, tree.Kind, tree.LargestFile, {}, {}, {}};
  result.PeakBytes.assign(n, 0);
  result.OutputBytes.assign(n, 0);
  const int rounds = tree.Runs + (tree.WarmUp ? 1 : 0);
  for (int round = 0; round < rounds; ++round) {
    const bool counted = !tree.WarmUp || round > 0;
    // Each round another contender goes first, so that none always meets what the same
    // other has just left.
    for (std::size_t turn = 0; turn < n; ++turn) {
      const std::size_t c = (static_cast<std::size_t>(round) + turn) % n;
      fs::remove_all(places.NewBase);
      if (tree.Kind == Targets::Replaced) {
        LayOutReports(ReportsFolder(places.NewBase), options.Files, options.FileSize, kOtherBytes);
      }
      const Measurement run = RunChild(contenders[c].Name, contenders[c].CommandLine);
      if (round == 0) bench::CheckCopied(places.OldBase, places.NewBase, contenders[c].Name);
      if (!counted) continue;
      times[c].push_back(run.Seconds);
      result.PeakBytes[c] = std::max(result.PeakBytes[c], run.PeakBytes);
      result.OutputBytes[c] = run.OutputBytes;
    }
  }
  fs::remove_all(places.NewBase);
  for (const std::vector<double>& contender_times : times) {
    result.Seconds.push_back(bench::Median(contender_times));
  }
  return result;
}

// --- The loop's side ----------------------------------------------------------------------

void CopyFolder(const std::wstring& from, const std::wstring& to) {
  if (!CreateDirectoryW(to.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    DieWithLastError("CreateDirectoryW " + Narrow(to));
  }
  WIN32_FIND_DATAW entry;
  const UniqueFindHandle find(FindFirstFileExW((from + L"\\*").c_str(), FindExInfoBasic, &entry,
                                               FindExSearchNameMatch, nullptr,
                                               FIND_FIRST_EX_LARGE_FETCH));
  if (!find) DieWithLastError("FindFirstFileExW " + Narrow(from));
  std::vector<std::wstring> folders;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      folders.push_back(name);
    } else if (!CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE)) {
      DieWithLastError("CopyFileW " + Narrow(name));
    }
  } while (FindNextFileW(find.Get(), &entry));
  if (GetLastError() != ERROR_NO_MORE_FILES) DieWithLastError("FindNextFileW " + Narrow(from));
  for (const std::wstring& folder : folders) CopyFolder(from + L"\\" + folder, to + L"\\" + folder);
}

// --- Figures ------------------------------------------------------------------------------

double MiB(std::size_t bytes) { return static_cast<double>(bytes) / kMiB; }

void Report(const std::vector<TreeResult>& results, const Options& options) {
  std::printf(
      "Vellanto.Ostrelle.exe under Wine against Wine's xcopy and a CopyFileW loop of the\n");
  std::printf("same folder, each a process of its own, under one wineserver; caches warm;\n");
  std::printf("median of %d run%s each (the larger folder: one run).\n\n", options.Runs,
              options.Runs == 1 ? "" : "s");
  std::printf("%-36s %10s %10s %10s %10s %9s\n", "tree", "exe", "xcopy", "CopyFileW", "exe/xcopy",
              "exe/loop");
  for (const TreeResult& r : results) {
    std::printf("%-36s %8.3f s %8.3f s %8.3f s %10.2f %9.2f\n", r.Name.c_str(), r.Seconds[0],
                r.Seconds[1], r.Seconds[2], r.Seconds[0] / r.Seconds[1],
                r.Seconds[0] / r.Seconds[2]);
  }
  std::printf("\n%-36s %10s %14s %11s %11s %11s %12s\n", "peak memory, output", "exe peak",
              "largest+16MiB", "xcopy peak", "loop peak", "exe output", "xcopy output");
  for (const TreeResult& r : results) {
    std::printf("%-36s %6.1f MiB %10.1f MiB %7.1f MiB %7.1f MiB %7.1f KiB %8.1f KiB\n",
                r.Name.c_str(), MiB(r.PeakBytes[0]), MiB(r.LargestFile + 16 * kMiB),
                MiB(r.PeakBytes[1]), MiB(r.PeakBytes[2]),
                static_cast<double>(r.OutputBytes[0]) / kKiB,
                static_cast<double>(r.OutputBytes[1]) / kKiB);
  }
  std::printf(
      "\nTargets: exe <= 1.0 x xcopy; exe <= 1.15 x the loop on new targets and the large\n");
  std::printf("file, 1.3 x on replaced targets; exe peak <= largest file + 16 MiB.\n");
  for (const TreeResult& r : results) {
    const double loop_limit = r.Kind == Targets::Replaced ? 1.3 : 1.15;
    const bool xcopy = r.Seconds[0] <= r.Seconds[1];
    const bool loop = r.Seconds[0] <= loop_limit * r.Seconds[2];
    const bool memory = r.PeakBytes[0] <= r.LargestFile + 16 * kMiB;
    std::printf("  %-36s xcopy %s, loop %s, memory %s\n", r.Name.c_str(), xcopy ? "met" : "MISSED",
                loop ? "met" : "MISSED", memory ? "met" : "MISSED");
  }
}

std::string Reports(std::size_t files, const Options& options) {
  return bench::Thousands(files) + " reports of " + std::to_string(options.FileSize / kKiB) +
         " KiB";
}

int Benchmark(const Options& options) {
  const Places places = PlacesOf();
  const std::vector<Contender> contenders = ContendersOf(options, places);
  // The prefix is the benchmark's own: what is there is left from a run that was stopped.
  const auto clear = [&] {
    fs::remove_all(places.OldVendor);
    fs::remove_all(places.NewVendor);
  };
  std::vector<TreeResult> results;
  try {
    clear();
    const auto reports = [&](std::size_t files) {
      return [&places, &options, files] {
        LayOutReports(ReportsFolder(places.OldBase), files, options.FileSize, 0);
      };
    };
    const auto templates = [&] {
      const fs::path folder = places.OldBase / L"VOXA" / L"Data";
      fs::create_directories(folder);
      bench::WriteFile(folder / L"Templates.xml", options.LargeSize, 7);
    };
    const std::vector<Tree> trees = {
        {Reports(options.Files, options) + ", new", reports(options.Files), Targets::New,
         options.FileSize, options.Runs, true},
        {Reports(options.Files, options) + ", replaced", reports(options.Files), Targets::Replaced,
         options.FileSize, options.Runs, true},
        {"one templates file of " + std::to_string(options.LargeSize / kMiB) + " MiB, new",
         templates, Targets::New, options.LargeSize, options.Runs, true},
        {Reports(options.ManyFiles, options) + ", new", reports(options.ManyFiles), Targets::New,
         options.FileSize, 1, false},
    };
    for (const Tree& tree : trees) {
      std::fprintf(stderr, "Laying out %s...\n", tree.Name.c_str());
      fs::remove_all(places.OldBase);
      tree.LayOut();
      fs::create_directories(places.NewVendor);
      FlushToDisk(places.OldBase);
      bench::ReadBack(places.OldBase);
      std::fprintf(stderr, "Running...\n");
      results.push_back(Measure(tree, contenders, places, options));
    }
    clear();
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(places.OldVendor, ignored);
    fs::remove_all(places.NewVendor, ignored);
    throw;
  }
  Report(results, options);
  return 0;
}

}  // namespace

int main() {
  try {
    const std::vector<std::string> arguments = ostrelle::platform::CommandLineArguments(0, nullptr);
    if (arguments.size() == 3 && arguments[0] == "--copy-loop") {
      CopyFolder(Widen(arguments[1]), Widen(arguments[2]));
      return 0;
    }
    return Benchmark(OptionsOf(arguments));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wine_bench: %s\n", error.what());
    return 2;
  }
}

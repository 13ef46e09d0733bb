// Times the migration engine natively against `cp -r` of the same tree, and measures the
// engine's peak memory. Not a test: it prints figures.
//
//   migration_bench [--runs N] [--folder DIR] [--files N] [--large-mib N]
//
// For each of two trees, (a) report files of 8 KiB in the custom user reports folder and (b)
// one large templates file, it lays out the version 4 tree once in a temporary folder, then
// runs alternately, several times each, in that folder:
//   - the engine in a child process of its own (this program again, with --engine-run), which
//     finds the version 4 tree at its relative locations (natively no program files folder is
//     known) and writes the version 5 tree beside it;
//   - cp -r of the same version 4 folder.
// Both find the sources in the page cache (the tree has just been written, synced and read
// back) and write into it; each output is removed, untimed, before the next run, so that it
// never reaches the disk and no run waits for the writeback of another. Runs follow each other
// without pauses: in a virtual machine that hands free memory back to its host, memory that
// lay unused for a few seconds costs a host page fault when it is touched again. The engine's
// standard output goes to /dev/null.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/figures.h"
#include "bench/tree_files.h"
#include "cli/exit_codes.h"
#include "engine/migration_helper.h"
#include "platform/console.h"
#include "platform/task.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::bench::CheckCopied;
using ostrelle::bench::kKiB;
using ostrelle::bench::kMiB;
using ostrelle::bench::Median;
using ostrelle::bench::NumberOf;
using ostrelle::bench::ReadBack;
using ostrelle::bench::Thousands;
using ostrelle::bench::WriteFile;

struct Options {
  int Runs = 11;
  std::optional<fs::path> Folder;
  std::size_t Files = 5000;
  std::size_t FileSize = 8 * kKiB;
  std::size_t LargeSize = 512 * kMiB;
};

// Ends the benchmark; main removes what it has laid out.
[[noreturn]] void Die(const std::string& message) { throw std::runtime_error(message); }

[[noreturn]] void DieWithErrno(const std::string& what) { Die(what + ": " + std::strerror(errno)); }

Options OptionsOf(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) Die("missing value after " + std::string(option));
    const std::string_view value = argv[++i];
    if (option == "--runs") {
      options.Runs = static_cast<int>(NumberOf(value, option));
    } else if (option == "--folder") {
      options.Folder = fs::path(value);
    } else if (option == "--files") {
      options.Files = NumberOf(value, option);
    } else if (option == "--large-mib") {
      options.LargeSize = NumberOf(value, option) * kMiB;
    } else {
      Die("unknown option " + std::string(option));
    }
  }
  return options;
}

// --- Laying out the trees -----------------------------------------------------------------

// The version 4 base folder, as the engine finds it relative to the current folder (its
// backslashes are separators on POSIX).
fs::path OldBase(const fs::path& root) { return root / "Merrigal Software" / "Vellanto Suite"; }

void LayOutReportFiles(const fs::path& root, const Options& options) {
  const fs::path folder = OldBase(root) / "Reports" / "Custom";
  fs::create_directories(folder);
  for (std::size_t i = 0; i < options.Files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "report_%05zu.rpt", i);
    WriteFile(folder / name, options.FileSize, i);
  }
}

void LayOutTemplatesFile(const fs::path& root, const Options& options) {
  const fs::path folder = OldBase(root) / "VOXA" / "Data";
  fs::create_directories(folder);
  WriteFile(folder / "Templates.xml", options.LargeSize, 7);
}

// --- Running the contenders ---------------------------------------------------------------

struct Measurement {
  double Seconds;
  long PeakKiB;
};

// Runs the program in the folder with standard output thrown away, and waits for it.
Measurement RunChild(const std::vector<std::string>& command, const fs::path& folder) {
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) DieWithErrno("fork");
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0 || ::chdir(folder.c_str()) != 0) _exit(126);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) DieWithErrno("wait4");
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Die(command[0] + " ended with status " + std::to_string(status));
  }
  return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

std::string ThisProgram() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) Die("cannot find this program: " + error.message());
  return self.string();
}

std::string CpProgram() {
  for (const char* candidate : {"/usr/bin/cp", "/bin/cp"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  Die("no cp found");
}

struct TreeResult {
  std::string Name;
  double EngineSeconds;
  double CopySeconds;
  long EnginePeakKiB;
  long CopyPeakKiB;
  std::size_t LargestFile;
};

// The tree's folder holds the version 4 base folder; both contenders run in it and write
// beside it, and their output is removed after each run, so that every run starts from the
// same folder.
TreeResult Measure(const std::string& name, const fs::path& tree, std::size_t largest_file,
                   const Options& options) {
  const std::string self = ThisProgram();
  const std::string cp = CpProgram();
  const fs::path engine_output = tree / "KEVO";
  const fs::path copy_output = tree / "copy";
  std::vector<double> engine_times;
  std::vector<double> copy_times;
  long engine_peak = 0;
  long copy_peak = 0;

  // Run 0 warms up both and checks their copies; it is not counted. The two take turns at
  // going first, so that neither always meets what the other has just left.
  for (int run = 0; run <= options.Runs; ++run) {
    const auto run_engine = [&] {
      const Measurement engine = RunChild({self, "--engine-run"}, tree);
      if (run == 0) CheckCopied(OldBase(tree), engine_output / "Vellanto5", "the engine");
      fs::remove_all(engine_output);
      return engine;
    };
    const auto run_copy = [&] {
      const Measurement copy = RunChild({cp, "-r", "Merrigal Software", "copy"}, tree);
      if (run == 0) CheckCopied(tree / "Merrigal Software", copy_output, "cp -r");
      fs::remove_all(copy_output);
      return copy;
    };
    Measurement engine{};
    Measurement copy{};
    if (run % 2 == 0) {
      engine = run_engine();
      copy = run_copy();
    } else {
      copy = run_copy();
      engine = run_engine();
    }
    if (run > 0) {
      engine_times.push_back(engine.Seconds);
      engine_peak = std::max(engine_peak, engine.PeakKiB);
      copy_times.push_back(copy.Seconds);
      copy_peak = std::max(copy_peak, copy.PeakKiB);
    }
  }
  return {name, Median(engine_times), Median(copy_times), engine_peak, copy_peak, largest_file};
}

// --- The engine's side --------------------------------------------------------------------

int EngineRun() {
  const ostrelle::engine::MigrationResult result =
      ostrelle::SyncWait(ostrelle::engine::MigrationHelper::MigrateAsync(false, false, false));
  ostrelle::platform::WriteLine(result.ToString());
  return ostrelle::cli::ExitCodeOf(result.Status);
}

void Report(const std::vector<TreeResult>& results, const Options& options) {
  std::printf("Engine (MigrateAsync, native, own process) against cp -r of the same tree;\n");
  std::printf("page cache warm for both; median of %d runs each.\n\n", options.Runs);
  std::printf("%-32s %12s %12s %7s %14s %14s %10s\n", "tree", "engine", "cp -r", "ratio",
              "engine peak", "largest+16MiB", "cp peak");
  for (const TreeResult& r : results) {
    const double ratio = r.EngineSeconds / r.CopySeconds;
    const double peak_mib = static_cast<double>(r.EnginePeakKiB) / 1024;
    const double limit_mib = static_cast<double>(r.LargestFile + 16 * kMiB) / kMiB;
    std::printf("%-32s %10.3f s %10.3f s %7.2f %10.1f MiB %10.1f MiB %6.1f MiB\n", r.Name.c_str(),
                r.EngineSeconds, r.CopySeconds, ratio, peak_mib, limit_mib,
                static_cast<double>(r.CopyPeakKiB) / 1024);
  }
  std::printf("\nTargets: ratio <= 1.15 and engine peak <= largest file + 16 MiB.\n");
  for (const TreeResult& r : results) {
    const bool fast = r.EngineSeconds <= 1.15 * r.CopySeconds;
    const bool small =
        static_cast<std::size_t>(r.EnginePeakKiB) * kKiB <= r.LargestFile + 16 * kMiB;
    std::printf("  %-32s time %s, memory %s\n", r.Name.c_str(), fast ? "met" : "MISSED",
                small ? "met" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--engine-run") return EngineRun();
  fs::path base;
  std::vector<TreeResult> results;
  Options options;
  try {
    options = OptionsOf(argc, argv);
    // A folder of its own inside the given one (or the system's temporary folder).
    std::string pattern =
        ((options.Folder ? *options.Folder : fs::temp_directory_path()) / "migration-bench-XXXXXX")
            .string();
    if (::mkdtemp(pattern.data()) == nullptr) DieWithErrno("mkdtemp");
    base = pattern;

    struct Tree {
      std::string Name;
      std::string Folder;
      std::function<void(const fs::path&, const Options&)> LayOut;
      std::size_t LargestFile;
    };
    const std::vector<Tree> trees = {
        {Thousands(options.Files) + " report files of " + std::to_string(options.FileSize / kKiB) +
             " KiB",
         "reports", LayOutReportFiles, options.FileSize},
        {"one templates file of " + std::to_string(options.LargeSize / kMiB) + " MiB", "templates",
         LayOutTemplatesFile, options.LargeSize},
    };
    for (const Tree& tree : trees) {
      const fs::path folder = base / tree.Folder;
      std::fprintf(stderr, "Laying out %s in %s...\n", tree.Name.c_str(), folder.c_str());
      tree.LayOut(folder, options);
      ::sync();
      ReadBack(folder);
      std::fprintf(stderr, "Running...\n");
      results.push_back(Measure(tree.Name, folder, tree.LargestFile, options));
      fs::remove_all(folder);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "migration_bench: %s\n", error.what());
    std::error_code ignored;
    if (!base.empty()) fs::remove_all(base, ignored);
    return 2;
  }
  fs::remove_all(base);
  Report(results, options);
  return 0;
}

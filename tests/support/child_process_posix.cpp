#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "tests/support/child_process.h"

extern char** environ;

namespace ostrelle::testing_support::child_process {

namespace {

// Sole owner of a descriptor, with -1 for none. Declaring the moves rules out copies, so two
// owners can't close the same number.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~Descriptor() { Reset(); }
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(errno));
}

struct Pipe {
  Descriptor Read;
  Descriptor Write;
  Pipe() {
    int fds[2];
    Check(pipe2(fds, O_CLOEXEC) == 0, "pipe2");
    Read.Reset(fds[0]);
    Write.Reset(fds[1]);
  }
};

}  // namespace

std::string ToolPath() { return OSTRELLE_TOOL_PATH; }

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildOptions& options) {
  Pipe input, output, error;
  Descriptor read_only_output, terminal, terminal_other_side;
  char read_only_name[] = "/tmp/ostrelle-output-XXXXXX";
  if (options.ReadOnlyOutput) {
    const int fd = mkstemp(read_only_name);
    Check(fd >= 0, "mkstemp");
    close(fd);
    read_only_output.Reset(open(read_only_name, O_RDONLY | O_CLOEXEC));
    unlink(read_only_name);
    Check(read_only_output.Get() >= 0, "open");
  }
  if (options.TerminalStream != Terminal::None) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.TerminalColumns);
    size.ws_row = 24;
    int master = -1;
    int slave = -1;
    Check(openpty(&master, &slave, nullptr, nullptr, &size) == 0, "openpty");
    terminal_other_side.Reset(master);
    terminal.Reset(slave);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
  }

  const int child_input =
      options.TerminalStream == Terminal::OnStandardInput ? terminal.Get() : input.Read.Get();
  const int child_output = options.ReadOnlyOutput ? read_only_output.Get() : output.Write.Get();
  const int child_error =
      options.TerminalStream == Terminal::OnStandardError ? terminal.Get() : error.Write.Get();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, child_input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, child_output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, child_error, STDERR_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("posix_spawn failed: " + std::to_string(spawned));

  input.Read.Reset();
  output.Write.Reset();
  error.Write.Reset();
  terminal.Reset();

  // A reader that has gone away must not end the test.
  signal(SIGPIPE, SIG_IGN);
  const int typed_into = options.TerminalStream == Terminal::OnStandardInput
                             ? terminal_other_side.Get()
                             : input.Write.Get();
  std::string_view pending = options.Input;
  while (!pending.empty()) {
    const ssize_t written = write(typed_into, pending.data(), pending.size());
    if (written <= 0) break;
    pending.remove_prefix(static_cast<std::size_t>(written));
  }
  if (!options.InterruptAfter) input.Write.Reset();

  ChildResult result;
  bool interrupted = false;
  std::vector<pollfd> streams = {{output.Read.Get(), POLLIN, 0}, {error.Read.Get(), POLLIN, 0}};
  while (streams[0].fd >= 0 || streams[1].fd >= 0) {
    Check(poll(streams.data(), streams.size(), -1) >= 0 || errno == EINTR, "poll");
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        streams[i].fd = -1;
        continue;
      }
      (i == 0 ? result.Output : result.Error).append(buffer, static_cast<std::size_t>(got));
    }
    if (options.InterruptAfter && !interrupted &&
        result.Output.find(*options.InterruptAfter) != std::string::npos) {
      result.InterruptDelivered = kill(pid, SIGINT) == 0;
      interrupted = true;
      // Should the signal not end it, the end of input does.
      input.Write.Reset();
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    result.EndedBySignal = true;
    result.ExitCode = 128 + WTERMSIG(status);
  } else {
    result.ExitCode = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace ostrelle::testing_support::child_process

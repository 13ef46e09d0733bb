#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/file_test_support.h"

namespace ostrelle::testing_support {

bool ExclusiveHold::Supported() { return false; }
ExclusiveHold::ExclusiveHold(const std::filesystem::path&) : handle_(-1) {
  throw std::logic_error("files cannot be held exclusively here");
}
ExclusiveHold::~ExclusiveHold() = default;

void MarkHiddenAndSystem(const std::filesystem::path&) {}

void GiveDistinctAttributes(const std::filesystem::path& file) {
  if (::chmod(file.c_str(), 0604) != 0) throw std::runtime_error("chmod failed");
}

bool HasDistinctAttributes(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && (info.st_mode & 07777) == 0604;
}

bool FileSizeLimit::Supported() { return true; }

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previous_soft_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  previous_handler_ = reinterpret_cast<std::intptr_t>(::signal(SIGXFSZ, SIG_IGN));
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = previous_soft_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, reinterpret_cast<sighandler_t>(previous_handler_));
}

std::optional<std::string> RunWithoutPrivileges(const std::function<std::string()>& function) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(pipe_ends[0]);
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      std::_Exit(2);
    }
    std::string text;
    try {
      text = function();
    } catch (const std::exception& e) {
      text = std::string("unexpected error: ") + e.what();
    }
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      const ssize_t written = ::write(pipe_ends[1], data, left);
      if (written <= 0) std::_Exit(3);
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    std::_Exit(0);
  }
  ::close(pipe_ends[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the unprivileged child failed");
  }
  return text;
}

}  // namespace ostrelle::testing_support

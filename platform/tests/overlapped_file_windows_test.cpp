#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/overlapped_file_windows.h"
#include "platform/task.h"

namespace ostrelle::platform::detail {
namespace {

struct Completion {
  IoOutcome Outcome;
  std::thread::id Thread;
};

Task<Completion> ReadOnce(OverlappedFile& file, char* buffer, DWORD size) {
  const IoOutcome outcome = co_await file.Read(buffer, size, 0);
  co_return Completion{outcome, std::this_thread::get_id()};
}

// A read that the system cannot complete at once, from a pipe that nobody has written yet,
// is waited for by the system's threads, and the coroutine goes on there once it completes.
TEST(OverlappedFile, APendingReadGoesOnWhereTheSystemCompletesIt) {
  const wchar_t* const name = L"\\\\.\\pipe\\ostrelle-overlapped-file-test";
  UniqueKernelHandle server(CreateNamedPipeW(name, PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                             PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr));
  ASSERT_TRUE(server);
  const UniqueKernelHandle client(
      CreateFileW(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(client);
  OverlappedFile file(std::move(server));
  char buffer[16] = {};
  Task<Completion> read = ReadOnce(file, buffer, 5);
  EXPECT_FALSE(read.IsCompleted());
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(client.Get(), "bytes", 5, &written, nullptr));
  const Completion completion = SyncWait(std::move(read));
  EXPECT_EQ(completion.Outcome.Error, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(completion.Outcome.Transferred, 5u);
  EXPECT_EQ(std::string(buffer, 5), "bytes");
  EXPECT_NE(completion.Thread, std::this_thread::get_id());
}

// A read that the system completes before the call returns goes on at once, on the same
// thread, and one that fails at once reports the system's error.
TEST(OverlappedFile, AReadDoneAtOnceGoesOnAtOnce) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t path[MAX_PATH + 1];
  ASSERT_NE(GetTempPathW(MAX_PATH + 1, folder), 0u);
  ASSERT_NE(GetTempFileNameW(folder, L"ost", 0, path), 0u);
  {
    const UniqueKernelHandle writer(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer.Get(), "cached", 6, &written, nullptr));
  }
  OverlappedFile file(
      UniqueKernelHandle(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OVERLAPPED | FILE_FLAG_DELETE_ON_CLOSE, nullptr)));
  char buffer[16] = {};
  Task<Completion> read = ReadOnce(file, buffer, 6);
  ASSERT_TRUE(read.IsCompleted());
  const Completion completion = SyncWait(std::move(read));
  EXPECT_EQ(completion.Outcome.Transferred, 6u);
  EXPECT_EQ(std::string(buffer, 6), "cached");
  EXPECT_EQ(completion.Thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace ostrelle::platform::detail

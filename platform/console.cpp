#include "platform/console.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/console_detail.h"

namespace ostrelle::platform {

namespace {
void WriteWithLineEnd(int stream, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text);
  line.append("\r\n");
  detail::WriteStream(stream, line);
}
}  // namespace

void WriteLine(std::string_view text) { WriteWithLineEnd(1, text); }
void Write(std::string_view text) { detail::WriteStream(1, text); }
void WriteErrorLine(std::string_view text) { WriteWithLineEnd(2, text); }

void PauseAfterInterrupt() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

}  // namespace ostrelle::platform

#pragma once

#include <string_view>

// How the console's writers reach the streams. Not for callers outside platform/.
namespace ostrelle::platform::detail {

// The bytes as they go to standard output (1) or standard error (2): into the output capture
// while one is alive, else to the stream itself.
void WriteStream(int stream, std::string_view bytes);

// The stream itself; each half of the console implements it.
void WriteStandardStream(int stream, std::string_view bytes);

}  // namespace ostrelle::platform::detail

#include <windows.h>

#include "cli/entry.h"

int main(int argc, char** argv) {
  // A tool run from scripts must end with its exit code, never wait on a dialog: no
  // critical-error or crash boxes from the system.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  return ostrelle::cli::RunEntry(argc, argv);
}

/*
 * Passes the arguments to RunEntry and returns its exit code.
 */
#include "cli/entry.h"

int main(int argc, char** argv) { return ostrelle::cli::RunEntry(argc, argv); }

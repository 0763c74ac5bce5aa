// kivrano-cli's entry point.

#include <iostream>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "shapes/dtpShapeClasses.h"

// Drops argv[0] so that args begin with the command word, and registers the shape classes before
// RunCli, which needs them.
int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  kivrano::RegisterStandardShapeClasses();
  return kivrano::cli::RunCli(args, std::cout, std::cerr);
}

#pragma once
// The external command (opcode 79, the word ">"): starts another program, a script or a
// document and waits for it while the user interface stays alive.
//
// The command text names the program; the parameter text becomes its arguments, split at
// blanks (double quotes group), and is never read by a shell, so nothing in it can add a
// command. A ".BAT" or ".SH" file runs under /bin/sh with the arguments after it; a file
// that is no program is opened with the desktop's opener. A bare name (no folder) is the
// file of that name beside the program, else a program along the PATH; the current folder
// is never searched.
#include <string>
#include <vector>

namespace kv {

// The command split from its parameters: a command with a blank is split at the first blank,
// or after the closing quote of a quoted one (unless that ends it), and what follows goes in
// front of the parameter text, joined by a blank when that is not empty.
void SplitExternalCommand(std::string& command, std::string& parameters);

// The argument vector that starts the command (argv[0] a Linux path, the rest path texts and
// arguments); empty when nothing can run it.
std::vector<std::string> ExternalCommandArgv(const std::string& command,
                                             const std::string& parameters);

void QelOpExecCommand();

}  // namespace kv

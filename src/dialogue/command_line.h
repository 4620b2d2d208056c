// The program's arguments. None starts the dialogue; --help and --version
// print and end; anything else is a usage error.
#pragma once

namespace chiasm {

// Answers arguments other than none: writes the help, the version or the
// usage line, and returns the exit status (0, 1 when standard output
// refused the text, 2 for a usage error). Needs argc >= 2.
int answer_command_line(int argc, const char* const argv[]);

}  // namespace chiasm

/*
 * Answers the arguments of a run that does not start the dialogue. A single recognised option
 * selects a fixed text, which print sends to standard output and turns into the exit status.
 * Everything else falls through to the usage line on standard error and status 2.
 */
#include "dialogue/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "console/descriptor_output.h"

namespace chiasm {
namespace {

constexpr std::string_view usage_line = "Usage: chiasm [--help | --version]\n";

constexpr std::string_view help_text =
    "Usage: chiasm [--help | --version]\n"
    "Calculates the chance likelihood of a chiasm. With no arguments it asks\n"
    "for the chiastic and nonchiastic elements of a passage and how often each\n"
    "occurs, then gives the reordering likelihood L and, when asked, the\n"
    "chiastic likelihood P. See chiasm(1) for the answers it takes.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

constexpr std::string_view version_text = "chiasm " CHIASM_VERSION "\n";

int print(std::string_view text) {
    const int error = write_piece(STDOUT_FILENO, text);
    if (error == 0) {
        return 0;
    }
    // The error value is put into words for standard error; the result of that second write is
    // ignored, as the status is 1 either way.
    const std::string report =
        std::string("chiasm: cannot write to standard output: ") + std::strerror(error) + "\n";
    write_piece(STDERR_FILENO, report);
    return 1;
}

}  // namespace

int answer_command_line(int argc, const char* const argv[]) {
    // argc counts the program name, so 2 means one argument; "--help --version" makes it 3 and
    // gets the usage line.
    if (argc == 2) {
        const std::string_view argument = argv[1];
        if (argument == "--help") {
            return print(help_text);
        }
        if (argument == "--version") {
            return print(version_text);
        }
    }
    write_piece(STDERR_FILENO, usage_line);
    return 2;
}

}  // namespace chiasm

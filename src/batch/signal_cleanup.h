// The files the program is writing and must not leave behind: removed when
// SIGINT, SIGTERM or SIGHUP ends the program, or a closed pipe does, before
// it dies of that signal as the shell expects.
#pragma once

#include <csignal>
#include <cstddef>
#include <string_view>

namespace chiasm::batch {

// Files kept for removal at once; a run writes one or two.
inline constexpr std::size_t most_kept_files = 8;

// Keeps `path` to be removed should a signal end the program, and installs
// the handlers of SIGINT, SIGTERM and SIGHUP at the first call (a signal
// the program was started with ignored stays ignored). Returns the slot to
// forget it by, or -1 when `most_kept_files` are kept already or the path
// is longer than a path may be.
int keep_for_removal(std::string_view path);

// While alive, the calling thread holds SIGINT, SIGTERM and SIGHUP back, so
// that a file is kept for removal before one of them can end the program.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_{};
};

// The file of `slot` is gone or in its place: a signal leaves it alone.
void forget_kept(int slot);

// Removes every kept file and ends the program as `signal`'s default action
// ends it. Async-signal-safe: the handlers end the program through it.
[[noreturn]] void die_of(int signal);

// A refused write to standard output: where its pipe has no reader left
// (EPIPE), the program ends quietly, of SIGPIPE, as a program that had not
// ignored it would; any other error returns to be reported.
void end_if_closed_pipe(int error);

}  // namespace chiasm::batch

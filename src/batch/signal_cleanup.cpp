// The kept paths live in static storage, each behind an atomic state, so
// that a handler on any thread reads only whole paths and calls nothing but
// unlink, sigaction, raise, pthread_sigmask and _exit.
#include "batch/signal_cleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

namespace chiasm::batch {

namespace {

// A slot's path is written only while its keeper holds it `filling`, and
// read only while a handler holds it `removing`: never both at once.
enum SlotState : int { free_slot, filling, kept, removing };

struct KeptFile {
    std::atomic<int> state{free_slot};
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "a handler may read the state");

KeptFile kept_files[most_kept_files];
std::atomic<bool> handlers_installed{false};

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void on_ending_signal(int signal) { die_of(signal); }

void install_handlers() {
    if (handlers_installed.exchange(true)) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    // One cleanup at a time: the others wait until it has raised its signal.
    for (const int signal : ending_signals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : ending_signals) {
        struct sigaction before {};
        // A background job of a shell without job control starts with
        // SIGINT ignored, and a run under nohup with SIGHUP ignored: they
        // keep it so.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : ending_signals) {
        sigaddset(&ending, signal);
    }
    pthread_sigmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

int keep_for_removal(std::string_view path) {
    if (path.empty() || path.size() >= PATH_MAX) {
        return -1;
    }
    install_handlers();
    for (std::size_t slot = 0; slot < most_kept_files; ++slot) {
        KeptFile& file = kept_files[slot];
        int expected = free_slot;
        if (file.state.compare_exchange_strong(expected, filling)) {
            std::memcpy(file.path, path.data(), path.size());
            file.path[path.size()] = '\0';
            file.state.store(kept, std::memory_order_release);
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void forget_kept(int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < most_kept_files) {
        // Left to a handler that is removing it: the program is ending.
        int expected = kept;
        kept_files[slot].state.compare_exchange_strong(expected, free_slot);
    }
}

void die_of(int signal) {
    const int saved = errno;
    for (KeptFile& file : kept_files) {
        int expected = kept;
        if (file.state.compare_exchange_strong(expected, removing)) {
            ::unlink(file.path);
        }
    }
    errno = saved;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    // Inside a handler the signal is blocked: it ends the program as soon
    // as it is let through.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // Not reached; the status a shell gives a program its signal ended.
    ::_exit(128 + signal);
}

void end_if_closed_pipe(int error) {
    if (error == EPIPE) {
        die_of(SIGPIPE);
    }
}

}  // namespace chiasm::batch

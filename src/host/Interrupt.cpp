#include "host/Interrupt.hpp"

#include <csignal>

namespace steppe::host {

namespace {

volatile std::sig_atomic_t noted_signal = 0;

extern "C" void note_signal(int signal) { noted_signal = signal; }

void catch_signal(int signal) {
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read waiting for the console's next key returns
    sigaction(signal, &action, nullptr);
}

}  // namespace

void catch_interrupts(bool terminate_too) {
    catch_signal(SIGINT);
    if (terminate_too) catch_signal(SIGTERM);
}

int interrupt_signal() { return noted_signal; }

int take_interrupt() {
    const int signal = noted_signal;
    noted_signal = 0;
    return signal;
}

}  // namespace steppe::host

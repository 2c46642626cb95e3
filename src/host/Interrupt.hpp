// Interrupt: what Ctrl-C (SIGINT) and SIGTERM do to a running host.
//
// - The handlers only note the signal (catch_interrupts); the host looks at it at safe points:
//   Host::step_frames before each frame, so a running `wait` or `frames` ends early at a frame
//   boundary, and the callers between commands.
// - `run`, and a console reading a pipe, end at the next safe point as a normal end does (the
//   store saved) and exit 128 + the signal: 130 for SIGINT, 143 for SIGTERM.
// - The interactive console: Ctrl-C stops the running command, or clears the line being typed;
//   a second Ctrl-C at an empty prompt ends the console with the save written, as Ctrl-D and
//   `quit` do (see Console.hpp).
// - The handlers are installed without SA_RESTART, so a blocking read of the console returns.
#pragma once

namespace steppe::host {

// From now on SIGINT (and SIGTERM when `terminate_too`) are noted, not fatal.
void catch_interrupts(bool terminate_too);
// The signal noted and not yet taken; 0 when none.
int interrupt_signal();
// Returns the noted signal (0: none) and forgets it.
int take_interrupt();
// The exit status of a run that `signal` ended: 128 + signal.
inline int interrupted_status(int signal) { return 128 + signal; }

}  // namespace steppe::host

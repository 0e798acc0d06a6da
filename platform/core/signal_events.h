// Signals as events on the main thread: read from a descriptor, never acted on in a handler.
#pragma once
#include <signal.h>

// The signals that have arrived, as a display thread answers them. An interface, so that a
// front end loaded as a module (the window) reaches the program's own SignalEvents.
class SignalQueue {
 public:
  // The next signal that arrived, 0 when none is waiting. Never blocks.
  virtual int take() = 0;
  // Ends the process as `signal` would have with its default action (after the caller has
  // put its house in order): for SIGQUIT a core dump. A SAVE's temporary file goes first.
  [[noreturn]] virtual void die(int signal) = 0;

 protected:
  ~SignalQueue() = default;  // never deleted through this side
};

// Blocks the signals a front end answers (those of kSignalAnswers, signal_policy.h)
// in the calling thread, and so in every thread it starts afterwards, and reports
// them through a descriptor. Build it in main before any thread starts; the display thread
// polls fd() and acts on take(). SIGPIPE and SIGXFSZ are ignored: a write to a closed pipe, or
// past the limit on the size of files (ulimit -f), then fails (EPIPE, EFBIG) where it is made,
// and is reported there as any failed write is.
// All of it lasts until the process ends. A signal that arrives after the last take() (one of a burst
// of SIGTERMs while the process ends) stays pending and goes with the process, where lifting the
// mask would let it end the process by its default action (status 128 + signal); and the exit's
// flush of the output may still meet a reader that has gone.
class SignalEvents final : public SignalQueue {
 public:
  // Throws std::system_error when the system refuses the signalfd (the signals stay as they were).
  SignalEvents();
  ~SignalEvents();  // closes the descriptor; the signals stay blocked and ignored
  SignalEvents(const SignalEvents&) = delete;
  SignalEvents& operator=(const SignalEvents&) = delete;

  int fd() const { return fd_; }
  int take() override;
  [[noreturn]] void die(int signal) override;

 private:
  sigset_t set_{};
  int fd_ = -1;
};

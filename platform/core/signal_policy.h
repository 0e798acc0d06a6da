// What each signal asks of the session: one answer, whichever front end carries it out.
#pragma once
#include <signal.h>

// Each front end acts on the answer in its own way (the terminal gives itself back before a
// quit, the stream writes its rows); which signal means what is decided here only.
enum class SignalAnswer {
  kNone,       // not a signal the session answers
  kClose,      // as a closed window: the program ends at its next event check or wait, status 0
  kBreak,      // Ctrl+C for a running program
  kQuit,       // give back what the front end took, then end as the signal asks (a core dump)
  kResized,    // the terminal's size changed: measure it again and draw it all
  kContinued,  // the process was stopped and continued: take the terminal again, draw it all
};

inline constexpr struct {
  int signal;
  SignalAnswer answer;
} kSignalAnswers[] = {
    {SIGTERM, SignalAnswer::kClose},    {SIGHUP, SignalAnswer::kClose},      // a hang-up is a close
    {SIGINT, SignalAnswer::kBreak},     {SIGQUIT, SignalAnswer::kQuit},
    {SIGWINCH, SignalAnswer::kResized}, {SIGCONT, SignalAnswer::kContinued},
};

constexpr SignalAnswer answer_to_signal(int signal) {
  for (const auto& row : kSignalAnswers) {
    if (row.signal == signal) return row.answer;
  }
  return SignalAnswer::kNone;
}

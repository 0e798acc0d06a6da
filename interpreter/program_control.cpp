// Program control: RUN, GOTO, GOSUB, RETURN, CLEAR, NEW, END and BYE.
#include "interpreter/interpreter.h"

void Interpreter::ClearVariables() {
  for (int cell = kVariableA; cell < kVariableA + kVariables; ++cell) s.int_cells[cell] = 0;
}

// Looks for the line of that number: from slot 27 for a jump back or to the same line, else
// from the current slot on; every slot up to the last is read. Found: the scan stands after
// the line's number. Else the statement ends with "Line not found".
void Interpreter::FindLine(int16_t line_number) {
  if (line_number <= s.cur_line_number) s.cur_slot = kFirstProgramSlot;
  for (;; s.cur_slot += 1) {
    if (s.cur_slot == kSlotCount) Abandon("Line not found");
    s.cur_pos = 1;
    ReadNumber();
    if (s.number_value == line_number) break;
  }
  s.cur_line_number = line_number;
}

Continuation Interpreter::ExecGoto() {
  FindLine(Evaluate());
  return Continuation::ExecStatement;
}

Continuation Interpreter::ExecGosub() {
  const int16_t line_number = Evaluate();
  s.int_cells[s.gosub_top] = static_cast<int16_t>(s.cur_slot + 1);  // a 31st: kSubscriptOutOfRange
  FindLine(line_number);
  s.gosub_top += 1;
  return Continuation::ExecStatement;
}

Continuation Interpreter::ExecReturn() {
  if (s.gosub_top == kGosubBase) return Fail("RETURN without GOSUB");
  s.gosub_top -= 1;
  s.cur_slot = s.int_cells[s.gosub_top];
  return Continuation::RunSlot;
}

Continuation Interpreter::ExecRun() {
  ClearVariables();
  s.cur_slot = kFirstProgramSlot;
  s.gosub_top = kGosubBase;
  s.for_top = 0;
  return Continuation::RunSlot;
}

Continuation Interpreter::ExecClear() {
  ClearVariables();
  return Continuation::NextStatement;
}

Continuation Interpreter::ExecNew() {
  for (int slot = kFirstProgramSlot; slot <= kLastProgramSlot; ++slot) s.program_lines.Write(slot).clear();
  ClearVariables();
  s.gosub_top = kGosubBase;
  s.for_top = 0;
  if (s.cur_line_number != 0) return Continuation::MainLoop;
  return Continuation::NextStatement;  // the rest of a typed line still runs
}

Continuation Interpreter::ExecEnd() { return Continuation::MainLoop; }

Continuation Interpreter::Bye() {
  EndLine();
  PrintItem("Thanks for using Kelo BASIC.");
  EndLine();
  host.end_program();
}

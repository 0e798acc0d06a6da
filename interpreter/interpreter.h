// The interpreter: its state as one record, the doors through which a statement fails, and the
// class whose routines work on the state.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interpreter/characters.h"
#include "interpreter/checked_array.h"
#include "interpreter/keywords.h"
#include "interpreter/lexicon.h"
#include "interpreter/limits.h"
#include "interpreter/program_lines.h"
#include "interpreter/statement_memo.h"
#include "platform/core/host.h"

// The interpreter's state, which every routine reaches as the member `s`. Numbers are 16-bit
// signed where the type says no more, flags 0 (off) or -1 (on), texts bytes in code page 437.
//
// What lives here and what in the class. A value lives here when more than one routine reads
// or writes it: a statement leaves it for a later one, the scan carries it from routine to
// routine, the plain reading and the memo's share it, or the error handler reads it after the
// statement has been abandoned. A value that one routine alone uses is that routine's local,
// and one that a routine only hands down to a step it calls is that step's argument. The class
// holds what is no part of the dialect's state: the host, the memo (it remembers what a reading
// found, and never decides otherwise than the plain reading would), and buffers kept only for
// their room, whose contents mean nothing from one use to the next.
struct InterpreterState {
  // --- Set once by start-up, constant from then on.
  double video_segment = 0;  // the text screen's segment for VPEEK and VPOKE, as 16 bits (&HB800: -18432)
  char quote_char = 0;       // the quotation mark, around string literals
  char break_char = 0;       // the key that breaks a program: Ctrl+C

  // --- The program and its stacks: kept across errors; RUN, NEW and CLEAR reset parts of them.
  ProgramLines program_lines;                  // slot 26: the typed line; 27 to 325: the program, as typed
  CheckedArray<int16_t, kIntCells> int_cells;  // 27..52: A to Z; 53..82: the value stack; 83..112: GOSUB returns
  CheckedVector<int16_t> byte_memory;          // PEEK, POKE and @(): kMemoryCells cells, created by start-up
  CheckedArray<CheckedArray<int16_t, kForFrames + 1>, kForRows> for_stack;  // FOR frames 1..30, by ForRow
  int16_t for_top = 0;    // FOR frames in use; 0: none
  int16_t gosub_top = 0;  // the next free cell of the GOSUB returns; kGosubBase: none pending
  int16_t trace_on = 0;   // TRACE: a stored line's statements show its number

  // --- The prompt and the line running.
  std::string typed_line;       // the line last read at the prompt, or the start-up command
  std::string error_text;       // the message the prompt shows next; empty: none
  int16_t cur_line_number = 0;  // the number of the stored line running; 0 for a typed line

  // --- The scan: where the reading stands, and what it read last.
  int16_t cur_slot = 0;       // the program_lines slot being read
  int32_t cur_pos = 0;        // 1-based position in it; 32 bits: loaded lines may be far longer than 32767
  int16_t number_value = 0;   // the number last read, or the value of the expression last evaluated
  int cur_char = kEndOfLine;  // the character at cur_pos, lower-cased; kEndOfLine past the line's end
  Word word;                  // the word last read, in lower case
  int16_t var_index = 0;      // the cell of the variable last named; kArrayMarker for "@"
  // While set, the scan reads this text instead of the line: INPUT's answer, or the index or
  // the value of an @() assignment (TextInPlace puts it there and takes it away).
  std::optional<std::string_view> text_in_place;

  // --- The translation: the line with its function names turned into token runs, read in the
  // line's place from the statement's first evaluation until the next statement begins.
  int16_t translated_flag = 0;  // -1 while a translation is pending
  int16_t translated_slot = 0;  // the slot it was made of; the slot's own text stays as typed
  std::string translated_text;  // the translated text

  // --- One evaluation.
  int16_t value_sp = 0;  // the cell of the value stack's top in int_cells
  int paren_depth = 0;   // parentheses open; more than kMaxParenDepth is kSubscriptOutOfRange

  // --- One statement's own, kept for the steps it calls and for the error handler.
  std::string number_format;  // PRINT's field for the numbers that follow; empty: the plain form
  std::string file_name;      // the FILES pattern or the SAVE or LOAD file; kFileNotFound's message names it
};
static_assert(decltype(InterpreterState::for_stack)::size() == kForRows);

// What a statement handler names as the next step; one trampoline loop carries it out. StartUp
// is the trampoline's first step, so that start-up's errors are handled where every other is.
enum class Continuation { StartUp, NextStatement, ExecStatement, RunSlot, MainLoop, Bye };

// How a statement ends with an error: one door for each kind, and one place that catches them
// all, the trampoline, which goes on at the prompt (MainLoop shows error_text first). Only
// start-up holds back an error of its own, the font's, to report it once the screen is ready.
// - Fail(message): a handler finds its statement wrong where it can name the next step: it
//   sets the message and returns MainLoop.
// - Abandon(message): a step that can name none (a scanner verb, the evaluator, FindLine) ends
//   the statement at once: it sets the message, replacing any, and throws StatementAbandoned.
// - SetErrorIfNone(message): the scanner and the evaluator keep the first message and read on;
//   the statement ends at the next AbandonOnError.
// - HostError{code} (host_error.h): a failed host operation, or an index outside one of the
//   state's arrays; RuntimeErrorHandler reports it.
// What the verbs check (Expect, ExpectWord, ReadTargetVariable, Evaluate), a handler checks
// through them, so that the same check leaves by the same door wherever it is made.

// Thrown by Abandon and AbandonOnError: the message is in error_text already.
struct StatementAbandoned {};

// The 20 rows of the help screen, in code page 437.
const std::array<std::string, 20>& help_lines();

class Interpreter {
 public:
  // With reference_paths set the interpreter reads every statement the plain way only; the
  // differential tests compare it with the memo's reading.
  explicit Interpreter(Host& host, bool reference_paths = false);
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Sets the two window settings; the host calls it before it opens its window.
  static void WindowSettings(Host& host);
  // Start-up, then the prompt loop for the rest of the process. Leaves only by HostShutdown.
  void InterpreterMain();

  const InterpreterState& state() const { return s; }

 private:
  // Start-up and the prompt loop (startup.cpp, prompt_loop.cpp).
  Continuation StartUp();
  void Trampoline(Continuation next);
  Continuation Carry(Continuation next);
  Continuation MainLoop();
  Continuation ExecuteTyped();
  Continuation ExecLine();
  Continuation ExecStatement();
  void PrintTraceMark();
  Continuation Break();
  Continuation ReadStatement();
  Continuation NextStatement();
  Continuation RunSlot();
  Continuation RuntimeErrorHandler(uint32_t code);
  void ReportHostError(uint32_t code);
  Continuation Dispatch(Keyword keyword);
  Continuation Fail(const char* message);
  void PrintItem(std::string_view text);
  void EndLine();

  // The scanner (scanner.cpp), and its verbs that abandon a statement on a failure.
  std::string_view CurrentLine() const;
  void FetchChar();
  void SkipSpaces();
  void ReadWord();
  void ReadVariableWord();
  void VariableIndex();
  void ReadNumber();
  void ReadNumberDigits(bool hexadecimal, DigitRun begun);
  void SetErrorIfNone(const char* message);
  [[noreturn]] void Abandon(const char* message);
  void AbandonOnError();
  void Expect(char c, const char* message);
  void ExpectWord(std::string_view expected, const char* message);
  int16_t ReadTargetVariable();
  void SkipRestOfLine();

  // The program store (program_store.cpp).
  Continuation StoreLine();

  // Expressions (evaluator.cpp, factors.cpp, function_tokens.cpp).
  void EvalExpression();
  int16_t Evaluate();
  void EvalRelational();
  void EvalAdditive();
  void EvalMultiplicative();
  void EvalFactor();
  void EvalHexConstant();
  void PushValue(int16_t value);
  void CombineTop(int op);
  void DropTop();
  void TranslateFunctions();
  void ApplyFunctionToken();
  int16_t RandomBelow(int16_t x);
  int16_t ScreenByte(int16_t x);
  void UndoTranslation();

  // Statements, and the steps that the memo's reading of them shares.
  Continuation ExecPrint();
  void PrintStringLiteral();
  void PrintNumber();
  Continuation ExecInput();
  Continuation ExecOutchar();
  Continuation ExecIf();
  Continuation ExecFor();
  void PushFor(int16_t variable, int16_t limit, int16_t step);
  Continuation ExecNext();
  Continuation StepLoop(int16_t variable);
  Continuation ExecTrace();
  Continuation ExecStop();
  Continuation ExecRem();
  Continuation ExecRandom();
  Continuation ExecClear();
  Continuation ExecRun();
  Continuation ExecGoto();
  Continuation ExecGosub();
  void FindLine(int16_t line_number);
  Continuation ExecReturn();
  Continuation ExecNew();
  Continuation ExecEnd();
  Continuation Bye();
  Continuation ExecLet();
  Continuation ExecArrayAssignment();
  void StoreArrayCell(int16_t index, int16_t value);
  Continuation ExecPoke();
  void StorePoke(bool screen, int16_t address, int16_t value);
  Continuation ExecList();
  void ListPause();
  Continuation ExecSave();
  Continuation ExecLoad();
  Continuation ExecFiles();
  void ReadProgramFileName();
  Continuation ExecHelp();
  void ClearVariables();

  // The memo's side (memo_runner.cpp): each takes the common case, and hands everything else
  // to the plain reading (ReadNumber, ReadStatement) having changed nothing.
  void NumberFromMemo();
  Continuation StatementFromMemo();
  bool JumpFromMemo(JumpSite& site, int16_t target);
  bool FindJumpTarget(JumpSite& site, int16_t target, int from);
  const SlotMemo& NumberedSlot(int slot);

  Host& host;
  const bool reference_paths;
  InterpreterState s;
  StatementMemo memo;
  // Buffers kept for their room, so that the statements that use them allocate nothing.
  std::string literal_buffer;    // PRINT's string literal
  std::string print_buffer;      // PRINT's number field
  std::string translate_buffer;  // a translation being made
};

// The scanner's text: the translation of the current line while one is pending, a text put in
// its place, or the line as typed.
inline std::string_view Interpreter::CurrentLine() const {
  if (s.translated_flag != 0 && s.translated_slot == s.cur_slot) return s.translated_text;
  if (s.text_in_place) return *s.text_in_place;
  return s.program_lines[s.cur_slot];
}

// Every statement begins here: the line it reads is the line as typed.
inline void Interpreter::UndoTranslation() { s.translated_flag = 0; }

inline void Interpreter::FetchChar() {
  // 32 bits wrap a position below 1 past any end.
  s.cur_char = CharAt(CurrentLine(), static_cast<uint32_t>(s.cur_pos - 1));
}

// Sections: work area and words / statements / expression check / errors and fix-up / running.
#include "report/FR_Intrp.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Strings.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Every byte up to 32 is a blank, including the '\r' that Compile adds at each line end, so line
// ends separate words.
bool IsBlank(char c) { return uint8_t(c) <= 32; }

// A jump target in two bytes, low byte first; for example, 300 (0x012C) becomes the bytes 0x2C and
// 0x01.
AnsiString TargetBytes(int32_t target) {
  return AnsiString{char(target & 0xFF), char((target >> 8) & 0xFF)};
}

// Reads the target stored in bytes 1 and 2; a line shorter than three characters yields 0xFFFF.
int32_t LineTarget(const AnsiString& line) {
  if (line.size() < 3) return 0xFFFF;
  return int32_t(uint8_t(line[1])) | (int32_t(uint8_t(line[2])) << 8);
}

// Compiles one source; lives for one CompileScript call.
class TfrScriptCompiler {
 public:
  // Walks buf_ by recursive descent, appending one compiled line per statement. Jump lines are
  // written with two placeholder bytes that SetTarget or FixUp fills in later.
  TfrScriptCompiler(const TfrParser& parser, std::vector<AnsiString> lines, TStrings* compiled, TStrings* errors)
      : parser_(parser), lines_(std::move(lines)), compiled_(compiled), errors_(errors) {}
  void Compile();

 private:
  // ==================================================================== work area and words ====
  char At(int32_t p) const { return p >= 1 && p <= int32_t(buf_.size()) ? buf_[size_t(p - 1)] : '\0'; }
  // Positions into buf_ are 1-based; At returns '\0' outside 1..Length, which stops every scanning
  // loop.
  int32_t Length() const { return int32_t(buf_.size()); }
  // Inclusive 1-based range; an empty result when to precedes from.
  AnsiString Text(int32_t from, int32_t to) const {
    return to < from ? AnsiString() : buf_.substr(size_t(from - 1), size_t(to - from + 1));
  }
  void SkipBlanks() {
    while (cur_ <= Length() && IsBlank(At(cur_))) ++cur_;
  }
  void CutComment(int32_t at);
  AnsiString NextWord();

  // ============================================================================ statements ====
  void Statement();
  void Block();
  void If();
  void Repeat();
  void While();
  void For();
  void Goto();
  bool Label();
  void Assignment();
  // Returns the index of the new line, which jump lines keep so their target can be patched later.
  int32_t AddLine(const AnsiString& line) {
    compiled_->Add(line);
    return compiled_->Count() - 1;
  }
  void SetTarget(int32_t line, int32_t target);

  // ===================================================================== expression check ====
  void Expression();
  void Simple();
  void Term();
  void Factor();
  void Chain(void (TfrScriptCompiler::*operand)(), const char* symbols, std::initializer_list<const char*> words);
  bool Variable();
  bool Constant();
  bool Call();
  bool Enter(int32_t at);

  // ======================================================================= errors, fix-up ====
  void Error(const AnsiString& message, int32_t at);
  void FixUp();

  const TfrParser& parser_;
  std::vector<AnsiString> lines_;
  TStrings* compiled_;
  TStrings* errors_;
  AnsiString buf_;
  // Current 1-based position in buf_; parsing steps often save it and restore it to look ahead.
  int32_t cur_ = 1;
  // Start of the word NextWord returned last; callers add an operator's length to it to consume
  // only that operator.
  int32_t wordStart_ = 1;
  // Set by any failed step and cleared at the start of each Statement; callers return as soon as
  // it is set.
  bool error_ = false;
  int32_t nesting_ = 0;
  // Comments removed from buf_, so Error can map a position back onto the source text.
  std::vector<std::pair<int32_t, int32_t>> comments_;  // start, length
  // Label text including its colon, with the index of the compiled line it marks.
  std::vector<std::pair<AnsiString, int32_t>> labels_;
  // Indexes of goto lines still holding label digits, resolved by FixUp.
  std::vector<int32_t> gotos_;
};

}  // namespace

// ==================================================================== work area and words ====

void TfrScriptCompiler::Compile() {
  // Tabs become spaces and each line gets a '\r', so a source of n lines counts each line's length
  // plus one.
  for (AnsiString line : lines_) {
    for (char& c : line)
      if (c == '\t') c = ' ';
    buf_ += line + '\r';
  }
  // Checked after the line ends are added; a script that is too long compiles nothing.
  if (Length() > TfrInterpretator::MaxSourceSize) {
    Error("Script is longer than 32000 bytes", TfrInterpretator::MaxSourceSize + 1);
    return;
  }
  // An empty source compiles to no lines, but FixUp still runs.
  if (!buf_.empty()) Statement();
  FixUp();
}

// Removes the comment from buf_ itself, including its closing '}' or, for a '//' comment, the
// line's '\r'. An unclosed comment removes everything to the end.
void TfrScriptCompiler::CutComment(int32_t at) {
  int32_t end = at;
  if (At(at) == '{') {
    while (end <= Length() && At(end) != '}') ++end;
  } else {
    while (end <= Length() && At(end) != '\r') ++end;
  }
  if (end > Length()) end = Length();
  comments_.emplace_back(at, end - at + 1);
  buf_.erase(size_t(at - 1), size_t(end - at + 1));
}

// A word is a whole run of non-blank characters in upper case, so "x:=1;" comes back as one word;
// callers therefore test only its beginning and move cur_ by hand. At the end of the text the word
// is " ", never an empty string.
AnsiString TfrScriptCompiler::NextWord() {
  for (;;) {
    SkipBlanks();
    wordStart_ = cur_;
    if (cur_ > Length()) return " ";
    const bool quoted = At(cur_) == '\'';
    bool cut = false;
    while (cur_ <= Length() && !IsBlank(At(cur_))) {
      // Inside a word that starts with a quote, braces and slashes are text, not comments.
      if (!quoted && (At(cur_) == '{' || (At(cur_) == '/' && At(cur_ + 1) == '/'))) {
        CutComment(cur_);
        cut = true;
        break;
      }
      ++cur_;
    }
    if (!cut) return UpperCase(Text(wordStart_, cur_ - 1));
    // Once a comment has been cut out, the word is read again from the same start.
    cur_ = wordStart_;
  }
}

// ============================================================================ statements ====

bool TfrScriptCompiler::Enter(int32_t at) {
  // Every statement and every expression is refused once nesting_ reaches MaxNesting, so deeply
  // nested sources stop with an error rather than going deeper.
  if (nesting_ < TfrInterpretator::MaxNesting) return true;
  Error("Script is nested too deeply", at);
  return false;
}

void TfrScriptCompiler::Statement() {
  error_ = false;
  const int32_t start = cur_;
  if (!Enter(start)) return;
  TfrNestingLevel level(nesting_);
  const AnsiString word = NextWord();
  if (word == "BEGIN") {
    Block();
  } else if (word == "IF") {
    If();
  } else if (word == "REPEAT") {
    Repeat();
  } else if (word == "WHILE") {
    While();
  } else if (word == "FOR") {
    For();
  } else if (word == "GOTO") {
    Goto();
  } else if (word == "END" || word == "END;" || word == "UNTIL") {
    cur_ = start;
  } else {
    cur_ = start;
    // A number followed by ':' is a label, followed by the statement it marks.
    if (Label()) return;
    cur_ = start;
    const bool variable = Variable();
    if (error_) return;
    cur_ = start;
    // A statement that begins with a variable is compiled as an assignment; anything else is
    // checked as an expression and stored as source text.
    if (variable) {
      Assignment();
      return;
    }
    Expression();
    AddLine(frline::Expression + Trim(Text(start, cur_ - 1)));
  }
}

void TfrScriptCompiler::Block() {
  for (;;) {
    Statement();
    if (error_) return;
    const int32_t at = cur_;
    const AnsiString word = NextWord();
    // Only the ';' is consumed, even when the word runs on past it.
    if (word[0] == ';') {
      cur_ = wordStart_ + 1;
    } else if (word == "END") {
      return;
    } else if (word == "END;") {
      // Consumes "END" but leaves its ';' for the enclosing block.
      cur_ = wordStart_ + 3;
      return;
    } else {
      Error("Need \";\" or \"end\" here", at);
      return;
    }
  }
}

void TfrScriptCompiler::If() {
  const int32_t condition = cur_;
  Expression();
  if (error_) return;
  // The two spaces are placeholders for the target, filled in once the end of the branch is known.
  const int32_t jump = AddLine(AnsiString(1, frline::JumpIfFalse) + "  " + Text(condition, cur_ - 1));
  int32_t at = cur_;
  if (NextWord() != "THEN") {
    Error("Need \"then\" here", at);
    return;
  }
  Statement();
  if (error_) return;
  at = cur_;
  if (NextWord() != "ELSE") {
    cur_ = at;
    // With no ELSE, the false jump lands on the line right after the THEN branch.
    SetTarget(jump, compiled_->Count());
    return;
  }
  // With ELSE the layout is: 0 JumpIfFalse, 1 THEN branch, 2 Jump, 3 ELSE branch. The false jump
  // is patched to 3 and the skip jump to 4.
  const int32_t skip = AddLine(AnsiString(1, frline::Jump) + "  ");
  SetTarget(jump, compiled_->Count());
  Statement();
  SetTarget(skip, compiled_->Count());
}

void TfrScriptCompiler::Repeat() {
  const int32_t loop = compiled_->Count();
  for (;;) {
    Statement();
    if (error_) return;
    const int32_t at = cur_;
    const AnsiString word = NextWord();
    if (word == "UNTIL") {
      const int32_t condition = cur_;
      Expression();
      // The target is known already, so the line jumps straight back to the first body line while
      // the condition is false.
      AddLine(AnsiString(1, frline::JumpIfFalse) + TargetBytes(loop) + Text(condition, cur_ - 1));
      return;
    }
    if (word[0] != ';') {
      Error("Need \";\" or \"until\" here", at);
      return;
    }
    cur_ = wordStart_ + 1;
  }
}

void TfrScriptCompiler::While() {
  // The loop goes back to the test line itself, and the test's false jump is patched to the line
  // after the closing Jump.
  const int32_t head = compiled_->Count();
  const int32_t condition = cur_;
  Expression();
  if (error_) return;
  const int32_t jump = AddLine(AnsiString(1, frline::JumpIfFalse) + "  " + Text(condition, cur_ - 1));
  const int32_t at = cur_;
  if (NextWord() != "DO") {
    Error("Need \"do\" here", at);
    return;
  }
  Statement();
  AddLine(AnsiString(1, frline::Jump) + TargetBytes(head));
  SetTarget(jump, compiled_->Count());
}

void TfrScriptCompiler::For() {
  const int32_t part = cur_;
  Assignment();
  if (error_) return;
  const AnsiString assignment = Trim(Text(part, cur_ - 1));
  // The loop variable is the text before ":=" of the start assignment.
  const AnsiString variable = assignment.substr(0, assignment.find(":="));
  int32_t at = cur_;
  if (NextWord() != "TO") {
    Error("Need \"to\" here", at);
    return;
  }
  const int32_t limit = cur_;
  Expression();
  if (error_) return;
  // Layout: the start assignment, then at head the test variable <= limit, the body, an increment
  // written as an assignment line, and a Jump back to head. The test exits to the line after that
  // Jump.
  const int32_t head = compiled_->Count();
  const int32_t jump =
      AddLine(AnsiString(1, frline::JumpIfFalse) + "  " + variable + "<=" + Text(limit, cur_ - 1));
  at = cur_;
  if (NextWord() != "DO") {
    Error("Need \"do\" here", at);
    return;
  }
  Statement();
  if (error_) return;
  AddLine(variable + " " + variable + "+1");
  AddLine(AnsiString(1, frline::Jump) + TargetBytes(head));
  SetTarget(jump, compiled_->Count());
}

void TfrScriptCompiler::Goto() {
  SkipBlanks();
  // Only a digit label is accepted; the Jump line keeps the digits until FixUp swaps them for a
  // target.
  const int32_t start = cur_;
  while (IsDigit(At(cur_))) ++cur_;
  if (cur_ == start) {
    Error("\"goto\" label must be a number", start);
    return;
  }
  gotos_.push_back(AddLine(AnsiString(1, frline::Jump) + Text(start, cur_ - 1)));
}

bool TfrScriptCompiler::Label() {
  SkipBlanks();
  const int32_t start = cur_;
  while (IsDigit(At(cur_))) ++cur_;
  if (cur_ == start || At(cur_) != ':') return false;
  // The colon is kept in the label text, which is what FixUp matches against.
  const AnsiString label = Text(start, cur_);
  ++cur_;
  bool known = false;
  // A repeated label keeps the first line it marked.
  for (const auto& entry : labels_) known = known || entry.first == label;
  if (!known) {
    if (int32_t(labels_.size()) == TfrInterpretator::MaxLabels) {
      Error("More than 101 labels", start);
      return true;
    }
    labels_.emplace_back(label, compiled_->Count());
  }
  Statement();
  return true;
}

void TfrScriptCompiler::Assignment() {
  SkipBlanks();
  const int32_t start = cur_;
  if (!Variable()) {
    error_ = true;
    return;
  }
  if (error_) return;
  const AnsiString variable = Trim(Text(start, cur_ - 1));
  const int32_t at = cur_;
  const AnsiString word = NextWord();
  // A variable with nothing assigned becomes a call with the argument 0, so a bare "exit" compiles
  // to "exit(0)", which RunScript treats as the end of the run.
  if (word[0] == ';' || word == "END" || word == "END;" || word == "ELSE" || word == " ") {
    cur_ = at;
    AddLine(frline::Expression + variable + "(0)");
    return;
  }
  // Only the two characters of ":=" are consumed; the value starts right after them.
  if (word.compare(0, 2, ":=") != 0) {
    Error("Need \":=\" here", at);
    return;
  }
  cur_ = wordStart_ + 2;
  const int32_t value = cur_;
  Expression();
  const AnsiString valueText = Text(value, cur_ - 1);
  // "a[i] := v" becomes the expression SETARRAY(a, i, v); a plain variable becomes the line "name
  // value".
  const size_t open = variable.find('[');
  if (open == AnsiString::npos) {
    AddLine(variable + " " + valueText);
    return;
  }
  const size_t close = variable.rfind(']');
  const AnsiString index = close > open ? variable.substr(open + 1, close - open - 1) : variable.substr(open + 1);
  AddLine(frline::Expression + AnsiString("SETARRAY(") + variable.substr(0, open) + ", " + index + ", " +
          valueText + ")");
}

void TfrScriptCompiler::SetTarget(int32_t line, int32_t target) {
  AnsiString text = compiled_->Strings(line);
  // Overwrites the two target bytes after the kind character.
  text.replace(1, 2, TargetBytes(target));
  compiled_->Put(line, text);
}

// ===================================================================== expression check ====

void TfrScriptCompiler::Expression() {
  if (!Enter(cur_)) return;
  TfrNestingLevel level(nesting_);
  Simple();
  if (error_) return;
  const int32_t at = cur_;
  const AnsiString word = NextWord();
  // Two-character operators are tested first so that "<=" is not read as '<'. A word that starts
  // with no relational operator is given back.
  const AnsiString two = word.substr(0, 2);
  if (two == ">=" || two == "<=" || two == "<>") {
    cur_ = wordStart_ + 2;
  } else if (word[0] == '<' || word[0] == '=' || word[0] == '>') {
    cur_ = wordStart_ + 1;
  } else {
    cur_ = at;
    return;
  }
  Simple();
}

// One level of operands joined by operators that begin the next word: one-character ones, or
// the words given.
void TfrScriptCompiler::Chain(void (TfrScriptCompiler::*operand)(), const char* symbols,
                              std::initializer_list<const char*> words) {
  for (;;) {
    (this->*operand)();
    if (error_) return;
    const int32_t at = cur_;
    const AnsiString word = NextWord();
    // A one-character symbol consumes one character. A word operator matches as a prefix of the
    // word, and a later match replaces an earlier one.
    int32_t length = word[0] != '\0' && std::strchr(symbols, word[0]) ? 1 : 0;
    for (const char* w : words)
      if (word.compare(0, std::strlen(w), w) == 0) length = int32_t(std::strlen(w));
    if (length == 0) {
      cur_ = at;
      return;
    }
    cur_ = wordStart_ + length;
  }
}

void TfrScriptCompiler::Simple() { Chain(&TfrScriptCompiler::Term, "+-", {"OR"}); }

void TfrScriptCompiler::Term() { Chain(&TfrScriptCompiler::Factor, "*/", {"AND", "MOD"}); }

void TfrScriptCompiler::Factor() {
  const AnsiString word = NextWord();
  const int32_t start = wordStart_;
  // The end of the text where an operand is expected sets the flag without adding a message.
  if (word == " ") {
    error_ = true;
  } else if (word[0] == '(') {
    cur_ = start + 1;
    Expression();
    if (error_) return;
    SkipBlanks();
    if (At(cur_) == ')')
      ++cur_;
    else
      Error("Need \")\" here", cur_);
  } else if (word[0] == '[') {
    // A bracketed term is skipped up to its matching ']' without being checked; brackets inside
    // single- or double-quoted text are ignored.
    int32_t depth = 0;
    bool inSingle = false, inDouble = false;
    for (cur_ = start; cur_ <= Length(); ++cur_) {
      const char c = At(cur_);
      if (c == '"' && !inSingle) {
        inDouble = !inDouble;
      } else if (c == '\'' && !inDouble) {
        inSingle = !inSingle;
      } else if (!inSingle && !inDouble) {
        if (c == '[') ++depth;
        if (c == ']' && --depth == 0) break;
      }
    }
    SkipBlanks();
    if (At(cur_) == ']')
      ++cur_;
    else
      Error("Need \"]\" here", cur_);
  } else if (word[0] == '+' || word[0] == '-') {
    // A sign or NOT takes a whole expression after it, not just one factor.
    cur_ = start + 1;
    Expression();
  } else if (word == "NOT") {
    Expression();
  } else {
    cur_ = start;
    // If no variable, constant or call matches, the flag is set without adding a message, unless
    // one of them has already reported an error.
    if (Variable() || Constant() || Call()) return;
    if (!error_) {
      cur_ = start;
      error_ = true;
    }
  }
}

bool TfrScriptCompiler::Variable() {
  SkipBlanks();
  const int32_t start = cur_;
  if (!IsLetter(At(cur_))) return false;
  while (IsLetter(At(cur_)) || IsDigit(At(cur_)) || At(cur_) == '_' || At(cur_) == '.') ++cur_;
  // A name followed by '(' is left for Call.
  if (At(cur_) == '(') {
    cur_ = start;
    return false;
  }
  // An index in brackets is a full expression; the result is true even if the index fails, so
  // callers must check error_.
  if (At(cur_) == '[') {
    ++cur_;
    Expression();
    if (error_) return true;
    SkipBlanks();
    if (At(cur_) == ']')
      ++cur_;
    else
      Error("Need \"]\" here", cur_);
  }
  return true;
}

bool TfrScriptCompiler::Constant() {
  const int32_t start = cur_;
  // An integer, or digits with one decimal point and an optional fraction, such as "3." or "3.25".
  if (IsDigit(At(cur_))) {
    while (IsDigit(At(cur_))) ++cur_;
    if (At(cur_) == '.') {
      ++cur_;
      while (IsDigit(At(cur_))) ++cur_;
    }
    return true;
  }
  if (At(cur_) != '\'') return false;
  // A quoted string in which a doubled quote stands for one quote, as in 'it''s'; an unclosed
  // string restores the position and is no constant.
  for (++cur_; cur_ <= Length(); ++cur_) {
    if (At(cur_) != '\'') continue;
    if (At(cur_ + 1) != '\'') {
      ++cur_;
      return true;
    }
    ++cur_;
  }
  cur_ = start;
  return false;
}

bool TfrScriptCompiler::Call() {
  if (!IsLetter(At(cur_))) return false;
  while (IsLetter(At(cur_)) || IsDigit(At(cur_)) || At(cur_) == '_' || At(cur_) == '.') ++cur_;
  // A bare name also counts as a call; arguments are full expressions separated by commas, and
  // "f()" is accepted.
  if (At(cur_) != '(') return true;
  ++cur_;
  SkipBlanks();
  if (At(cur_) == ')') {
    ++cur_;
    return true;
  }
  for (;;) {
    Expression();
    if (error_) return true;
    SkipBlanks();
    if (At(cur_) == ')') {
      ++cur_;
      return true;
    }
    if (At(cur_) != ',') {
      Error("Need \",\" or \")\" here", cur_);
      return true;
    }
    ++cur_;
  }
}

// ======================================================================= errors, fix-up ====

void TfrScriptCompiler::Error(const AnsiString& message, int32_t at) {
  // Sets the flag and reports the position in the source as the user wrote it, then moves back to
  // at.
  error_ = true;
  int32_t p = at;
  while (p <= Length() && IsBlank(At(p))) ++p;
  // Adds back the length of each removed comment that started at or before the position.
  for (const auto& [start, length] : comments_)
    if (start <= p) p += length;
  int32_t line = 1, before = 0, column = 0;
  for (const AnsiString& text : lines_) {
    const int32_t size = int32_t(text.size()) + 1;
    if (p <= before + size) {
      column = p - before;
      break;
    }
    before += size;
    ++line;
  }
  errors_->Add("Line " + IntToStr(line) + "/" + IntToStr(column) + ": " + message);
  cur_ = at;
}

void TfrScriptCompiler::FixUp() {
  for (int32_t i : gotos_) {
    AnsiString line = compiled_->Strings(i);
    // The Jump line holds the label digits after its kind character; adding ':' gives the form in
    // which labels are stored.
    const AnsiString label = line.substr(1) + ":";
    int32_t target = 0xFFFF;  // an undefined label ends the run
    for (const auto& [text, index] : labels_)
      if (text == label) {
        target = index;
        break;
      }
    compiled_->Put(i, AnsiString(1, frline::Jump) + TargetBytes(target));
  }
  // A line cut short by a compiler error may hold an unclosed call, which does not convert: it
  // keeps an empty expression so that compiling never fails on top of its messages.
  auto convert = [this](const AnsiString& text) {
    try {
      return parser_.ToPostfix(text);
    } catch (const EParserError&) {
      return AnsiString();
    }
  };
  // Turns the expression part of each line into the parser's postfix form: JumpIfFalse lines keep
  // their kind and two target bytes, assignment lines keep "name ", and Jump lines and lines
  // without a space stay as they are.
  for (int32_t i = 0; i < compiled_->Count(); ++i) {
    const AnsiString line = compiled_->Strings(i);
    if (line.empty()) continue;
    switch (line[0]) {
      case frline::Jump:
        break;
      case frline::JumpIfFalse:
        compiled_->Put(i, line.substr(0, 3) + convert(line.size() > 3 ? line.substr(3) : AnsiString()));
        break;
      case frline::Expression:
        compiled_->Put(i, line.substr(0, 1) + convert(line.substr(1)));
        break;
      default: {
        const size_t name = line.find(' ');
        if (name == AnsiString::npos) break;
        compiled_->Put(i, line.substr(0, name + 1) + convert(line.substr(name + 1)));
      }
    }
  }
}

// ================================================================================= running ====

TfrInterpretator::TfrInterpretator() {
  // Variable reads and function calls met during evaluation go to this object's handlers.
  parser_.OnValueRequest = TGetPValueEvent(this, &TfrInterpretator::ReadVariable);
  parser_.OnFunctionCall = TFunctionEvent(this, &TfrInterpretator::CallFunction);
}

// These hooks do nothing here, so a read leaves its value unchanged and an assignment is dropped.
void TfrInterpretator::ReadVariable(const AnsiString&, Variant&) {}
void TfrInterpretator::AssignVariable(const AnsiString&, const Variant&) {}
void TfrInterpretator::CallFunction(const AnsiString&, const Variant&, const Variant&, const Variant&, Variant&) {}

// Both output lists are emptied first. Errors never throw; each one adds a "Line l/c: message"
// entry, and compiled may still hold lines.
void TfrInterpretator::CompileScript(TStrings* source, TStrings* compiled, TStrings* errors) {
  std::vector<AnsiString> lines;
  for (int32_t i = 0; i < source->Count(); ++i) lines.push_back(source->Strings(i));
  compiled->Clear();
  errors->Clear();
  TfrScriptCompiler(parser_, std::move(lines), compiled, errors).Compile();
}

void TfrInterpretator::RunScript(TStrings* compiled) {
  int32_t i = 0, steps = 0;
  uint64_t lastCheck = GetTickCount64();
  // The mask gives a modulo only while LinesPerClockRead is a power of two; the clock is read once
  // per that many lines.
  while (i < compiled->Count()) {
    // By lines, and by time for lines that each take long.
    if ((++steps & (LinesPerClockRead - 1)) == 0) {
      const uint64_t now = GetTickCount64();
      if (steps >= StepsPerStopCheck || now - lastCheck >= StopCheckMs) {
        steps = 0;
        lastCheck = now;
        if (StopRequested()) return;
      }
    }
    const AnsiString line = compiled->Strings(i);
    if (line.empty()) {
      ++i;
      continue;
    }
    switch (line[0]) {
      case frline::JumpIfFalse:
        // Jumps when the condition evaluates equal to 0, and otherwise falls through to the next
        // line.
        i = parser_.EvalPostfix(line.size() > 3 ? line.substr(3) : AnsiString()) == Variant(0) ? LineTarget(line) : i + 1;
        break;
      case frline::Jump:
        // A target of 0xFFFF, as from an undefined label or a short line, ends the loop whenever
        // the script has fewer lines than that.
        i = LineTarget(line);
        break;
      case frline::Expression:
        // The expression line whose text reads EXIT(0), in any letter case, ends the run at once.
        if (UpperCase(line.substr(1)) == "EXIT(0)") return;
        parser_.EvalPostfix(line.substr(1));
        ++i;
        break;
      default: {
        const size_t name = line.find(' ');
        // The name runs up to the first space; a line without a space is evaluated with an empty
        // expression.
        AssignVariable(line.substr(0, name), parser_.EvalPostfix(name == AnsiString::npos ? AnsiString() : line.substr(name + 1)));
        ++i;
      }
    }
  }
}

// Passes the expression part of each compiled line to the splitter, cut exactly as RunScript cuts
// it; Jump lines carry no expression.
void TfrInterpretator::CollectFunctionCalls(TStrings* compiled, TStrings* matchFuncs, TfrVariables* variables,
                                            TStrings* result) {
  TfrFunctionSplitter splitter(matchFuncs, result, variables);
  for (int32_t i = 0; i < compiled->Count(); ++i) {
    const AnsiString line = compiled->Strings(i);
    if (line.empty()) continue;
    if (line[0] == frline::JumpIfFalse) {
      splitter.Split(line.size() > 3 ? line.substr(3) : AnsiString());
    } else if (line[0] == frline::Expression) {
      splitter.Split(line.substr(1));
    } else if (line[0] != frline::Jump) {
      const size_t name = line.find(' ');
      if (name != AnsiString::npos) splitter.Split(line.substr(name + 1));
    }
  }
}

// Sections: token readers / infix to postfix / evaluation / named values / function splitter.
#include "report/FR_Pars.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"

namespace {

char CharAt(const AnsiString& s, int32_t position) {
  return position >= 1 && position <= int32_t(s.size()) ? s[size_t(position - 1)] : '\0';
}

AnsiString Slice(const AnsiString& s, int32_t from, int32_t to) {  // 1-based, inclusive
  if (from < 1) from = 1;
  if (to > int32_t(s.size())) to = int32_t(s.size());
  return to < from ? AnsiString() : s.substr(size_t(from - 1), size_t(to - from + 1));
}

bool EndsIdentifier(char c) {
  switch (c) {
    case '\r':
    case ' ':
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '[':
      return true;
    default:
      return false;
  }
}

// Raises the parser error when evaluations or splits nest past the limit.
class NestingGuard : public TfrNestingLevel {
 public:
  explicit NestingGuard(int32_t& depth) : TfrNestingLevel(Checked(depth)) {}

 private:
  static int32_t& Checked(int32_t& depth) {
    if (depth >= TfrParser::MaxNesting) throw EParserError("Expression nested too deeply");
    return depth;
  }
};

}  // namespace

// ============================================================================ token readers ====

AnsiString ReadIdentifier(const AnsiString& text, int32_t& position) {
  const int32_t n = int32_t(text.size());
  if (position < 1) position = 1;
  while (position <= n && uint8_t(text[size_t(position - 1)]) <= 32) ++position;
  const int32_t start = position;
  int32_t quotes = 0;
  for (; position <= n; ++position) {
    const char c = text[size_t(position - 1)];
    if (c == '"')
      ++quotes;
    else if (EndsIdentifier(c) && quotes % 2 == 0)
      break;
  }
  return Slice(text, start, position - 1);
}

AnsiString ReadQuoted(const AnsiString& text, int32_t& position) {
  const int32_t n = int32_t(text.size());
  const int32_t start = position;
  ++position;
  while (position <= n) {
    if (text[size_t(position - 1)] != '\'') {
      ++position;
    } else if (CharAt(text, position + 1) == '\'') {
      position += 2;
    } else {
      ++position;  // past the closing quote
      break;
    }
  }
  if (position > n + 1) position = n + 1;
  return Slice(text, start, position - 1);
}

AnsiString ReadBracketBlock(const AnsiString& text, int32_t& start, int32_t& position) {
  AnsiString block;
  ReadBracketBlock(text, start, position, block);
  return block;
}

namespace {

// Most characters of a text with bracket blocks are none of the four that matter there.
constexpr auto kBlockCharacters = [] {
  std::array<bool, 256> m{};
  m['"'] = m['\''] = m['['] = m[']'] = true;
  return m;
}();

// The first quote or bracket from q on, or end: sixteen characters at a time where the processor
// compares them at once, as every bracket expression of every memo line is scanned this way.
const char* NextBlockCharacter(const char* q, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\''), open = _mm_set1_epi8('['),
                close = _mm_set1_epi8(']');
  for (; end - q >= 16; q += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, quote), _mm_cmpeq_epi8(c, apostrophe)),
                                     _mm_or_si128(_mm_cmpeq_epi8(c, open), _mm_cmpeq_epi8(c, close)));
    if (const int mask = _mm_movemask_epi8(hit)) return q + std::countr_zero(unsigned(mask));
  }
#endif
  while (q != end && !kBlockCharacters[uint8_t(*q)]) ++q;
  return q;
}

}  // namespace

void ReadBracketBlock(const AnsiString& text, int32_t& start, int32_t& position, AnsiString& block) {
  const int32_t n = int32_t(text.size());
  const char* const p = text.data();
  const auto& kMatters = kBlockCharacters;
  // A block that opens at start and holds no quote and no other bracket ends at the first "]":
  // one pass finds it (a memo's expressions are short, so one pass beats several searches).
  if (start >= 1 && start <= n && p[start - 1] == '[') {
    const char* const inner = p + start;
    const char* const end = p + n;
    const char* const q = NextBlockCharacter(inner, end);
    if (q != end && *q == ']') {
      position = int32_t(q - p) + 1;
      block.assign(inner, size_t(q - inner));
      return;
    }
  }
  bool inSingle = false, inDouble = false, found = false;
  int32_t depth = 0;
  // Walked in a local: the callers' positions may live anywhere, and a store per character
  // through them would cost more than the walk.
  int32_t i = start < 1 ? 1 : start, first = start;
  for (; i <= n; ++i) {
    const char c = p[i - 1];
    if (!kMatters[uint8_t(c)]) continue;
    if (c == '"' && !inSingle) {
      inDouble = !inDouble;
    } else if (c == '\'' && !inDouble) {
      inSingle = !inSingle;
    } else if (!inSingle && !inDouble) {
      if (c == '[') {
        if (depth++ == 0 && !found) {
          first = i;
          found = true;
        }
      } else if (c == ']' && depth > 0 && --depth == 0) {
        break;
      }
    }
  }
  position = i;
  start = first;
  block.clear();
  if (found && i - 1 > first) block.append(text, size_t(first), size_t(i - 1 - first));  // i <= n + 1
}

void ReadArguments(const AnsiString& text, int32_t& position, AnsiString& arg1, AnsiString& arg2,
                   AnsiString& arg3) {
  const int32_t n = int32_t(text.size());
  arg1.clear();
  arg2.clear();
  arg3.clear();
  AnsiString* current = &arg1;
  int32_t depth = 1, argStart = position + 1;
  bool quoted = false;
  for (int32_t i = position + 1; i <= n; ++i) {
    const char c = text[size_t(i - 1)];
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted) {
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      *current = Slice(text, argStart, i - 1);
      position = i + 1;
      return;
    } else if (c == ',' && depth == 1) {
      if (current == &arg1) {
        arg1 = Slice(text, argStart, i - 1);
        current = &arg2;
      } else {
        arg2 = Slice(text, argStart, i - 1);
        current = &arg3;
      }
      argStart = i + 1;
    }
  }
  throw EParserError("");
}

// ======================================================================== infix to postfix ====

namespace {

int32_t Priority(char op) {
  switch (op) {
    case frop::GreaterEqual:
    case frop::LessEqual:
    case frop::NotEqual:
    case '<':
    case '=':
    case '>':
      return 3;
    case frop::Or:
    case frop::And:
    case frop::Not:
    case frop::Mod:
    case '*':
    case '/':
      return 1;
    case frop::Negate:
    case frop::Plus:
    case '+':
    case '-':
      return 2;
    case '(':
      return 5;
    case ')':
      return 4;
    default:
      return 0;
  }
}

char WordOperator(const AnsiString& upper) {
  static constexpr struct {
    const char* word;
    char code;
  } kWords[] = {{"INT", frop::Int}, {"FRAC", frop::Frac}, {"ROUND", frop::Round}, {"OR", frop::Or},
                {"AND", frop::And}, {"NOT", frop::Not},   {"STR", frop::Str},     {"MOD", frop::Mod}};
  for (const auto& w : kWords)
    if (upper == w.word) return w.code;
  return 0;
}

bool StartsNumber(char c) { return c == ',' || c == '.' || (c >= '0' && c <= '9'); }

}  // namespace

AnsiString TfrParser::ToPostfix(const AnsiString& s) const {
  const int32_t n = int32_t(s.size());
  AnsiString out;
  std::string stack;  // back() is the top
  bool operand = false;
  auto pushOperator = [&](char op) {
    while (!stack.empty() && Priority(op) >= Priority(stack.back())) {
      out += stack.back();
      stack.pop_back();
    }
    stack += op;
    operand = false;
  };
  int32_t i = 1;
  while (i <= n) {
    const char c = s[size_t(i - 1)];
    if (c == '\r' || c == ' ') {
      ++i;
    } else if (c == ';') {
      break;
    } else if (c == '(') {
      stack += '(';
      operand = false;
      ++i;
    } else if (c == ')') {
      while (!stack.empty() && stack.back() != '(') {
        out += stack.back();
        stack.pop_back();
      }
      if (!stack.empty()) stack.pop_back();
      ++i;
    } else if (std::strchr("*+-/<=>", c)) {
      char op = c;
      const char next = CharAt(s, i + 1);
      if (c == '<' && next == '>')
        op = frop::NotEqual;
      else if (c == '>' && next == '=')
        op = frop::GreaterEqual;
      else if (c == '<' && next == '=')
        op = frop::LessEqual;
      i += op == c ? 1 : 2;
      if (!operand && op == '-') op = frop::Negate;
      if (!operand && op == '+') op = frop::Plus;
      pushOperator(op);
    } else {
      AnsiString item;
      if (c == '%') {
        item = Slice(s, i, i + 1);
        i = std::min(i + 2, n + 1);
      }
      auto appendBlock = [&] {
        int32_t start = i;
        item += "[" + ReadBracketBlock(s, start, i) + "]";
        i = std::min(i + 1, n + 1);
      };
      if (CharAt(s, i) == '\'') {
        item += ReadQuoted(s, i);
      } else if (CharAt(s, i) == '[') {
        appendBlock();
      } else {
        item += ReadIdentifier(s, i);
        // ";" ends the expression even where it would continue a name.
        if (const size_t end = item.find(';'); end != AnsiString::npos) {
          item.resize(end);
          i = n + 1;
        }
        if (CharAt(s, i) == '[') appendBlock();
      }
      operand = true;
      if (!item.empty() && StartsNumber(item[0])) {
        out += item + ' ';
      } else if (const char word = WordOperator(UpperCase(item))) {
        pushOperator(word);
      } else if (CharAt(s, i) == '(') {
        const int32_t open = i;
        AnsiString a1, a2, a3;
        ReadArguments(s, i, a1, a2, a3);
        out += item + Slice(s, open, i - 1);
      } else {
        out += item + ' ';
      }
    }
  }
  out.append(stack.rbegin(), stack.rend());
  return out;
}

// ============================================================================== evaluation ====

namespace {

// Digits with at most one separator ("," or ".") and at most 15 digits convert exactly by one
// division; the characters read, or 0 when the text does not start that way.  Keeps per-row
// evaluation cheap; other forms go through StrToFloat.
size_t ReadShortNumber(const char* p, size_t length, double& value) {
  static constexpr double kPowers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  uint64_t digits = 0;
  int32_t count = 0, fraction = -1;
  size_t k = 0;
  for (; k < length; ++k) {
    const char c = p[k];
    if (c >= '0' && c <= '9') {
      if (++count > 15) return 0;
      digits = digits * 10 + uint64_t(c - '0');
      if (fraction >= 0) ++fraction;
    } else if ((c == ',' || c == '.') && fraction < 0) {
      fraction = 0;
    } else {
      break;
    }
  }
  if (count == 0) return 0;
  value = double(digits) / kPowers[fraction < 0 ? 0 : fraction];
  return k;
}

double NumberValue(const AnsiString& text) {
  double value = 0;
  if (ReadShortNumber(text.data(), text.size(), value) == text.size()) return value;
  AnsiString local = text;
  for (char& c : local)
    if (c == ',' || c == '.') c = FormatSettings.DecimalSeparator;
  return StrToFloat(local);
}

// "Equals 0" by the variant rules, without building a zero for the usual number types.
bool EqualsZero(const Variant& v) {
  if (v.VType() == varDouble) return v.AsDouble() == 0;
  if (v.VType() == varInteger) return v.AsInteger() == 0;
  return v == Variant(0);
}

double SnapToInteger(double d) {
  const double r = std::nearbyint(d);
  return std::fabs(r - d) < 1e-10 ? r : d;
}

AnsiString LiteralText(const AnsiString& quoted) {
  AnsiString inner = quoted.substr(1);
  if (quoted.size() >= 2 && inner.back() == '\'') inner.pop_back();
  AnsiString out;
  for (size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'') ++i;
  }
  return out;
}

}  // namespace

// One step of a postfix text: push a number, a constant or a name's value, apply an operator,
// call a function, evaluate a text, or fail where reading the text failed.  Texts and constants
// are held beside the steps.
struct TfrParser::TProgram {
  enum Kind : uint8_t { Number, NumberText, Constant, Value, Binary, Unary, Call, Nested, Fail };
  struct Step {
    Kind kind;
    char code;       // the operator of Binary and Unary
    uint32_t index;  // into texts (Call: the name, then its three argument texts) or constants
    double number;
  };
  std::vector<Step> steps;
  std::vector<AnsiString> texts;
  std::vector<Variant> constants;
  // Only numbers, the four arithmetic operators and negation, never short of operands nor
  // past the stack: run on plain doubles.
  bool arithmetic = false;

  void Add(Kind kind, char code = 0, double number = 0) { steps.push_back({kind, code, 0, number}); }
  void AddText(Kind kind, AnsiString text) {
    steps.push_back({kind, 0, uint32_t(texts.size()), 0});
    texts.push_back(std::move(text));
  }
  void AddConstant(Variant value) {
    steps.push_back({Constant, 0, uint32_t(constants.size()), 0});
    constants.push_back(std::move(value));
  }

  // Reads the postfix text as the evaluation walks it, in the same order, so that running the
  // steps does what walking the text did, errors included.
  explicit TProgram(const AnsiString& s) {
    const int32_t n = int32_t(s.size());
    int32_t i = 1;
    while (i <= n) {
      const char c = s[size_t(i - 1)];
      switch (c) {
        case ' ':
        case frop::Plus:
          ++i;
          continue;
        case '+':
        case '-':
        case '*':
        case '/':
        case '<':
        case '=':
        case '>':
        case frop::GreaterEqual:
        case frop::LessEqual:
        case frop::NotEqual:
        case frop::Or:
        case frop::And:
        case frop::Mod:
          Add(Binary, c);
          ++i;
          continue;
        case frop::Negate:
        case frop::Not:
        case frop::Str:
        case frop::Int:
        case frop::Frac:
        case frop::Round:
          Add(Unary, c);
          ++i;
          continue;
        case '\'':
          AddConstant(LiteralText(ReadQuoted(s, i)));
          continue;
        case '[': {
          int32_t start = i;
          AnsiString name = ReadBracketBlock(s, start, i);
          i = std::min(i + 1, n + 1);
          AddText(Value, std::move(name));
          continue;
        }
        default:
          break;
      }
      if (StartsNumber(c)) {
        double value = 0;
        const size_t read = ReadShortNumber(s.data() + i - 1, size_t(n - i + 1), value);
        if (read > 0 && (int32_t(read) == n - i + 1 || EndsIdentifier(s[size_t(i - 1) + read]))) {
          Add(Number, 0, value);
          i += int32_t(read);
          continue;
        }
      }
      AnsiString name = ReadIdentifier(s, i);
      const char next = CharAt(s, i);
      if (name.empty() && next != '(' && next != '[') {
        ++i;  // a stray character: nothing to read here
        continue;
      }
      if (StartsNumber(name[0])) {
        double value = 0;
        if (ReadShortNumber(name.data(), name.size(), value) == name.size())
          Add(Number, 0, value);
        else
          AddText(NumberText, std::move(name));  // converted with the separator of the moment
        continue;
      }
      AnsiString upper = UpperCase(name);
      if (next == '[') {
        int32_t start = i;
        const AnsiString index = ReadBracketBlock(s, start, i);
        i = std::min(i + 1, n + 1);
        AddText(Nested, "GETARRAY(" + name + ", " + index + ")");
      } else if (next == '(') {
        AnsiString a1, a2, a3;
        try {
          ReadArguments(s, i, a1, a2, a3);
        } catch (const EParserError&) {
          Add(Fail);  // the text ends inside the call: evaluation stops here
          return;
        }
        AddText(Call, std::move(upper));
        texts.push_back(std::move(a1));
        texts.push_back(std::move(a2));
        texts.push_back(std::move(a3));
      } else if (upper == "TRUE" || upper == "FALSE") {
        AddConstant(upper == "TRUE");
      } else {
        AddText(Value, std::move(upper));
      }
    }
    arithmetic = IsArithmetic();
  }

  bool IsArithmetic() const {
    int32_t depth = 0;
    for (const Step& step : steps) {
      if (step.kind == Number) {
        if (++depth > StackSize) return false;
      } else if (step.kind == Binary && std::strchr("+-*/", step.code)) {
        if (--depth < 1) return false;
      } else if (step.kind != Unary || step.code != frop::Negate || depth < 1) {
        return false;
      }
    }
    return !steps.empty();
  }

  // What the variant evaluation gives for such a program, unless it divides by zero (which
  // gives Integer 0 there): false then.
  bool RunArithmetic(double& result) const {
    double stack[StackSize];
    int32_t count = 0;
    for (const Step& step : steps) {
      switch (step.kind) {
        case Number:
          stack[count++] = step.number;
          break;
        case Unary:
          stack[count - 1] = 0.0 - stack[count - 1];  // as 0 - value: negated zero stays 0
          break;
        default: {
          const double b = stack[--count];
          double& a = stack[count - 1];
          if (step.code == '+') {
            a += b;
          } else if (step.code == '-') {
            a -= b;
          } else if (step.code == '*') {
            a *= b;
          } else {
            if (b == 0) return false;
            a = double(static_cast<long double>(a) / static_cast<long double>(b));  // as the variant divides
          }
          break;
        }
      }
    }
    result = stack[0];
    return true;
  }
};

// Programs by text, postfix and infix apart.  Kept while few: a text longer than kLongText is
// read afresh each time, and the cache starts over when it holds kMaxPrograms.
struct TfrParser::TProgramCache {
  static constexpr size_t kLongText = 1024;
  static constexpr size_t kMaxPrograms = 4096;
  std::unordered_map<AnsiString, std::unique_ptr<TProgram>> postfix, infix;
};

namespace {
uint64_t programsEpoch = 0;
}  // namespace

TfrParser::TfrParser() = default;
TfrParser::~TfrParser() { ++programsEpoch; }

uint64_t TfrParser::ProgramsEpoch() { return programsEpoch; }

const TfrParser::TProgram* TfrParser::KeptProgram(const AnsiString& expression) {
  std::unique_ptr<TProgram> scratch;
  const TProgram& program = Program(expression, true, scratch);
  return scratch ? nullptr : &program;
}

const TfrParser::TProgram& TfrParser::Program(const AnsiString& text, bool infix,
                                              std::unique_ptr<TProgram>& scratch) {
  if (text.size() > TProgramCache::kLongText) {
    scratch = std::make_unique<TProgram>(infix ? ToPostfix(text) : text);
    return *scratch;
  }
  if (!programs_) programs_ = std::make_unique<TProgramCache>();
  auto& programs = infix ? programs_->infix : programs_->postfix;
  if (auto found = programs.find(text); found != programs.end()) return *found->second;
  auto program = std::make_unique<TProgram>(infix ? ToPostfix(text) : text);
  // Steps of a running evaluation are referred to: start over only outside any evaluation.
  if (nesting_ == 0 && programs.size() >= TProgramCache::kMaxPrograms) {
    programs.clear();
    ++programsEpoch;
  }
  return *programs.emplace(text, std::move(program)).first->second;
}

Variant TfrParser::Evaluate(const AnsiString& expression) {
  std::unique_ptr<TProgram> scratch;
  return Run(Program(expression, true, scratch));
}

Variant TfrParser::EvalPostfix(const AnsiString& s) {
  std::unique_ptr<TProgram> scratch;
  return Run(Program(s, false, scratch));
}

void TfrParser::Evaluate(const TProgram& program, Variant& value) {
  double result;
  if (program.arithmetic && nesting_ < MaxNesting && program.RunArithmetic(result))
    value = result;
  else
    value = Run(program);
}

Variant TfrParser::Run(const TProgram& program) {
  if (program.arithmetic && nesting_ < MaxNesting) {
    double result;
    if (program.RunArithmetic(result)) return result;
  }
  NestingGuard guard(nesting_);
  // Each nesting level has its own frame of the parser's value store, reused from call to call;
  // frames are addressed by index because a nested evaluation may grow the store.
  const size_t base = size_t(nesting_ - 1) * StackSize;
  if (stack_.size() < base + StackSize) stack_.resize(base + StackSize);
  int32_t count = 0;
  auto slot = [&](int32_t i) -> Variant& { return stack_[base + size_t(i)]; };
  // The next free slot; a value computed for it is computed before the slot is taken.
  auto next = [&]() -> Variant& {
    if (count == StackSize) throw EParserError("Expression stack overflow");
    return slot(count++);
  };
  auto push = [&](Variant v) { next() = std::move(v); };
  auto need = [&](int32_t operands) {
    if (count < operands) throw EParserError("Expression stack underflow");
  };
  for (const TProgram::Step& step : program.steps) {
    switch (step.kind) {
      case TProgram::Number:
        next() = step.number;
        break;
      case TProgram::NumberText: {
        const double number = NumberValue(program.texts[step.index]);
        next() = number;
        break;
      }
      case TProgram::Constant:
        push(program.constants[step.index]);
        break;
      case TProgram::Value: {
        Variant v = Null();
        OnValueRequest(program.texts[step.index], v);
        push(std::move(v));
        break;
      }
      case TProgram::Binary: {
        need(2);
        // The result replaces the left operand; the right one's slot is reused by the next push.
        Variant& a = slot(count - 2);
        const Variant& b = slot(count - 1);
        switch (step.code) {
          case '+':
            a += b;
            if (a.StringLength() > TfrParser::MaxTextLength) throw EParserError(frTextTooLong);
            break;
          case '-':
            a -= b;
            break;
          case '*':
            a *= b;
            break;
          case '/':
            if (EqualsZero(b))
              a = Variant(0);
            else
              a /= b;
            break;
          case '<':
            a = int32_t(a < b);
            break;
          case '=':
            a = int32_t(a == b);
            break;
          case '>':
            a = int32_t(a > b);
            break;
          case frop::GreaterEqual:
            a = int32_t(a >= b);
            break;
          case frop::LessEqual:
            a = int32_t(a <= b);
            break;
          case frop::NotEqual:
            a = int32_t(!(a == b));
            break;
          case frop::Or:
            a = VarOr(a, b);
            break;
          case frop::And:
            a = VarAnd(a, b);
            break;
          default:
            a = VarMod(a, b);
            break;
        }
        --count;
        break;
      }
      case TProgram::Unary: {
        need(1);
        Variant& v = slot(count - 1);
        const char c = step.code;
        if (c == frop::Negate) {
          v = -v;
        } else if (c == frop::Not) {
          v = int32_t(EqualsZero(v));
        } else if (c == frop::Str) {
          v = v.IsNull() ? AnsiString() : VarToStr(v);
        } else {
          const double d = v.AsDouble();
          const double snapped = SnapToInteger(d);
          if (c == frop::Int)
            v = snapped == d ? std::trunc(d) : snapped;
          else if (c == frop::Frac)
            v = snapped - std::trunc(snapped);
          else
            v = std::nearbyint(d);
        }
        break;
      }
      case TProgram::Call: {
        const AnsiString* t = &program.texts[step.index];
        push(CallFunction(t[0], t[1], t[2], t[3]));
        break;
      }
      case TProgram::Nested:
        push(Evaluate(program.texts[step.index]));
        break;
      case TProgram::Fail:
        throw EParserError("");
    }
  }
  // Nothing pushed: Empty (a value once pushed is never taken off below the first slot).
  return count == 0 ? Variant() : std::move(slot(0));
}

Variant TfrParser::CallFunction(const AnsiString& name, const AnsiString& a1, const AnsiString& a2,
                                const AnsiString& a3) {
  if (name == "COPY") {
    const int32_t start = StrToInt(VarToStr(Evaluate(a2)));
    const int32_t count = StrToInt(VarToStr(Evaluate(a3)));
    return Copy(VarToStr(Evaluate(a1)), start, count);
  }
  if (name == "IF") {
    const double condition = StrToFloat(VarToStr(Evaluate(a1)));
    return Evaluate(std::trunc(condition) != 0 ? a2 : a3);
  }
  if (name == "STRTODATE") return Variant::FromDate(StrToDate(VarToStr(Evaluate(a1))));
  if (name == "STRTOTIME") return Variant::FromDate(StrToTime(VarToStr(Evaluate(a1))));
  Variant v = Null();
  OnFunctionCall(name, Variant(a1), Variant(a2), Variant(a3), v);
  return v;
}

// ============================================================================ named values ====

namespace {
class TVariable : public TObject {
 public:
  explicit TVariable(Variant v) : Value(std::move(v)) {}
  Variant Value;
};

// The byte that stands for every byte the name comparison takes as equal to it.  The comparison
// decides byte by byte (two names are the same when they are as long and every byte pair is), so
// folding each byte to the least of its equals gives one spelling per name.
const std::array<uint8_t, 256>& NameFold() {
  static const std::array<uint8_t, 256> fold = [] {
    std::array<uint8_t, 256> f{};
    for (int c = 0; c < 256; ++c) {
      f[size_t(c)] = uint8_t(c);
      for (int d = 0; d < c; ++d)
        if (AnsiSameText(AnsiString(1, char(c)), AnsiString(1, char(d)))) {
          f[size_t(c)] = uint8_t(d);
          break;
        }
    }
    return f;
  }();
  return fold;
}

}  // namespace

size_t TfrVariables::FoldedHash::operator()(const AnsiString& name) const {
  const auto& fold = NameFold();
  uint64_t h = 14695981039346656037ull;
  for (const char c : name) h = (h ^ fold[uint8_t(c)]) * 1099511628211ull;
  return size_t(h);
}

bool TfrVariables::FoldedEqual::operator()(const AnsiString& a, const AnsiString& b) const {
  if (a.size() != b.size()) return false;
  const auto& fold = NameFold();
  for (size_t i = 0; i < a.size(); ++i)
    if (fold[uint8_t(a[i])] != fold[uint8_t(b[i])]) return false;
  return true;
}

namespace {
uint64_t namesEpoch = 0;
}  // namespace

uint64_t frNamesEpoch() { return namesEpoch; }
void frNamesChanged() { ++namesEpoch; }

TfrVariables::TfrVariables() : list_(true) {}

TfrVariables::~TfrVariables() { frNamesChanged(); }

void TfrVariables::Count(const AnsiString& name, int32_t delta) {
  frNamesChanged();
  const auto found = names_.find(name);
  if (found == names_.end()) {
    if (delta > 0) names_.emplace(name, delta);
  } else if ((found->second += delta) <= 0) {
    names_.erase(found);
  }
}

int32_t TfrVariables::IndexOf(const AnsiString& name) const {
  return !names_.empty() && names_.count(name) ? list_.IndexOf(name) : -1;
}

void TfrVariables::Reweigh(size_t Old, size_t New) {
  if (New > Old && bytes_ - Old + New > MaxBytes) throw EParserError(frVariablesTooLarge);
  bytes_ = bytes_ - Old + New;
}

void TfrVariables::SetValueOf(const AnsiString& name, const Variant& value) {
  const int32_t i = IndexOf(name);
  if (i < 0) {
    Reweigh(0, Weight(name, value));
    list_.AddObject(name, new TVariable(value));
    Count(name, 1);
  } else {
    SetValueAt(i, value);
  }
}

Variant TfrVariables::ValueOf(const AnsiString& name) const {
  const int32_t i = IndexOf(name);
  return i < 0 ? Null() : ValueAt(i);
}

AnsiString TfrVariables::NameAt(int32_t index) const {
  return InRange(index) ? list_.Strings(index) : AnsiString();
}

void TfrVariables::SetNameAt(int32_t index, const AnsiString& name) {
  if (!InRange(index)) return;
  const Variant& value = static_cast<TVariable*>(list_.Objects(index))->Value;
  Reweigh(Weight(list_.Strings(index), value), Weight(name, value));
  Count(list_.Strings(index), -1);
  Count(name, 1);
  if (!list_.Sorted()) {
    list_.Put(index, name);
    return;
  }
  // A sorted list keeps its order: the record moves to the new name's place.
  TObject* record = list_.Objects(index);
  list_.SetOwnsObjects(false);
  list_.Delete(index);
  list_.SetOwnsObjects(true);
  list_.AddObject(name, record);
}

Variant TfrVariables::ValueAt(int32_t index) const {
  return InRange(index) ? static_cast<TVariable*>(list_.Objects(index))->Value : Variant(0);
}

void TfrVariables::SetValueAt(int32_t index, const Variant& value) {
  if (!InRange(index)) return;
  Variant& held = static_cast<TVariable*>(list_.Objects(index))->Value;
  const AnsiString& name = list_.Strings(index);
  Reweigh(Weight(name, held), Weight(name, value));
  held = value;
}

void TfrVariables::Delete(int32_t index) {
  if (!InRange(index)) return;
  bytes_ -= Weight(list_.Strings(index), static_cast<TVariable*>(list_.Objects(index))->Value);
  Count(list_.Strings(index), -1);
  list_.Delete(index);
}

void TfrVariables::Clear() {
  while (list_.Count() > 0) list_.Delete(0);
  names_.clear();
  bytes_ = 0;
  frNamesChanged();
}

// ======================================================================= function splitter ====

TfrFunctionSplitter::TfrFunctionSplitter(TStrings* matchFuncs, TStrings* splitTo, TfrVariables* variables)
    : matchFuncs_(matchFuncs), splitTo_(splitTo), variables_(variables) {}

bool TfrFunctionSplitter::Matches(const AnsiString& name) const {
  if (!matchFuncs_) return false;
  for (int32_t i = 0; i < matchFuncs_->Count(); ++i)
    if (SameText(matchFuncs_->Strings(i), name)) return true;
  return false;
}

bool TfrFunctionSplitter::VariableText(const AnsiString& name, AnsiString& value) const {
  if (!variables_ || name.empty() || variables_->IndexOf(name) < 0) return false;
  value = VarToStr(variables_->ValueOf(name));
  return true;
}

// A variable met again inside its own value would be expanded without end (or, through two
// mentions, exponentially): that is the parser error.
void TfrFunctionSplitter::SplitVariable(const AnsiString& name, const AnsiString& value) {
  for (const AnsiString& open : expanding_)
    if (SameText(open, name)) throw EParserError("Variable " + name + " refers to itself");
  expanding_.push_back(name);
  try {
    Split(value);
  } catch (...) {
    expanding_.pop_back();
    throw;
  }
  expanding_.pop_back();
}

void TfrFunctionSplitter::Split(const AnsiString& source) {
  NestingGuard guard(nesting_);
  const AnsiString s = Trim(source);
  if (s.empty() || s[0] == '\'') return;
  const int32_t n = int32_t(s.size());
  int32_t i = 1;
  AnsiString value;
  if (s[0] == '[') {
    while (i <= n) {
      int32_t start = i;
      const AnsiString inner = ReadBracketBlock(s, start, i);
      if (CharAt(s, start) != '[') break;
      if (VariableText(inner, value))
        SplitVariable(inner, value);
      else
        Split(inner);
      ++i;
    }
    return;
  }
  while (i <= n) {
    const AnsiString name = ReadIdentifier(s, i);
    const int32_t nameStart = i - int32_t(name.size());
    if (CharAt(s, i) == '(') {
      AnsiString a1, a2, a3;
      ReadArguments(s, i, a1, a2, a3);
      Split(a1);
      Split(a2);
      Split(a3);
      if (Matches(name) && splitTo_) splitTo_->Add(Slice(s, nameStart, i - 1));
    } else if (VariableText(name, value)) {
      SplitVariable(name, value);
    } else if (const char c = CharAt(s, i); c != '\0' && std::strchr("\r *+-/<=>", c)) {
      ++i;
    } else if (name.empty()) {
      break;
    }
  }
}

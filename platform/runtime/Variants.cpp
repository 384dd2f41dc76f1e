// Sections: construction / conversions / arrays / arithmetic / bitwise and logical /
// comparison / text.
#include "platform/runtime/Variants.h"

#include <cmath>
#include <limits>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"

namespace {

// Any value with the array flag reports "Array" whatever its element type bits, because the flag
// is tested before the switch; the names only feed cast error messages.
const char* TypeName(TVarType t) {
  if (t & varArray) return "Array";
  switch (t) {
    case varEmpty:
      return "Empty";
    case varNull:
      return "Null";
    case varInteger:
      return "Integer";
    case varInt64:
      return "Int64";
    case varDouble:
      return "Double";
    case varDate:
      return "Date";
    case varBoolean:
      return "Boolean";
    case varString:
      return "String";
    default:
      return "Unknown";
  }
}

// The message names both the source type and the requested type, e.g. "Could not convert variant
// of type (String) into type (Integer)".
[[noreturn]] void RaiseCast(TVarType from, TVarType to) {
  throw EVariantTypeCastError(AnsiString("Could not convert variant of type (") + TypeName(from) +
                              ") into type (" + TypeName(to) + ")");
}
[[noreturn]] void RaiseInvalidOperation() { throw EVariantError("Invalid variant operation"); }
[[noreturn]] void RaiseDivision() { throw EVariantError("Division by zero"); }

// Decides whether an integer result can stay Integer or must become Int64.
bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The quotient of two Doubles, taken in extended precision as the framework does.
double Quotient(double x, double y) {
  // Both 0.0 and -0.0 compare equal to zero here, so either divisor raises.
  if (y == 0) RaiseDivision();
  return static_cast<double>(static_cast<long double>(x) / static_cast<long double>(y));
}

}  // namespace

// The operations reach the representation through this one friend.
struct VariantOps {
  // A number in one of three forms, for arithmetic and comparisons.
  struct Num {
    // Date is kept apart from Dbl so that Arith can tell when a result should stay a date; Int and
    // Int64 use i, Dbl and Date use d, and Value picks the field by kind.
    enum Kind { Int, Int64, Dbl, Date } kind;
    int64_t i = 0;
    double d = 0;
    long double Value() const { return kind == Int || kind == Int64 ? static_cast<long double>(i) : d; }
  };

  // The number of every kind but String, Null and arrays.
  static bool PlainNum(const Variant& v, Num& n) {
    // Boolean true maps to -1 (all bits set), and Empty maps to Integer 0; on false, n is left
    // unchanged for the caller to fill.
    switch (v.type_) {
      case varEmpty:
        n = {Num::Int, 0, 0};
        return true;
      case varBoolean:
        n = {Num::Int, v.int_ ? -1 : 0, 0};
        return true;
      case varInteger:
        n = {Num::Int, v.int_, 0};
        return true;
      case varInt64:
        n = {Num::Int64, v.int_, 0};
        return true;
      case varDouble:
        n = {Num::Dbl, 0, v.double_};
        return true;
      case varDate:
        n = {Num::Date, 0, v.double_};
        return true;
      default:
        return false;
    }
  }

  // Strings go through AsDouble and so always become Dbl: "3" * 4 gives Double 12. Null and arrays
  // make AsDouble raise a cast error.
  static Num ToNum(const Variant& v) {
    Num n;
    if (!PlainNum(v, n)) n = {Num::Dbl, 0, v.AsDouble()};
    return n;
  }

  // The result is Int64 when wide is set even if small: Int64 1 + Integer 2 gives Int64 3, while
  // Integer 2147483647 + 1 gives Int64 because 2147483648 does not fit 32 bits.
  static Variant FromInt(int64_t v, bool wide) {
    Variant r(v);
    r.type_ = !wide && FitsInt32(v) ? varInteger : varInt64;
    return r;
  }

  // Empty stands for the other operand's zero.
  static Variant FillEmpty(const Variant& v, const Variant& other, bool stringZero, bool booleanZero) {
    if (!v.IsEmpty()) return v;
    if (stringZero && other.type_ == varString) return Variant("");
    if (booleanZero && other.type_ == varBoolean) return Variant(false);
    return Variant(0);
  }

  // Raises before any Null handling, so an array combined with Null still raises.
  static void CheckNoArray(const Variant& a, const Variant& b) {
    if (a.IsArray() || b.IsArray()) RaiseInvalidOperation();
  }

  // op is one of '+', '-', '*', '/'; the fast path sends anything other than the first three to
  // Quotient, and the general path sends them to multiplication.
  static Variant Arith(char op, const Variant& a0, const Variant& b0) {
    // Two Doubles, the common case of computed report values: the general path's result without
    // its conversions.
    if (a0.type_ == varDouble && b0.type_ == varDouble) {
      const double x = a0.double_, y = b0.double_;
      if (op == '+') return Variant(x + y);
      if (op == '-') return Variant(x - y);
      if (op == '*') return Variant(x * y);
      return Variant(Quotient(x, y));
    }
    CheckNoArray(a0, b0);
    // Null in either operand yields Null for every operator, including division by zero.
    if (a0.IsNull() || b0.IsNull()) return Variant::MakeNull();
    // Copies only where Empty is replaced: arithmetic runs per data row in report expressions.
    Variant fillA, fillB;
    // The reference binds either to the original or to the local copy, which lives until the end
    // of the function.
    const Variant& a = a0.IsEmpty() ? (fillA = FillEmpty(a0, b0, op == '+', false)) : a0;
    const Variant& b = b0.IsEmpty() ? (fillB = FillEmpty(b0, a0, op == '+', false)) : b0;
    // Concatenation only when both sides are strings; "1" + 2 is numeric and gives Double 3.
    if (op == '+' && a.type_ == varString && b.type_ == varString) return Variant(a.str_ + b.str_);
    const Num p = ToNum(a), q = ToNum(b);
    // Division always yields Double, even for integers: 6 / 3 gives Double 2. Any zero divisor,
    // integer or Double, raises.
    if (op == '/') {
      if (q.Value() == 0) RaiseDivision();
      return Variant(static_cast<double>(p.Value() / q.Value()));
    }
    // A Date stays a Date for Date + n, Date - n and n - Date; Date - Date gives a Double number
    // of days (45000.5 - 45000.0 gives 0.5), and any product gives Double.
    const bool anyDouble = p.kind == Num::Dbl || q.kind == Num::Dbl;
    const bool anyDate = p.kind == Num::Date || q.kind == Num::Date;
    if (anyDouble || anyDate) {
      const double x = static_cast<double>(p.Value()), y = static_cast<double>(q.Value());
      const double r = op == '+' ? x + y : op == '-' ? x - y : x * y;
      const bool dateResult =
          anyDate && op != '*' && !(op == '-' && p.kind == Num::Date && q.kind == Num::Date);
      return dateResult ? Variant::FromDate(r) : Variant(r);
    }
    int64_t r;
    // Only Int and Int64 kinds reach this point, so p.i and q.i hold both values.
    const bool overflow = op == '+'   ? __builtin_add_overflow(p.i, q.i, &r)
                          : op == '-' ? __builtin_sub_overflow(p.i, q.i, &r)
                                      : __builtin_mul_overflow(p.i, q.i, &r);
    // On overflow the result falls back to Double: Int64 max + 1 becomes a Double near 9.22e18
    // rather than wrapping.
    if (overflow) {
      const long double x = p.Value(), y = q.Value();
      return Variant(static_cast<double>(op == '+' ? x + y : op == '-' ? x - y : x * y));
    }
    return FromInt(r, p.kind == Num::Int64 || q.kind == Num::Int64);
  }

  // Integer operations (div, mod, and, or, xor): both operands as 64-bit integers.
  template <class F>
  static Variant IntegerOp(const Variant& a0, const Variant& b0, bool logical, F f) {
    // Operands are rounded or parsed to 64 bits through AsInt64, so Double 2.6 or the string "3"
    // may take part.
    CheckNoArray(a0, b0);
    if (a0.IsNull() || b0.IsNull()) return Variant::MakeNull();
    // Logical operators fill Empty with False against a Boolean, so Empty and True stays Boolean.
    const Variant a = FillEmpty(a0, b0, false, logical), b = FillEmpty(b0, a0, false, logical);
    if (logical && a.type_ == varBoolean && b.type_ == varBoolean)
      return Variant(f(a.int_ ? -1 : 0, b.int_ ? -1 : 0) != 0);
    return FromInt(f(a.AsInt64(), b.AsInt64()), a.type_ == varInt64 || b.type_ == varInt64);
  }

  // -1, 0, 1, or 2 when the two cannot be ordered (a NaN).
  static int Compare(const Variant& a0, const Variant& b0) {
    // Null sorts below every other value and two Nulls are equal.
    CheckNoArray(a0, b0);
    if (a0.IsNull() || b0.IsNull()) return a0.IsNull() == b0.IsNull() ? 0 : a0.IsNull() ? -1 : 1;
    const Variant a = FillEmpty(a0, b0, true, true), b = FillEmpty(b0, a0, true, true);
    if (a.type_ == varString && b.type_ == varString) return Sign(AnsiCompareStr(a.str_, b.str_));
    // Boolean against String converts the string with AsBoolean, which raises for text that is
    // neither a boolean word nor a number; Boolean against a number falls through to the numeric
    // path with True as -1, so True < 0.
    if (a.type_ == varBoolean || b.type_ == varBoolean) {
      if (a.type_ == varBoolean && b.type_ == varBoolean) return Sign(int(a.int_) - int(b.int_));
      if (a.type_ == varString || b.type_ == varString) return Sign(int(a.AsBoolean()) - int(b.AsBoolean()));
    }
    // Any string still left is parsed as a Double here and raises a cast error if it cannot be
    // parsed.
    const long double x = ToNum(a).Value(), y = ToNum(b).Value();
    // Returning 2 makes ==, < and <= all false when a NaN is involved.
    if (std::isnan(x) || std::isnan(y)) return 2;
    return x < y ? -1 : x > y ? 1 : 0;
  }

  // Gives non-friend free functions read access to the type tag.
  static TVarType Type(const Variant& v) { return v.type_; }
};

// ============================================================ construction

Variant Variant::MakeNull() {
  Variant v;
  v.type_ = varNull;
  return v;
}

// Built from the Double constructor, then retyped, so the day value sits in double_.
Variant Variant::FromDate(TDateTime date) {
  Variant v(date);
  v.type_ = varDate;
  return v;
}

// The item vector is deep-copied, so no two Variants ever share one array.
Variant::Variant(const Variant& o)
    : type_(o.type_),
      int_(o.int_),
      double_(o.double_),
      str_(o.str_),
      items_(o.items_ ? std::make_unique<std::vector<Variant>>(*o.items_) : nullptr) {}

Variant& Variant::operator=(const Variant& o) {
  if (this == &o) return *this;
  // An array is copied whole first: o may be one of this value's own items.
  if (o.items_) return *this = Variant(o);
  // Here o holds no array, so dropping any old items leaves this a scalar.
  type_ = o.type_;
  int_ = o.int_;
  double_ = o.double_;
  str_ = o.str_;
  items_.reset();
  return *this;
}

// Same Double fast path as Arith, done in place; every other case goes through the general
// operator.
Variant& Variant::operator/=(const Variant& b) {
  if (BothDouble(b)) {
    double_ = Quotient(double_, b.double_);
    return *this;
  }
  return *this = *this / b;
}

Variant Variant::FromArray(std::vector<Variant> items) {
  Variant v;
  v.type_ = varArray | varVariant;
  // The array type is the array flag combined with varVariant, so TypeName reports it as "Array".
  v.items_ = std::make_unique<std::vector<Variant>>(std::move(items));
  return v;
}

Variant VarArrayOf(std::initializer_list<Variant> items) {
  return Variant::FromArray(std::vector<Variant>(items));
}

// Boolean and Date count as numeric; Empty and String do not.
bool Variant::IsNumeric() const {
  return type_ == varInteger || type_ == varInt64 || type_ == varDouble || type_ == varDate ||
         type_ == varBoolean;
}

// ============================================================ conversions

int64_t Variant::AsInt64() const {
  VariantOps::Num n;
  double d = 0;
  // Booleans give -1/0 here and Empty gives 0; Double and Date fall through to the range check and
  // Round.
  if (VariantOps::PlainNum(*this, n)) {
    if (n.kind == VariantOps::Num::Int || n.kind == VariantOps::Num::Int64) return n.i;
    d = n.d;
  } else if (type_ != varString) {
    RaiseCast(type_, varInt64);
  } else if (SameText(str_, "True") || SameText(str_, "False")) {
    return SameText(str_, "True") ? -1 : 0;
  } else if (int64_t i; TryStrToInt64(str_, i)) {
    return i;
  } else if (!TryStrToFloat(str_, d)) {
    RaiseCast(type_, varInt64);
  }
  // NaN, infinities and magnitudes at or above this bound raise a cast error instead of
  // converting.
  if (!std::isfinite(d) || std::fabs(d) >= 9.2233720368547748e18) RaiseCast(type_, varInt64);
  return Round(d);
}

// A cast failure from AsInt64 is raised again with Integer as the target; values outside 32 bits
// raise the same way.
int32_t Variant::AsInteger() const {
  int64_t v;
  try {
    v = AsInt64();
  } catch (const EVariantTypeCastError&) {
    RaiseCast(type_, varInteger);
  }
  if (!FitsInt32(v)) RaiseCast(type_, varInteger);
  return static_cast<int32_t>(v);
}

double Variant::AsDouble() const {
  VariantOps::Num n;
  // Int64 values pass through long double to double, so magnitudes above 2^53 may lose their low
  // digits.
  if (VariantOps::PlainNum(*this, n)) return static_cast<double>(n.Value());
  double d;
  if (type_ != varString || !TryStrToFloat(str_, d)) RaiseCast(type_, varDouble);
  return d;
}

TDateTime Variant::AsDate() const {
  if (type_ == varString) {
    TDateTime d;
    // Date-time text is tried first, then a plain number taken as a day count.
    if (TryStrToDateTime(str_, d) || TryStrToFloat(str_, d)) return d;
    RaiseCast(type_, varDate);
  }
  // Empty gives day 0; Null and arrays raise.
  if (!IsNumeric() && type_ != varEmpty) RaiseCast(type_, varDate);
  return AsDouble();
}

// Null and arrays raise; strings accept "True"/"False" in any case, or any number, nonzero being
// true.
bool Variant::AsBoolean() const {
  switch (type_) {
    case varEmpty:
      return false;
    case varBoolean:
    case varInteger:
    case varInt64:
      return int_ != 0;
    case varDouble:
    case varDate:
      return double_ != 0;
    case varString: {
      if (SameText(str_, "True")) return true;
      if (SameText(str_, "False")) return false;
      double d;
      if (TryStrToFloat(str_, d)) return d != 0;
      RaiseCast(type_, varBoolean);
    }
    default:
      RaiseCast(type_, varBoolean);
  }
}

// Null raises here; VarToStr is the form that turns Null into "".
AnsiString Variant::AsString() const {
  switch (type_) {
    case varEmpty:
      return "";
    case varBoolean:
      return int_ ? "True" : "False";
    case varInteger:
    case varInt64:
      return IntToStr(int_);
    case varDouble:
      return FloatToStr(double_);
    case varDate:
      return DateTimeToStr(double_);
    case varString:
      return str_;
    default:
      RaiseCast(type_, varString);
  }
}

AnsiString VarToStr(const Variant& v) { return v.IsNull() ? AnsiString() : v.AsString(); }

// ============================================================ arrays

int32_t Variant::ArrayHighBound() const {
  // A non-array raises; an array without items reports -1, so every index is out of bounds.
  if (!IsArray()) throw EVariantError("Variant is not an array");
  return items_ ? static_cast<int32_t>(items_->size()) - 1 : -1;
}

const Variant& Variant::operator[](int32_t index) const {
  // Checking through ArrayHighBound makes indexing a non-array raise "Variant is not an array".
  if (index < 0 || index > ArrayHighBound()) throw EVariantError("Variant array index out of bounds");
  return (*items_)[static_cast<size_t>(index)];
}

Variant& Variant::operator[](int32_t index) {
  return const_cast<Variant&>(static_cast<const Variant&>(*this)[index]);
}

// ============================================================ arithmetic

Variant operator+(const Variant& a, const Variant& b) { return VariantOps::Arith('+', a, b); }
Variant operator-(const Variant& a, const Variant& b) { return VariantOps::Arith('-', a, b); }
Variant operator*(const Variant& a, const Variant& b) { return VariantOps::Arith('*', a, b); }
Variant operator/(const Variant& a, const Variant& b) { return VariantOps::Arith('/', a, b); }

// Null stays Null and a Date stays a Date; other values are subtracted from Integer 0, so True
// gives 1, Empty gives 0, and negating Int64 min overflows to Double.
Variant operator-(const Variant& a) {
  if (a.IsNull()) return a;
  if (a.type_ == varDate) return Variant::FromDate(-a.double_);
  return VariantOps::Arith('-', Variant(0), a.type_ == varString ? Variant(a.AsDouble()) : a);
}

Variant VarIntDiv(const Variant& a, const Variant& b) {
  return VariantOps::IntegerOp(a, b, false, [](int64_t x, int64_t y) -> int64_t {
    if (y == 0) RaiseDivision();
    // Dividing by -1 negates in unsigned arithmetic, so Int64 min wraps back to itself; other
    // quotients truncate toward zero: -7 div 2 gives -3.
    return y == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(x)) : x / y;
  });
}

Variant VarMod(const Variant& a, const Variant& b) {
  return VariantOps::IntegerOp(a, b, false, [](int64_t x, int64_t y) -> int64_t {
    if (y == 0) RaiseDivision();
    // Any value mod -1 is 0; otherwise the remainder takes the dividend's sign: -7 mod 3 gives -1.
    return y == -1 ? 0 : x % y;
  });
}

// ============================================================ bitwise and logical

Variant VarAnd(const Variant& a, const Variant& b) {
  return VariantOps::IntegerOp(a, b, true, [](int64_t x, int64_t y) { return x & y; });
}
Variant VarOr(const Variant& a, const Variant& b) {
  return VariantOps::IntegerOp(a, b, true, [](int64_t x, int64_t y) { return x | y; });
}
Variant VarXor(const Variant& a, const Variant& b) {
  return VariantOps::IntegerOp(a, b, true, [](int64_t x, int64_t y) { return x ^ y; });
}

// Booleans get logical negation; everything else gets a bitwise complement through AsInt64:
// Integer 5 gives -6, Empty gives -1, and the string "True" gives 0 as Integer.
Variant VarNot(const Variant& a) {
  if (a.IsArray()) RaiseInvalidOperation();
  if (a.IsNull()) return a;
  if (VariantOps::Type(a) == varBoolean) return Variant(!a.AsBoolean());
  return VariantOps::FromInt(~a.AsInt64(), VariantOps::Type(a) == varInt64);
}

// ============================================================ comparison

bool operator==(const Variant& a, const Variant& b) { return VariantOps::Compare(a, b) == 0; }
// True only for an ordered result of -1, so a NaN never compares as less.
bool operator<(const Variant& a, const Variant& b) { return VariantOps::Compare(a, b) == -1; }
// The unordered result 2 is excluded, so a NaN is never less than or equal to anything.
bool operator<=(const Variant& a, const Variant& b) {
  const int c = VariantOps::Compare(a, b);
  return c == -1 || c == 0;
}

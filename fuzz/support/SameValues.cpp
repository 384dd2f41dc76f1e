/*
 * Compares the published properties of two objects through the runtime's type information and
 * reports the first difference as a path with both values. SameValuesWalk goes into collection
 * items and nested objects that are not components, down to a fixed depth, and matches component
 * references by name alone. DifferentValue starts the walk at the root with an empty path.
 * DifferentComponentValue runs the same comparison for each component one owner holds against the
 * matching component of the other owner, found by name or, for unnamed ones, by class and order.
 */
#include "fuzz/support/SameValues.h"

#include <cmath>

#include "platform/runtime/Collection.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"

namespace fuzz {
namespace {

// Nested objects may refer to one another: the walk stops this deep.
constexpr int kSameValuesDepth = 16;

// Narrows a wide string for the report one unit at a time: units below 128 stay as they are and
// every other unit becomes '?', so u"é1" reads "?1".
std::string SameValuesText(const WideString& w) {
  std::string s;
  for (char16_t c : w) s += c < 128 ? char(c) : '?';
  return s;
}

std::string SameValuesWalk(TObject* a, TObject* b, bool lists, const std::function<bool(const AnsiString&)>& skip,
                           const AnsiString& prefix, int depth) {
  // Past the depth limit, or with either side null, the walk reports no difference. A nested
  // object missing on one side is caught by the caller's tkClass case before it recurses.
  if (depth > kSameValuesDepth || !a || !b) return {};
  auto differ = [&](const AnsiString& path, const std::string& x, const std::string& y) {
    return path + ": " + x + " / " + y;
  };
  if (lists) {
    auto* la = dynamic_cast<TStrings*>(a);
    auto* lb = dynamic_cast<TStrings*>(b);
    // With Lists, string lists are compared first as their whole text. When the texts match, the
    // walk goes on to the lists' other published properties.
    if (la && lb && la->GetText() != lb->GetText()) return differ(prefix, la->GetText(), lb->GetText());
  }
  // A collection is compared by its count first, then item by item at paths such as "Items[2]",
  // one level deeper; the first item that differs ends the walk.
  if (auto* ca = dynamic_cast<TCollection*>(a)) {
    auto* cb = dynamic_cast<TCollection*>(b);
    if (!cb) return differ(prefix, "a collection", "none");
    if (ca->Count() != cb->Count()) return differ(prefix + ".Count", IntToStr(ca->Count()), IntToStr(cb->Count()));
    for (int32_t i = 0; i < ca->Count(); ++i) {
      std::string d = SameValuesWalk(ca->Items(i), cb->Items(i), lists, skip, prefix + "[" + IntToStr(i) + "]", depth + 1);
      if (!d.empty()) return d;
    }
  }
  for (const TPropInfo* p : GetPropList(a, tkProperties)) {
    // Only properties that can be read and that the writer would store take part. Skip gets the
    // full dotted path, so a single nested value can be left out.
    if (!p->HasGetter() || !IsStoredProp(a, p)) continue;
    const AnsiString path = prefix.empty() ? p->Name : prefix + "." + p->Name;
    if (skip && skip(path)) continue;
    // A property with no setter is compared only when it holds an object, because such objects are
    // filled in place through their getter.
    if (p->Kind() != tkClass && !p->HasSetter()) continue;
    // The path and both values as text when they differ.
    auto compare = [&](const auto& x, const auto& y, auto text) {
      return x == y ? std::string() : differ(path, text(x), text(y));
    };
    auto number = [](int64_t v) { return std::string(IntToStr(v)); };
    std::string d;
    // Ordinal kinds are compared as numbers here; the switch below handles the remaining kinds and
    // leaves d alone for these.
    if (tkOrdinals.Contains(p->Kind())) d = compare(GetOrdProp(a, p), GetOrdProp(b, p), number);
    switch (p->Kind()) {
      case tkInt64:
        d = compare(GetInt64Prop(a, p), GetInt64Prop(b, p), number);
        break;
      case tkFloat: {
        const long double x = GetFloatProp(a, p), y = GetFloatProp(b, p);
        // Two NaNs count as equal, since NaN == NaN is false and a NaN would otherwise differ from
        // itself. Eighteen significant digits are enough to show two different long doubles apart.
        if (!(std::isnan(x) && std::isnan(y)))
          d = compare(x, y, [](long double v) { return std::string(FloatToStrF(v, ffGeneral, 18, 0)); });
        break;
      }
      case tkString:
      case tkLString:
        d = compare(GetStrProp(a, p), GetStrProp(b, p), [](const AnsiString& v) { return "'" + v + "'"; });
        break;
      case tkWString:
        d = compare(GetWideStrProp(a, p), GetWideStrProp(b, p), SameValuesText);
        break;
      case tkClass: {
        TObject* x = GetObjectProp(a, p);
        TObject* y = GetObjectProp(b, p);
        auto* cx = dynamic_cast<TComponent*>(x);
        auto* cy = dynamic_cast<TComponent*>(y);
        if (cx || cy) {
          // A reference to another component: the same name, or none on both sides.
          const AnsiString nx = cx ? cx->GetName() : "", ny = cy ? cy->GetName() : "";
          // The !cx != !cy test catches a reference present on one side only, even when that
          // side's component has an empty name.
          if (!cx != !cy || nx != ny) return differ(path, nx, ny);
          break;
        }
        // A plain object present on one side only is a difference. When both are present, they are
        // walked one level deeper with this property's path as the prefix.
        if (!x != !y) return differ(path, x ? "an object" : "none", y ? "an object" : "none");
        d = SameValuesWalk(x, y, lists, skip, path, depth + 1);
        break;
      }
      default:
        break;
    }
    if (!d.empty()) return d;
  }
  return {};
}

}  // namespace

std::string DifferentValue(TObject* Original, TObject* Read, bool Lists,
                           const std::function<bool(const AnsiString&)>& Skip) {
  // With an empty prefix, top-level paths are bare property names such as "Caption".
  return SameValuesWalk(Original, Read, Lists, Skip, "", 0);
}


namespace {

// The component of Read that stands for Original's component i: the one of the same name, or
// for an unnamed one, Read's unnamed component of the same class in the same place among those.
TComponent* SameComponent(TComponent* Original, int32_t i, TComponent* Read) {
  TComponent* first = Original->Components(i);
  // A named component is looked up by its name alone.
  if (!first->GetName().empty()) return Read->FindComponent(first->GetName());
  auto unnamedAlike = [&](TComponent* c) { return c->GetName().empty() && c->ClassName() == first->ClassName(); };
  int32_t place = 0;
  // Counts the unnamed components of the same class before index i. The bool adds as 0 or 1, so
  // the third unnamed TLabel gives place 2.
  for (int32_t j = 0; j < i; ++j) place += unnamedAlike(Original->Components(j));
  for (int32_t j = 0; j < Read->ComponentCount(); ++j)
    if (unnamedAlike(Read->Components(j)) && place-- == 0) return Read->Components(j);
  return nullptr;
}

}  // namespace

std::string DifferentComponentValue(TComponent* Original, TComponent* Read) {
  std::string differs;
  // Stops at the first component that differs.
  for (int32_t i = 0; i < Original->ComponentCount() && differs.empty(); ++i) {
    TComponent* first = Original->Components(i);
    // A control read without a parent (placed inside a component that holds none) is not
    // written: a definition holds controls through their parents.
    if (first->HasParent() && !first->GetParentComponent()) continue;
    TComponent* second = SameComponent(Original, i, Read);
    // A component found under the same name but with another class counts as missing.
    if (second && second->ClassName() != first->ClassName()) second = nullptr;
    differs = second ? DifferentValue(first, second, true) : "missing";
    // Prefixes the component's name, giving "Label1.Caption: 'a' / 'b'" or "Label1.missing".
    if (!differs.empty()) differs = first->GetName() + "." + differs;
  }
  return differs;
}

}  // namespace fuzz

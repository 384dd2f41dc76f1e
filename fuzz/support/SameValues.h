// Whether what a reader read back from a writer's output is what the writer was given: the
// published values of two objects compared one by one.
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Types.h"

class TObject;
class TComponent;

namespace fuzz {

// The first published, stored and settable value in which Read differs from Original, as
// "path: original / read"; empty when none does.  Nested objects, collection items and string
// lists (with Lists) are compared too, components by name; events and variants are not.  Paths
// for which Skip answers true are left out.
std::string DifferentValue(TObject* Original, TObject* Read, bool Lists,
                           const std::function<bool(const AnsiString& Path)>& Skip = {});

// The same for each component Original owns against Read's component of the same name (or, when
// unnamed, at the same index), as "name.path: original / read" or "name.missing".
std::string DifferentComponentValue(TComponent* Original, TComponent* Read);

}  // namespace fuzz

// What the plot's configuration harnesses share: the first published value in which two plots'
// objects differ.  Header only: the support library does not link the plot.
#pragma once

#include <algorithm>
#include <string>

#include "platform/runtime/Lists.h"
#include "platform/runtime/Strings.h"
#include "widgets/iGPFunctions.h"

#include "platform/runtime/NumText.h"
#include "platform/runtime/TypInfo.h"
#include "plot/iPlot.h"
#include "plot/iPlotAnnotation.h"
#include "plot/iPlotDataCursor.h"
#include "plot/iPlotDataView.h"
#include "plot/iPlotLabel.h"
#include "plot/iPlotLegend.h"
#include "plot/iPlotLimit.h"
#include "plot/iPlotTable.h"
#include "plot/iPlotToolBar.h"

namespace fuzz {

// The objects a "Plot Config" text asks for: the sum of its count lines' values (0 for a line
// that holds no number).
inline int64_t PlotConfigObjects(const AnsiString& Text) {
  TStringList lines;
  lines.SetText(Text);
  int64_t objects = 0;
  for (const char* kind : {"Channel", "XAxis", "YAxis", "ToolBar", "Legend", "Table", "Label", "DataView",
                           "DataCursor", "Limit", "Annotation"}) {
    AnsiString value;
    if (ExtractNameValue(AnsiString(kind) + "Count", value, &lines)) objects += std::max(StrToIntDef(value, 0), 0);
  }
  return objects;
}

// The property text file writes a float with 15 significant digits (FloatToStr), so a value
// needing more comes back rounded: floats are compared as that writer gives them.  Once the
// writer gives each float the digits that read back exactly, this becomes an exact comparison.
inline bool PlotConfigFloatsSameAsWritten(long double A, long double B) { return FloatToStr(A) == FloatToStr(B); }

// The path of the first value the file carries (a property with a setter, stored) in which A and
// B differ, "" when none.
inline std::string PlotConfigObjectDifference(TObject* A, TObject* B, const std::string& Path, int Depth = 0) {
  if (!A || !B) return A == B ? "" : Path;
  if (Depth > 16 || A->ClassType().Name() != B->ClassType().Name()) return Depth > 16 ? "" : Path;
  for (const TPropInfo* p : GetPropList(A, tkProperties)) {
    if (!p->HasSetter() || !p->HasGetter() || !IsStoredProp(A, p)) continue;
    const std::string path = Path + "." + p->Name;
    const TTypeKind kind = p->Kind();
    bool same = true;
    if (kind == tkClass) {
      if (auto* sub = dynamic_cast<TPersistent*>(GetObjectProp(A, p))) {
        const std::string inner =
            PlotConfigObjectDifference(sub, dynamic_cast<TPersistent*>(GetObjectProp(B, p)), path, Depth + 1);
        if (!inner.empty()) return inner;
      }
    } else if (kind == tkFloat) {
      same = PlotConfigFloatsSameAsWritten(GetFloatProp(A, p), GetFloatProp(B, p));
    } else if (kind == tkString || kind == tkLString) {
      // The file keeps a value on one line.
      AnsiString a = GetStrProp(A, p);
      std::replace_if(a.begin(), a.end(), [](char C) { return C == '\r' || C == '\n'; }, ' ');
      same = a == GetStrProp(B, p);
    } else if (kind == tkInteger || kind == tkChar || kind == tkWChar || kind == tkEnumeration || kind == tkSet) {
      same = GetOrdProp(A, p) == GetOrdProp(B, p);
    }
    if (!same) return path;
  }
  return "";
}

// The first object value in which the objects of A and B differ, kind by kind, "" when none.
inline std::string PlotConfigDifference(TiPlotComponent& A, TiPlotComponent& B) {
  std::string d;
  auto kind = [&](const char* Name, int32_t Count, auto Get) {
    for (int32_t i = 0; d.empty() && i < Count; ++i)
      d = PlotConfigObjectDifference(Get(A, i), Get(B, i), Name + std::to_string(i));
  };
  kind("Channel", A.ChannelCount(), [](TiPlotComponent& P, int32_t I) { return P.GetChannel(I); });
  kind("XAxis", A.XAxisCount(), [](TiPlotComponent& P, int32_t I) { return P.GetXAxis(I); });
  kind("YAxis", A.YAxisCount(), [](TiPlotComponent& P, int32_t I) { return P.GetYAxis(I); });
  kind("ToolBar", A.ToolBarCount(), [](TiPlotComponent& P, int32_t I) { return P.GetToolBar(I); });
  kind("Legend", A.LegendCount(), [](TiPlotComponent& P, int32_t I) { return P.GetLegend(I); });
  kind("Table", A.TableCount(), [](TiPlotComponent& P, int32_t I) { return P.GetTable(I); });
  kind("Label", A.LabelCount(), [](TiPlotComponent& P, int32_t I) { return P.GetLabel(I); });
  kind("DataView", A.DataViewCount(), [](TiPlotComponent& P, int32_t I) { return P.GetDataView(I); });
  kind("DataCursor", A.DataCursorCount(), [](TiPlotComponent& P, int32_t I) { return P.GetDataCursor(I); });
  kind("Limit", A.LimitCount(), [](TiPlotComponent& P, int32_t I) { return P.GetLimit(I); });
  kind("Annotation", A.AnnotationCount(), [](TiPlotComponent& P, int32_t I) { return P.GetAnnotation(I); });
  return d;
}

}  // namespace fuzz

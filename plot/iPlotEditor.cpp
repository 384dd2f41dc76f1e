// The plot's property editor form.
//
// Sections: construction | building the pages | loading and writing | object lists |
// "Control" page | layout page | page memory and activation | master manager's editor operations
#include "plot/iPlotEditor.h"

#include <map>

#include "platform/runtime/NumText.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/StdButtons.h"
#include "plot/iPlotAxis.h"
#include "plot/iPlotChannel.h"
#include "plot/iPlotChannelCustom.h"
#include "plot/iPlotComponent.h"
#include "plot/iPlotDataCursor.h"
#include "plot/iPlotDataView.h"
#include "plot/iPlotLabel.h"
#include "plot/iPlotLayoutViewer.h"
#include "plot/iPlotLegend.h"
#include "plot/iPlotLimit.h"
#include "plot/iPlotMasterManager.h"
#include "plot/iPlotTable.h"
#include "plot/iPlotToolBar.h"

#include "plot/defs/iPlotEditorForm_def.inc"

// ============================================================================================
// construction
// ============================================================================================

const TClassInfo& TiPlotEditorForm::ClassInfo() {
  using E = TiPlotEditorForm;
  // Built on the first call and kept for every later one, it registers the form under its class
  // name with TiCustomEditorForm as the base, and exposes FPageControl as "PageControl" and
  // FormCreate by name.
  static const TClassInfo info = TClassInfo::Of<E, TiCustomEditorForm>("TiPlotEditorForm")
                                     .Field("PageControl", &E::FPageControl)
                                     .Method("FormCreate", &E::FormCreate);
  return info;
}

// Only the base is constructed here; the pages, their controls and the layout plan come from
// BuildPages, which FormCreate runs.
TiPlotEditorForm::TiPlotEditorForm(TComponent* AOwner) : TiCustomEditorForm(AOwner) {}

TiPlotEditorForm::~TiPlotEditorForm() = default;

// The dialog border is set first, and then BuildPages creates every page, control and layout.
void TiPlotEditorForm::FormCreate(TObject*) {
  SetBorderStyle(bsDialog);
  BuildPages();
}

// The base destruction runs first; only then are the master and the plot told that this editor is
// gone, each only when it was set.
void TiPlotEditorForm::DoDestroy() {
  TiCustomEditorForm::DoDestroy();
  if (FMaster) FMaster->EditorDestroyed(this);
  if (FPlot) FPlot->OnAfterCloseEditor(this);
}

// ============================================================================================
// building the pages
// ============================================================================================

namespace {

constexpr int32_t kRowHeight = 22;  // one row of a sheet or group
constexpr int32_t kGap = 6;         // between a label and its control
constexpr int32_t kColumnGap = 12;  // between columns
// Width of a numeric edit, and the floor or fallback width that NaturalWidth uses for combo boxes,
// buttons, colour pickers and unknown controls.
constexpr int32_t kNumberWidth = 64;
constexpr int32_t kTextWidth = 112;  // names, titles, file names
// Width of each object page's list box; the Add and Remove buttons below it share this width in
// halves.
constexpr int32_t kListWidth = 112;
constexpr int32_t kGroupSide = 6;  // a group's inner margin left, right and below
constexpr int32_t kGroupTop = 18;  // room for a group's caption

// Keeps only ASCII letters and digits, so a sheet caption can become part of a component name:
// "File I/O" gives "FileIO" and "Grid Lines" gives "GridLines".
AnsiString CompactName(const AnsiString& Text) {
  AnsiString out;
  for (char c : Text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  return out;
}

bool StartsWithNoCase(const AnsiString& Text, const AnsiString& Prefix) {
  // False when Text is shorter than Prefix; otherwise only the first Prefix.size() characters are
  // compared, ignoring case.
  return Text.size() >= Prefix.size() && SameText(Text.substr(0, Prefix.size()), Prefix);
}

// Null adds nothing; otherwise every '|' ends an item and empty pieces are kept, so "a||b" adds
// "a", "" and "b", and "" adds one empty item.
void SplitItems(TStrings* Target, const char* Items) {
  if (!Items) return;
  AnsiString item;
  for (const char* p = Items;; ++p) {
    if (*p == '|' || *p == 0) {
      Target->Add(item);
      item.clear();
      // The terminator ends the last item, so a trailing '|' yields a trailing empty item.
      if (*p == 0) break;
    } else {
      item += *p;
    }
  }
}

template <class T>
T* MakeControl(TiPlotEditorForm* Form, TWinControl* Parent, const AnsiString& Name) {
  // The form owns every control it makes, which is what lets FindComponent on the form find the
  // control later by its Name.
  auto* c = new T(Form);
  // Captions and group boxes stay unnamed, since they are never looked up.
  if (!Name.empty()) c->SetName(Name);
  c->SetParent(Parent);
  return c;
}

// The name a file picker's dialog opens on; the log pickers are save pickers.
void SetPickerFileName(TComponent* Picker, const AnsiString& Name) {
  // A picker is at most one of the two kinds; a null or any other component is left as it is.
  if (auto* open = dynamic_cast<TiComponentEditorOpenPicker*>(Picker)) open->FileName = Name;
  if (auto* save = dynamic_cast<TiComponentEditorSavePicker*>(Picker)) save->FileName = Name;
}

// The edits a value converter picker writes into, and the page it opens on.
const TiValueConverterPageType* ConverterPageOf(const AnsiString& Edit) {
  // Function-local statics, so the returned pointers stay valid after the call; BuildFields copies
  // the value they point to.
  static const TiValueConverterPageType dateTime = ivcptDateTime, interval = ivcptInterval;
  // Only the two axes' minimum edits open on the date/time page; the span, increment, start,
  // reference and width edits listed below open on the interval page.
  if (Edit == "XAxisMinEdit" || Edit == "YAxisMinEdit") return &dateTime;
  static const char* const intervals[] = {"XAxisSpanEdit",
                                          "XAxisDesiredIncrementEdit",
                                          "XAxisDesiredStartEdit",
                                          "XAxisCartesianChildRefValueEdit",
                                          "YAxisSpanEdit",
                                          "YAxisDesiredIncrementEdit",
                                          "YAxisDesiredStartEdit",
                                          "YAxisCartesianChildRefValueEdit",
                                          "ChannelBarWidthEdit",
                                          "ChannelHighLowOpenWidthEdit",
                                          "ChannelHighLowOpenHeightEdit",
                                          "ChannelHighLowCloseWidthEdit",
                                          "ChannelHighLowCloseHeightEdit",
                                          "ChannelHighLowBarWidthEdit"};
  for (const char* name : intervals)
    if (Edit == name) return &interval;
  // nullptr tells BuildFields to give the edit no converter picker.
  return nullptr;
}

// The class whose properties a page edits, by the page's prefix ("" for the plot itself).
const TClassInfo& PageClass(const AnsiString& Prefix) {
  // Accessors rather than the infos themselves, so a class's description is fetched only when its
  // prefix is asked for.
  static const std::pair<const char*, const TClassInfo& (*)()> classes[] = {
      {"Channel", &TiPlotChannel::ClassInfo}, {"DataCursor", &TiPlotDataCursor::ClassInfo},
      {"Limit", &TiPlotLimit::ClassInfo},     {"Label", &TiPlotLabel::ClassInfo},
      {"XAxis", &TiPlotXAxis::ClassInfo},     {"YAxis", &TiPlotYAxis::ClassInfo},
      {"Legend", &TiPlotLegend::ClassInfo},   {"Table", &TiPlotTable::ClassInfo},
      {"ToolBar", &TiPlotToolBar::ClassInfo}, {"DataView", &TiPlotDataView::ClassInfo}};
  for (const auto& [prefix, info] : classes)
    if (Prefix == prefix) return info();
  // Any prefix not in the table, the empty prefix of the "Control" fields included, resolves to
  // the plot component's class.
  return TiPlotComponent::ClassInfo();
}

// Properties shown in a wide edit; every other edit holds a number.
bool IsTextProperty(const AnsiString& Property) {
  // Decides only an edit's width in BuildFields: kTextWidth for these property names and
  // kNumberWidth for all others.
  for (const char* p : {"Name", "TitleText", "Title", "Caption", "PrintDocumentName", "LogFileName"})
    if (Property == p) return true;
  return false;
}

int32_t TextWidthIn(TFont* Font, const AnsiString& Text) {
  // A fresh 1x1 bitmap per call supplies a canvas that takes the font; the result is the text's
  // width in that font.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  TCanvas* c = scratch.GetCanvas();
  c->SetFont(Font);
  return c->TextWidth(Text);
}

// The width a control needs to show its whole text.
int32_t NaturalWidth(TControl* C) {
  if (auto* check = dynamic_cast<TiCheckBox*>(C))
    return TextWidthIn(check->GetFont(), check->GetCaption()) + 22;
  if (auto* radio = dynamic_cast<TiRadioGroup*>(C)) {
    // Each item's mark is centred 14 pixels into its column and its text starts 12 pixels after
    // the centre; the next column's mark reaches 5 pixels left of its centre.
    int32_t item = 0;
    // The widest item decides the width of every column.
    for (int32_t i = 0; i < radio->GetItems()->Count(); ++i)
      item = std::max(item, TextWidthIn(radio->GetFont(), radio->GetItems()->Strings(i)));
    // A radio group with no columns set is measured as one column.
    const int32_t columns = std::max(1, radio->GetColumns());
    const int32_t caption =
        TextWidthIn(radio->GetFont(), radio->GetCaption()) + 2 * TextWidthIn(radio->GetFont(), "A");
    // Example: two columns whose widest item is 40 pixels need 14 + 2 * (40 + 28) = 150; the
    // caption's width plus two "A" widths plus 4 wins only when it is larger.
    return std::max(14 + columns * (item + 28), caption + 4);
  }
  if (auto* combo = dynamic_cast<TComboBox*>(C)) {
    int32_t item = 0;
    for (int32_t i = 0; i < combo->GetItems()->Count(); ++i)
      item = std::max(item, TextWidthIn(combo->GetFont(), combo->GetItems()->Strings(i)));
    // Name choosers are filled later, from the plot's object names.
    return combo->GetItems()->Count() == 0 ? 96 : std::max(kNumberWidth, item + 30);
  }
  if (auto* button = dynamic_cast<TButtonControl*>(C))
    return std::max(kNumberWidth, TextWidthIn(button->GetFont(), button->GetCaption()) + 20);
  if (auto* group = dynamic_cast<TCustomGroupBox*>(C))
    return TextWidthIn(group->GetFont(), group->GetCaption()) + 2 * kGroupSide + 8;
  // Colour pickers have no text of their own to measure.
  if (Is<TiComponentEditorColorPicker>(C)) return kNumberWidth;
  if (auto* label = dynamic_cast<TCustomLabel*>(C))
    return std::max(110, TextWidthIn(label->GetFont(), label->GetCaption()));
  // Edits, up-downs and any other control get the number width.
  return kNumberWidth;
}

int32_t LabelWidth(TControl* Label) {
  auto* l = dynamic_cast<TCustomLabel*>(Label);
  // Caption width plus 2; a null or non-label control takes no width, so the label column stays 0
  // for rows without captions.
  return l ? TextWidthIn(l->GetFont(), l->GetCaption()) + 2 : 0;
}

}  // namespace

// One row of a container: an optional caption label, the control and the small buttons at its
// right; a group box's row is laid out from the group's own rows; an inner page control takes
// what the rows leave on the right.
struct TiEditorRow {
  // The caption shown to the left; null for check boxes, radio groups, buttons, groups and inner
  // page controls.
  TControl* Label = nullptr;
  TControl* Control = nullptr;
  // Pickers and up-downs placed one after another to the right of Control, in the order
  // AttachRight added them, each at its own width.
  std::vector<TControl*> Extras;
  int32_t Width = 0;  // 0: as the control's text needs
  // Control is a group box whose own rows Arrange lays out inside it.
  bool Group = false;
  // Control is an inner page control: Arrange skips it while filling columns and afterwards gives
  // it the space the rows leave.
  bool Fill = false;
};

struct TiEditorLayoutPlan {
  // The rows of each container in the order they were added; that order becomes the on-screen
  // order, top to bottom and then column by column.
  std::map<TWinControl*, std::vector<TiEditorRow>> Rows;
  // The group box for each caption within a parent, so asking for the same path twice yields the
  // same box.
  std::map<std::pair<TWinControl*, AnsiString>, TWinControl*> Groups;
};

TWinControl* TiPlotEditorForm::SheetFor(TPageControl* Pages, const char* Caption) {
  // A caption that is already present returns its sheet, so captions stay unique per page control;
  // a new sheet goes last, so tabs keep the order in which they were first asked for.
  for (int32_t i = 0; i < Pages->PageCount(); ++i)
    if (Pages->Pages(i)->GetCaption() == Caption) return Pages->Pages(i);
  auto* sheet = new TTabSheet(this);
  sheet->SetPageControl(Pages);
  sheet->SetCaption(Caption);
  return sheet;
}

TWinControl* TiPlotEditorForm::GroupFor(TWinControl* Sheet, const char* Path) {
  // Walks the '>'-separated path one caption at a time, nesting each group in the one before:
  // "A>B" gives group B inside group A inside Sheet. An empty path gives one group with an empty
  // caption.
  TWinControl* parent = Sheet;
  const AnsiString path = Path;
  size_t from = 0;
  while (from <= path.size()) {
    // Where no '>' follows, npos is clamped to the end, so the last caption runs to it.
    const size_t to = std::min(path.find('>', from), path.size());
    const AnsiString caption = path.substr(from, to - from);
    // A missing key inserts a null entry, so the reference is filled in place when the box is
    // made.
    TWinControl*& group = FPlan->Groups[{parent, caption}];
    if (!group) {
      auto* box = MakeControl<TiComponentEditorGroupBox>(this, parent, "");
      box->SetCaption(caption);
      // The new group becomes a row of its parent, where Arrange places it and lays out its own
      // rows.
      FPlan->Rows[parent].push_back(TiEditorRow{nullptr, box, {}, 0, true, false});
      group = box;
    }
    parent = group;
    // After the last caption, from passes path.size(), which ends the loop.
    from = to + 1;
  }
  return parent;
}

void TiPlotEditorForm::PlaceRow(TWinControl* Container, TControl* Control, TControl* Label, int32_t Width) {
  // A caption belongs to its control: it is hidden with it and its accelerator focuses it.
  if (auto* caption = dynamic_cast<TCustomLabel*>(Label))
    if (auto* win = dynamic_cast<TWinControl*>(Control)) caption->SetFocusControl(win);
  // A Width of 0 leaves the width to NaturalWidth when Arrange runs.
  FPlan->Rows[Container].push_back(TiEditorRow{Label, Control, {}, Width, false, false});
}

void TiPlotEditorForm::AttachRight(TControl* Control, TControl* Extra) {
  // Searches every container's rows and stops at the first row whose control is Control; when no
  // row holds it, as for a hidden name edit, Extra is placed nowhere.
  for (auto& [container, rows] : FPlan->Rows)
    for (TiEditorRow& r : rows)
      if (r.Control == Control) {
        r.Extras.push_back(Extra);
        return;
      }
}

// Lays the rows of Container out in columns, top to bottom, a new column when the next row would
// pass Bottom; captions of a column share one width so that their controls line up.  Returns the
// right and bottom edges used.  With Place false it only measures.
TSize TiPlotEditorForm::Arrange(TWinControl* Container, int32_t Left, int32_t Top, int32_t Bottom,
                                bool Place) {
  auto found = FPlan->Rows.find(Container);
  // A container with no rows uses no space: its right and bottom edges are the given left and top.
  if (found == FPlan->Rows.end()) return {Left, Top};
  std::vector<TiEditorRow>& rows = found->second;
  struct Slot {
    TiEditorRow* Row;
    int32_t Y, Height;
    TSize Content;  // a group's rows
  };
  // Pass one assigns rows to columns and vertical positions; pass two measures each column's width
  // and, when Place is true, sets the bounds.
  std::vector<std::vector<Slot>> columns(1);
  int32_t y = Top;
  for (TiEditorRow& r : rows) {
    if (r.Fill) continue;
    // A plain row is one row high; groups and radio groups change Height below.
    Slot s{&r, 0, kRowHeight, {}};
    if (r.Group) {
      // A group may take a whole column's height.
      s.Content = Arrange(static_cast<TWinControl*>(r.Control), kGroupSide, kGroupTop,
                          Bottom - Top - kGroupSide, false);
      // Example: a group with three rows has a content bottom of 18 + 3 * 22 = 84, so its height
      // is 90.
      s.Height = s.Content.cy + kGroupSide;
    } else if (Is<TiRadioGroup>(r.Control)) {
      // A radio group's caption frame and its line of items take two rows.
      s.Height = 2 * kRowHeight;
    }
    // A new column starts only when the current one already holds a row, so a row taller than the
    // space still gets placed, alone in its own column.
    if (y + s.Height > Bottom && !columns.back().empty()) {
      columns.emplace_back();
      y = Top;
    }
    s.Y = y;
    // Groups keep 4 pixels clear of whatever follows them.
    y += s.Height + (r.Group ? 4 : 0);
    columns.back().push_back(s);
  }
  // x is the current column's left edge; right and bottom collect the extent used over all
  // columns.
  int32_t x = Left, right = Left, bottom = Top;
  for (auto& column : columns) {
    if (column.empty()) continue;
    int32_t labels = 0, controls = 0, whole = 0;
    for (const Slot& s : column) {
      const TiEditorRow& r = *s.Row;
      // A group is as wide as its content plus the right margin or as its caption, whichever is
      // wider; other rows use their set width or their natural one.
      int32_t w = r.Group ? std::max(s.Content.cx + kGroupSide, NaturalWidth(r.Control))
                          : (r.Width ? r.Width : NaturalWidth(r.Control));
      // Extras sit to the right, so they add to the width the row needs.
      for (TControl* e : r.Extras) w += e->Width();
      if (r.Label) {
        labels = std::max(labels, LabelWidth(r.Label));
        controls = std::max(controls, w);
      } else {
        whole = std::max(whole, w);
      }
    }
    // Labelled rows need the widest caption, the gap and the widest control; unlabelled rows span
    // the whole column. Example: captions up to 60 and controls up to 82 give 60 + 6 + 82 = 148,
    // which wins over an unlabelled row of 120.
    const int32_t width = std::max(whole, labels ? labels + kGap + controls : controls);
    for (const Slot& s : column) {
      const TiEditorRow& r = *s.Row;
      // The bottom is collected even when only measuring, because a group's height is taken from
      // it.
      bottom = std::max(bottom, s.Y + s.Height);
      if (!Place) continue;
      if (r.Group) {
        // A group takes the full column width; its rows are then placed inside it, with the
        // group's own height as the limit.
        r.Control->SetBounds(x, s.Y, width, s.Height);
        Arrange(static_cast<TWinControl*>(r.Control), kGroupSide, kGroupTop, s.Height - kGroupSide, true);
        continue;
      }
      int32_t cx = x, w = r.Width ? r.Width : NaturalWidth(r.Control);
      if (r.Label) {
        // Every caption in a column gets the same width, so all its controls start at one x; the
        // 3-pixel offset and the 6-pixel shorter height keep the text inside the row.
        r.Label->SetBounds(x, s.Y + 3, labels, kRowHeight - 6);
        cx = x + labels + kGap;
      } else if (!Is<TiRadioGroup>(r.Control) && !Is<TButtonControl>(r.Control)) {
        w = width;  // check boxes take the column's width
      }
      // The control is 2 pixels shorter than its slot, so neighbouring rows do not touch.
      r.Control->SetBounds(cx, s.Y, w, s.Height - 2);
      for (TControl* e : r.Extras) {
        // Each extra starts where the control or the previous extra ends.
        e->SetBounds(cx + w, s.Y, e->Width(), s.Height - 2);
        w += e->Width();
      }
    }
    right = x + width;
    // The next column begins one column gap further right.
    x = right + kColumnGap;
  }
  if (Place)
    for (TiEditorRow& r : rows)
      if (r.Fill) {
        // An inner page control takes the rest of the sheet: below a few rows, else beside them.
        const int32_t w = Container->GetClientWidth(), h = Container->GetClientHeight();
        // Example in a 400x300 client: with nothing placed the control gets the whole 400x300;
        // with one column ending at 120 it gets 0,122 and a height of 178; otherwise it starts 8
        // pixels past the rows' right edge and takes the rest of the width.
        if (right == Left)
          r.Control->SetBounds(0, 0, w, h);
        else if (columns.size() == 1 && bottom < h / 2)
          r.Control->SetBounds(0, bottom + 2, w, h - bottom - 2);
        else
          r.Control->SetBounds(right + kColumnGap - 4, 0, w - right - kColumnGap + 4, h);
        // The sizes of its sheets depend on its bounds, so it is laid out only once those bounds
        // are set.
        LayOutTree(static_cast<TWinControl*>(r.Control));
      }
  return {right, bottom};
}

// Every sheet below Container gets its rows laid out, inner sheets after their page control.
void TiPlotEditorForm::LayOutTree(TWinControl* Container) {
  if (auto* pages = dynamic_cast<TPageControl*>(Container)) {
    // Hidden sheets are not aligned until shown: give them their size now.
    const TRect inside = pages->DisplayRect();
    for (int32_t i = 0; i < pages->PageCount(); ++i) {
      TTabSheet* sheet = pages->Pages(i);
      sheet->SetBounds(inside.Left, inside.Top, inside.Width(), inside.Height());
      // Each sheet is then laid out at its new size.
      LayOutTree(sheet);
    }
    return;
  }
  if (FPlan->Rows.count(Container)) {
    // A container with rows is arranged from a 4-pixel margin down to 2 pixels above its client
    // bottom; Arrange handles its groups and inner page controls, so no further descent is needed
    // here.
    Arrange(Container, 4, 4, Container->GetClientHeight() - 2, true);
    return;
  }
  // Containers without rows, such as an object page's sheet holding its list, buttons and sub page
  // control or panel, are only passed through to their windowed children.
  for (int32_t i = 0; i < Container->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(Container->Controls(i))) LayOutTree(child);
}

// For each field, creates the control of its kind, with its caption and any converter picker or
// up-down, in the container named by its Sheet and Group, and records the row for layout. A Sheet
// of "Outer>Inner" puts the field on sheet Inner of a page control that sits on sheet Outer.
// Single receives the fields when SubPages is null, and Change is hooked to every control made.
void TiPlotEditorForm::BuildFields(const std::vector<TiPlotEditorField>& Fields, TPageControl* SubPages,
                                   TWinControl* Single, const TNotifyEvent& Change, const AnsiString& Prefix,
                                   bool HideName) {
  for (const TiPlotEditorField& f : Fields) {
    TWinControl* parent = Single;
    if (SubPages) {
      // A field that names no sheet lands on "General".
      const AnsiString sheet = f.Sheet && *f.Sheet ? f.Sheet : "General";
      const size_t split = sheet.find('>');
      TWinControl* outer =
          SheetFor(SubPages, split == AnsiString::npos ? sheet.c_str() : sheet.substr(0, split).c_str());
      parent = outer;
      if (split != AnsiString::npos) {
        // A sheet of its own page control, named after the outer sheet.
        const AnsiString outerName = sheet.substr(0, split);
        // Example: prefix "XAxis" with outer sheet "Labels" gives "XAxisLabelsPageControl"; a data
        // view outer sheet "Grid Lines" gives "DataViewGridLinesCustomPageControl", matching the
        // names RememberedPageControls looks up.
        AnsiString pcName =
            Prefix + CompactName(outerName) + (Prefix == "DataView" ? "CustomPageControl" : "PageControl");
        auto* inner = dynamic_cast<TPageControl*>(FindComponent(pcName));
        // Later fields of the same outer sheet find the control made by the first one, so it gets
        // only one Fill row.
        if (!inner) {
          inner = MakeControl<TiComponentEditorPageControl>(this, outer, pcName);
          FPlan->Rows[outer].push_back(TiEditorRow{nullptr, inner, {}, 0, false, true});
        }
        parent = SheetFor(inner, sheet.substr(split + 1).c_str());
      }
    }
    // Groups nest inside whatever container the sheet choice produced.
    if (f.Group) parent = GroupFor(parent, f.Group);
    // Captions are made only for the kinds that show one, in the field's container.
    const auto label = [&]() -> TCustomLabel* {
      auto* l = MakeControl<TLabel>(this, parent, "");
      l->SetCaption(f.Caption);
      return l;
    };
    switch (f.Kind) {
      case ipefEdit: {
        TCustomLabel* l = label();
        auto* e = MakeControl<TiComponentEditorEdit>(this, parent, f.Control);
        // Edits report through OnUpdate; the other kinds use OnClick or OnChange.
        e->OnUpdate = Change;
        if (HideName && f.Property == "Name") {
          // Pages that always edit their first object show neither list nor name.
          l->SetVisible(false);
          e->SetVisible(false);
          // The hidden edit still exists under its name, so LoadField and WriteField keep working
          // with it; it only gets no row.
          break;
        }
        PlaceRow(parent, e, l, IsTextProperty(f.Property) ? kTextWidth : kNumberWidth);
        int16_t lo, hi;
        int32_t inc;
        // The result, listed, is one of the ways an edit qualifies for the up-down below.
        const bool listed = PlotEditorUpDownBounds(f.Control, lo, hi, inc);
        // Whole-number steps would drop a fraction: Double properties get no up-down.
        const TPropInfo* prop = GetPropInfo(PageClass(Prefix), f.Property);
        // A property the class does not publish counts as whole.
        const bool whole = !prop || prop->Kind() == tkInteger || prop->Kind() == tkInt64;
        // Example: a "...PercentEdit" for an integer property gets an up-down even when the call
        // above did not list it; a name that does not end in "Edit" never gets one.
        const bool integer = whole && f.Control.size() > 4 &&
                             f.Control.substr(f.Control.size() - 4) == "Edit" &&
                             (listed || f.Control.find("Percent") != AnsiString::npos ||
                              f.Control.find("Margin") != AnsiString::npos);
        if (const TiValueConverterPageType* page = ConverterPageOf(f.Control)) {
          auto* picker = MakeControl<TiComponentEditorValueConverterPicker>(
              this, parent, f.Control.substr(0, f.Control.size() - 4) + "ValueConverterPicker");
          picker->SetCaption("...");
          picker->SetWidth(18);
          picker->DefaultPage = *page;
          picker->SetAssociate(e);
          // It is attached before the up-down, so the picker sits next to the edit and the up-down
          // beyond it.
          AttachRight(e, picker);
        }
        if (integer) {
          auto* ud =
              MakeControl<TiUpDown>(this, parent, f.Control.substr(0, f.Control.size() - 4) + "UpDown");
          ud->SetMin(lo);
          ud->SetMax(hi);
          ud->SetIncrement(inc);
          ud->SetAssociate(e);
          AttachRight(e, ud);
        }
        break;
      }
      case ipefCheck: {
        // A check box carries its own caption, so it has no label and Arrange stretches it across
        // its column.
        auto* c = MakeControl<TiComponentEditorCheckBox>(this, parent, f.Control);
        c->SetCaption(f.Caption);
        c->OnClick = Change;
        PlaceRow(parent, c);
        break;
      }
      case ipefRadio: {
        auto* r = MakeControl<TiComponentEditorRadioGroup>(this, parent, f.Control);
        r->SetCaption(f.Caption);
        SplitItems(r->GetItems(), f.Items);
        // One column per item puts all the choices on a single line, which is what NaturalWidth
        // measures.
        r->SetColumns(r->GetItems()->Count());
        r->OnClick = Change;
        PlaceRow(parent, r);
        break;
      }
      case ipefColor: {
        TCustomLabel* l = label();
        auto* c = MakeControl<TiComponentEditorColorPicker>(this, parent, f.Control);
        c->OnChange = Change;
        PlaceRow(parent, c, l);
        break;
      }
      case ipefFont: {
        TCustomLabel* l = label();
        auto* c = MakeControl<TiComponentEditorFontPicker>(this, parent, f.Control);
        c->SetCaption("Font...");
        c->OnChange = Change;
        PlaceRow(parent, c, l);
        break;
      }
      default: {  // combo boxes
        TCustomLabel* l = label();
        auto* c = MakeControl<TiComponentEditorComboBox>(this, parent, f.Control);
        // Text fields accept typed text; combos and name choosers allow only listed items.
        c->SetStyle(f.Kind == ipefText ? csDropDown : csDropDownList);
        SplitItems(c->GetItems(), f.Items);
        c->OnChange = Change;
        // Kinds from ipefXAxes onward are name choosers; their items are rebuilt from the plot's
        // objects each time the list drops down.
        if (f.Kind >= ipefXAxes) c->OnDropDown = TNotifyEvent(this, &TiPlotEditorForm::NameComboBoxDropDown);
        PlaceRow(parent, c, l);
        break;
      }
    }
  }
}

void TiPlotEditorForm::BuildPages() {
  // A fresh plan each time, so rows recorded by an earlier build are not reused.
  FPlan = std::make_unique<TiEditorLayoutPlan>();
  if (!FPageControl) {
    // Made here only when the form has none; it fills the form's client area.
    FPageControl = MakeControl<TiComponentEditorPageControl>(this, this, "PageControl");
    FPageControl->SetAlign(alClient);
  }
  FPageControl->OnChange = TNotifyEvent(this, &TiPlotEditorForm::PageControlChange);
  // The sheets' size is known once the page control has a tab.
  TWinControl* controlSheet = SheetFor(FPageControl, "Control");
  // Measured once and used as the size of every sheet, list and page control built below.
  const TRect inside = FPageControl->DisplayRect();
  const int32_t sheetW = inside.Width(), sheetH = inside.Height();
  // The file pickers' groups come before the "Log" group that the log rows open.
  const auto fileGroups = [this](TPageControl* Pages, std::initializer_list<const char*> Groups) {
    // Only a sheet captioned "File I/O" gets the groups, in the order given.
    for (int32_t i = 0; i < Pages->PageCount(); ++i)
      if (Pages->Pages(i)->GetCaption() == "File I/O")
        for (const char* g : Groups) GroupFor(Pages->Pages(i), g);
  };

  // "Control"
  {
    // The Control sheet's own page control, sized to the sheet now; LayOutTree later sets the size
    // of its sheets.
    auto* pages = MakeControl<TiComponentEditorPageControl>(this, controlSheet, "ControlPageControl");
    pages->SetBounds(0, 0, sheetW, sheetH);
    // Created in this order before any field, so the tabs show in this order whatever order the
    // fields come in.
    for (const char* s :
         {"General", "Title", "Background", "Print", "Hints", "File I/O", "Annotation Defaults"})
      SheetFor(pages, s);
    fileGroups(pages, {"Properties", "Data", "Annotations"});
    std::vector<TiPlotEditorField> general, title;
    // Title rows go to TitleChange, which writes the title label; all other rows go to
    // GeneralChanged, which applies the plot's values.
    for (const TiPlotEditorField& f : PlotEditorControlFields())
      (AnsiString(f.Sheet) == "Title" ? title : general).push_back(f);
    BuildFields(general, pages, nullptr, TNotifyEvent(this, &TiPlotEditorForm::GeneralChanged), "");
    BuildFields(title, pages, nullptr, TNotifyEvent(this, &TiPlotEditorForm::TitleChange), "");
  }

  // "Layout"
  {
    TWinControl* sheet = SheetFor(FPageControl, "Layout");
    // The layout viewer fills the Layout sheet; its change event reloads every page and its
    // mouse-down event records the object the popup menu acts on.
    FLayoutViewer = MakeControl<TiPlotLayoutViewer>(this, sheet, "iPlotLayoutViewer");
    FLayoutViewer->SetAlign(alClient);
    FLayoutViewer->OnChange = TNotifyEvent(this, &TiPlotEditorForm::iPlotLayoutViewerChange);
    FLayoutViewer->OnMouseDown = TMouseEvent(this, &TiPlotEditorForm::iPlotLayoutViewerMouseDown);
    // The popup menu and its items are owned by the form and named, so LayoutPopupMenuPopup can
    // find them with FindComponent.
    FLayoutPopupMenu = new TPopupMenu(this);
    FLayoutPopupMenu->SetName("LayoutPopupMenu");
    FLayoutPopupMenu->OnPopup = TNotifyEvent(this, &TiPlotEditorForm::LayoutPopupMenuPopup);
    const struct {
      const char* Name;
      const char* Caption;
      void (TiPlotEditorForm::*Click)(TObject*);
    } items[] = {
        {"XYAxesReverseMenuItem", "XY-Axes Reverse", &TiPlotEditorForm::XYAxesReverseMenuItemClick},
        {"AddXAxisMenuItem", "Add X-Axis", &TiPlotEditorForm::AddXAxisMenuItemClick},
        {"AddYAxisMenuItem", "Add Y-Axis", &TiPlotEditorForm::AddYAxisMenuItemClick},
        {"AddLabelMenuItem", "Add Label", &TiPlotEditorForm::AddLabelMenuItemClick},
        {"DeleteMenuItem", "Delete", &TiPlotEditorForm::DeleteMenuItemClick},
        {"VisibleMenuItem", "Visible", &TiPlotEditorForm::VisibleMenuItemClick},
        {"EditMenuItem", "Edit", &TiPlotEditorForm::EditMenuItemClick},
    };
    for (const auto& it : items) {
      auto* item = new TMenuItem(this);
      item->SetName(it.Name);
      item->SetCaption(it.Caption);
      item->OnClick = TNotifyEvent(this, it.Click);
      FLayoutPopupMenu->Items()->Add(item);
    }
    FLayoutViewer->SetPopupMenu(FLayoutPopupMenu);
  }

  // the object pages
  const auto& pages = PlotEditorPages();
  // p is the page index used everywhere: FPageSheets, FLists and FSubPages are indexed by it, and
  // the ipep constants name it.
  for (int32_t p = 0; p < ipepCount; ++p) {
    const TiPlotEditorPage& page = pages[size_t(p)];
    TWinControl* sheet = SheetFor(FPageControl, page.Caption);
    FPageSheets[size_t(p)] = dynamic_cast<TTabSheet*>(sheet);
    const AnsiString prefix = page.Prefix;
    auto* list = MakeControl<TiComponentEditorListBox>(this, sheet, prefix + "ListBox");
    // The list leaves 40 pixels at the bottom for the Add and Remove buttons.
    list->SetBounds(4, 4, kListWidth, sheetH - 40);
    list->SetVisible(page.ListVisible);
    list->OnClick = TNotifyEvent(this, &TiPlotEditorForm::ListBoxClick);
    using GetData = void (TiPlotEditorForm::*)(int32_t, bool&, TColor&, AnsiString&);
    // The list's data event carries no page, so each page's list is bound to ListBoxGetData<p> for
    // its own index; the entries must stay in index order.
    static constexpr GetData kGetData[ipepCount] = {
        &TiPlotEditorForm::ListBoxGetData<0>, &TiPlotEditorForm::ListBoxGetData<1>,
        &TiPlotEditorForm::ListBoxGetData<2>, &TiPlotEditorForm::ListBoxGetData<3>,
        &TiPlotEditorForm::ListBoxGetData<4>, &TiPlotEditorForm::ListBoxGetData<5>,
        &TiPlotEditorForm::ListBoxGetData<6>, &TiPlotEditorForm::ListBoxGetData<7>,
        &TiPlotEditorForm::ListBoxGetData<8>, &TiPlotEditorForm::ListBoxGetData<9>};
    list->OnGetData = TiListBoxGetDataEvent(this, kGetData[p]);
    FLists[size_t(p)] = list;
    // A page with an Add button also has a Remove button; both are named from the page, so
    // AddButtonClick and RemoveButtonClick can match the sender by name.
    if (page.AddButton) {
      auto* add = MakeControl<TiComponentEditorButton>(this, sheet, page.AddButton);
      add->SetCaption("Add");
      add->SetBounds(4, sheetH - 32, kListWidth / 2 - 2, 22);
      add->OnClick = TNotifyEvent(this, &TiPlotEditorForm::AddButtonClick);
      auto* remove = MakeControl<TiComponentEditorButton>(this, sheet, page.RemoveButton);
      remove->SetCaption("Remove");
      remove->SetBounds(4 + kListWidth / 2, sheetH - 32, kListWidth / 2 - 2, 22);
      remove->OnClick = TNotifyEvent(this, &TiPlotEditorForm::RemoveButtonClick);
    }
    // The field area starts to the right of the list, or at the left edge when the list is hidden.
    const int32_t left = page.ListVisible ? kListWidth + 8 : 0;
    bool hasSheets = false;
    // Sub-sheets are used when at least one field names a sheet; otherwise all fields go into one
    // panel.
    for (const auto& f : page.Fields) hasSheets = hasSheets || (f.Sheet && *f.Sheet);
    const TNotifyEvent change(this, &TiPlotEditorForm::PageChanged);
    if (hasSheets) {
      auto* sub = MakeControl<TiComponentEditorPageControl>(this, sheet, prefix + "PageControl");
      sub->SetBounds(left, 0, sheetW - left, sheetH);
      // The sheets take the order of their first rows.
      for (const auto& f : page.Fields) {
        const AnsiString s = f.Sheet;
        SheetFor(sub, s.substr(0, s.find('>')).c_str());
      }
      // The file pickers' groups are made ahead of the fields; pages without a "File I/O" sheet
      // get none.
      fileGroups(sub, {"Properties", "Data"});
      FSubPages[size_t(p)] = sub;
      // Name edits are hidden on pages whose list is hidden.
      BuildFields(page.Fields, sub, nullptr, change, prefix, !page.ListVisible);
    } else {
      auto* panel = MakeControl<TPanel>(this, sheet, "");
      panel->SetBounds(left, 0, sheetW - left, sheetH);
      panel->SetBevelOuter(bvNone);
      BuildFields(page.Fields, nullptr, panel, change, prefix, !page.ListVisible);
    }
  }
  // The file controls join the groups and sheets made above, and the layout waits until every row
  // has been recorded.
  BuildFileControls();
  LayOutPages();
}

void TiPlotEditorForm::LayOutPages() {
  // Does nothing before BuildPages has made the plan; CreateEditor calls it again after
  // translation.
  if (FPlan && FPageControl) LayOutTree(FPageControl);
}

// ============================================================================================
// loading and writing
// ============================================================================================

namespace {

// The first item equal to Text regardless of case, -1 when none.
int32_t IndexOfTextNoCase(TStrings* Items, const AnsiString& Text) {
  // A linear, case-insensitive search.
  for (int32_t i = 0; i < Items->Count(); ++i)
    if (SameText(Items->Strings(i), Text)) return i;
  return -1;
}

AnsiString ChooserSpecial(TiPlotMasterManager* Master, const char* Text) {
  // Without a master or a translation manager the entry stays untranslated.
  TiPlotTranslationManager* t = Master ? Master->GetTranslationManager() : nullptr;
  return t ? t->TranslateText(Text) : AnsiString(Text);
}

}  // namespace

void TiPlotEditorForm::FillChooser(TiComponentEditorComboBox* Combo, TiPlotEditorFieldKind Kind) {
  // Only the three name-chooser families have a source; any other kind, or a missing master, combo
  // or manager, leaves the combo untouched.
  if (!FMaster || !Combo) return;
  TiPlotObjectManagerCustom* source = nullptr;
  switch (Kind) {
    case ipefXAxes:
    case ipefGridXAxes:
      source = FMaster->GetXAxisManager();
      break;
    case ipefYAxes:
    case ipefGridYAxes:
      source = FMaster->GetYAxisManager();
      break;
    case ipefChannels:
      source = FMaster->GetChannelManager();
      break;
    default:
      return;
  }
  if (!source) return;
  // The text shown before the refill is captured first, because clearing the items loses it.
  const AnsiString shown = Combo->GetAsString();
  TStrings* items = Combo->GetItems();
  items->BeginUpdate();
  items->Clear();
  // Channel choosers begin with "<All>" and axis choosers with "<None>"; grid choosers also end
  // with "<All>". Example: axes A and B in a grid chooser give "<None>", "A", "B", "<All>".
  if (Kind == ipefChannels)
    items->Add(ChooserSpecial(FMaster, "<All>"));
  else
    items->Add(ChooserSpecial(FMaster, "<None>"));
  for (int32_t i = 0; i < source->Count(); ++i) items->Add(source->Items(i)->GetName());
  if (Kind == ipefGridXAxes || Kind == ipefGridYAxes) items->Add(ChooserSpecial(FMaster, "<All>"));
  items->EndUpdate();
  // The previous choice is found again by text, ignoring case; a name that is no longer present
  // passes -1.
  Combo->SetAsInteger(IndexOfTextNoCase(items, shown));
}

void TiPlotEditorForm::NameComboBoxDropDown(TObject* Sender) {
  // The drop-down passes only the combo, so its field, and with it the kind, is found by matching
  // each field's control to Sender across all pages.
  for (const auto& page : PlotEditorPages())
    for (const auto& f : page.Fields)
      if (f.Kind >= ipefXAxes && FindComponent(f.Control) == Sender)
        FillChooser(static_cast<TiComponentEditorComboBox*>(Sender), f.Kind);
}

void TiPlotEditorForm::LoadField(const TiPlotEditorField& Field, TObject* Target) {
  // Control and property are matched by name; a missing control or a property the target does not
  // publish is skipped without error.
  TComponent* c = FindComponent(Field.Control);
  const TPropInfo* prop = c ? GetPropInfo(Target, Field.Property) : nullptr;
  if (!prop) return;
  switch (Field.Kind) {
    case ipefEdit: {
      auto* e = static_cast<TiComponentEditorEdit*>(c);
      // An edit shows an integer, floating or string value according to the property's type.
      switch (prop->Kind()) {
        case tkInteger:
        case tkInt64:
          e->SetAsInteger(int32_t(GetOrdProp(Target, prop)));
          break;
        case tkFloat:
          e->SetAsFloat(double(GetFloatProp(Target, prop)));
          break;
        default:
          e->SetAsString(GetStrProp(Target, prop));
      }
      break;
    }
    case ipefCheck:
      static_cast<TiComponentEditorCheckBox*>(c)->SetAsBoolean(GetOrdProp(Target, prop) != 0);
      break;
    case ipefRadio:
      static_cast<TiComponentEditorRadioGroup*>(c)->SetAsInteger(int32_t(GetOrdProp(Target, prop)));
      break;
    case ipefCombo:
      // Radio and combo indexes are the enumeration's ordinal values, so the item order must
      // follow the enumeration's order.
      static_cast<TiComponentEditorComboBox*>(c)->SetAsInteger(int32_t(GetOrdProp(Target, prop)));
      break;
    case ipefText:
      static_cast<TiComponentEditorComboBox*>(c)->SetAsString(GetStrProp(Target, prop));
      break;
    case ipefColor:
      static_cast<TiComponentEditorColorPicker*>(c)->SetAsColor(TColor(GetOrdProp(Target, prop)));
      break;
    case ipefFont:
      // The picker gets a copy of the target's font through Assign; a property that holds no font
      // leaves the picker as it was.
      if (auto* font = dynamic_cast<TFont*>(GetObjectProp(Target, prop)))
        static_cast<TiComponentEditorFontPicker*>(c)->GetPickerFont()->Assign(font);
      break;
    default: {  // name choosers
      // Name choosers select by the stored name; a name missing from the items passes -1.
      auto* combo = static_cast<TiComponentEditorComboBox*>(c);
      combo->SetAsInteger(IndexOfTextNoCase(combo->GetItems(), GetStrProp(Target, prop)));
    }
  }
}

void TiPlotEditorForm::WriteField(const TiPlotEditorField& Field, TObject* Target) {
  // Mirrors LoadField: the same lookup and the same skip when the control or property is missing,
  // with each kind writing what its control shows.
  TComponent* c = FindComponent(Field.Control);
  const TPropInfo* prop = c ? GetPropInfo(Target, Field.Property) : nullptr;
  if (!prop) return;
  switch (Field.Kind) {
    case ipefEdit: {
      auto* e = static_cast<TiComponentEditorEdit*>(c);
      switch (prop->Kind()) {
        case tkInteger:
        case tkInt64:
          SetOrdProp(Target, prop, e->GetAsInteger());
          break;
        case tkFloat:
          SetFloatProp(Target, prop, e->GetAsFloat());
          break;
        default:
          SetStrProp(Target, prop, e->GetAsString());
      }
      break;
    }
    case ipefCheck:
      // Booleans are written as the ordinal 0 or 1.
      SetOrdProp(Target, prop, static_cast<TiComponentEditorCheckBox*>(c)->GetAsBoolean() ? 1 : 0);
      break;
    case ipefRadio:
    case ipefCombo: {
      const int32_t index = Field.Kind == ipefRadio
                                ? static_cast<TiComponentEditorRadioGroup*>(c)->GetAsInteger()
                                : static_cast<TiComponentEditorComboBox*>(c)->GetAsInteger();
      // An empty choice names no value of the enumeration.
      if (index >= 0) SetOrdProp(Target, prop, index);
      break;
    }
    case ipefColor:
      // The colour is written as its ordinal value.
      SetOrdProp(Target, prop, int64_t(static_cast<TiComponentEditorColorPicker*>(c)->GetAsColor()));
      break;
    case ipefFont:
      SetObjectProp(Target, prop, static_cast<TiComponentEditorFontPicker*>(c)->GetPickerFont());
      break;
    default:  // the date/time format and the name choosers write the displayed text
      SetStrProp(Target, prop, static_cast<TiComponentEditorComboBox*>(c)->GetAsString());
  }
}

// The channel rows a TiPlotChannel adds begin at "FillEnabled".
static bool IsChannelDrawField(const TiPlotEditorField& Field) {
  static const AnsiString first = "ChannelFillEnabledCheckBox";
  const auto& rows = PlotEditorPages()[ipepChannel].Fields;
  for (const auto& f : rows) {
    if (f.Control == first) return false;  // reached before Field: Field is of the first group
    if (&f == &Field) return false;
  }
  return true;
}

void TiPlotEditorForm::LoadPage(int32_t Page) {
  // Loads one page from the object selected in its list, or disables the page's controls when
  // nothing is selected; either way the list and the layout viewer are redrawn.
  const TiPlotEditorPage& page = PlotEditorPages()[size_t(Page)];
  // Axis pages refill their choosers only after an object is found and the page is enabled; other
  // pages refill them first.
  for (const auto& f : page.Fields)
    if (f.Kind >= ipefXAxes && !((Page == ipepXAxis || Page == ipepYAxis)))
      FillChooser(static_cast<TiComponentEditorComboBox*>(FindComponent(f.Control)), f.Kind);
  TiPlotObject* obj = SelectedObject(Page);
  if (!obj) {
    // Controls are found by name prefix, so this reaches every control of the page.
    DisablePageControls(page.Prefix);
    // The channel tabs and controls still follow the channel class when nothing is selected.
    if (Page == ipepChannel) SetPageVisibleParts(Page);
    FLists[size_t(Page)]->Invalidate();
    RepaintLayoutViewer();
    return;
  }
  EnablePageControls(page.Prefix);
  if (Page == ipepXAxis || Page == ipepYAxis)
    for (const auto& f : page.Fields)
      if (f.Kind >= ipefXAxes)
        FillChooser(static_cast<TiComponentEditorComboBox*>(FindComponent(f.Control)), f.Kind);
  const bool drawn = dynamic_cast<TiPlotChannel*>(obj) != nullptr;
  for (const auto& f : page.Fields)
    if (Page != ipepChannel || drawn || !IsChannelDrawField(f)) LoadField(f, obj);
  // Visibility and the Remove button's state are set after the values.
  SetPageVisibleParts(Page);
  // The statistics show one channel's figures: another one selected, however, shows none.
  if (Page == ipepChannel && FStatsChannel && FStatsChannel != obj) ResetChannelStats();
  if (auto* channel = dynamic_cast<TiPlotChannelCustom*>(obj); channel && Page == ipepChannel) {
    // While the selected channel is logging, its file name and activation are locked and only
    // Deactivate is available.
    const bool logging = channel->GetLoggingActive();
    const auto enable = [this](const char* Name, bool Value) {
      if (auto* c = dynamic_cast<TControl*>(FindComponent(Name))) c->SetEnabled(Value);
    };
    enable("ChannelLogFileNameEdit", !logging);
    enable("ChannelLogFileNamePicker", !logging);
    enable("ChannelLogActivateButton", !logging);
    enable("ChannelLogDeactivateButton", logging);
  }
  FLists[size_t(Page)]->Invalidate();
  RepaintLayoutViewer();
}

void TiPlotEditorForm::SetPageVisibleParts(int32_t Page) {
  // On the label page the first item cannot be removed: index 0 is the title label that
  // TitleChange and the Control page edit.
  if (Page == ipepLabel) {
    if (auto* b = dynamic_cast<TControl*>(FindComponent("LabelRemoveButton")))
      b->SetEnabled(FLists[ipepLabel]->GetItemIndex() > 0);
  }
  if (Page != ipepChannel || !FMaster) return;
  // The fill, digital, high/low and bar drawing belong to the Y-T channel and its descendants.
  const TiPlotObjectClass* cls = FMaster->GetChannelClass();
  // xy is set only when the master's channel class is known and does not derive from
  // TiPlotChannel; an unknown class leaves every part shown.
  const bool xy = cls && cls->Info && !cls->Info().InheritsFrom(TiPlotChannel::ClassInfo());
  if (TPageControl* sub = FSubPages[ipepChannel])
    for (int32_t i = 0; i < sub->PageCount(); ++i) {
      const AnsiString cap = sub->Pages(i)->GetCaption();
      // Tabs are matched by caption.
      if (cap == "Fill" || cap == "Digital" || cap == "High/Low" || cap == "Bar")
        sub->Pages(i)->SetTabVisible(!xy);
    }
  for (const char* name : {"ChannelFastDrawCheckBox", "ChannelInterpolationStyleComboBox"})
    if (auto* c = dynamic_cast<TWinControl*>(FindComponent(name))) {
      c->SetVisible(!xy);
      // The captions are found through their focus control, which PlaceRow set, so hiding a
      // control hides its caption too.
      for (int32_t i = 0; i < ComponentCount(); ++i)
        if (auto* caption = dynamic_cast<TCustomLabel*>(Components(i));
            caption && caption->GetFocusControl() == c)
          caption->SetVisible(!xy);
    }
}

void TiPlotEditorForm::ChangePage(int32_t Page) {
  // Nothing is written without a selected object, or while LoadControlPage is filling controls and
  // FLoading is set.
  TiPlotObject* obj = SelectedObject(Page);
  if (!obj || FLoading) return;
  const bool drawn = dynamic_cast<TiPlotChannel*>(obj) != nullptr;
  for (const auto& f : PlotEditorPages()[size_t(Page)].Fields)
    if (Page != ipepChannel || drawn || !IsChannelDrawField(f)) WriteField(f, obj);
  if (auto* channel = dynamic_cast<TiPlotChannelCustom*>(obj))
    SetPickerFileName(FindComponent("ChannelLogFileNamePicker"), channel->GetLogFileName());
  switch (Page) {
    case ipepDataCursor:
    case ipepLimit:
    case ipepLabel:
      // The title label's values also show on the Control page, so writing it reloads that page
      // first.
      if (Page == ipepLabel && FLists[ipepLabel]->GetItemIndex() == 0) LoadControlPage();
      LoadPage(Page);
      break;
    case ipepTable:
      // Nothing reloads, but a table's span and band are what the viewer shows.
      RepaintLayoutViewer();
      break;
    default:
      // Every other page reloads all pages, so lists, choosers and enabled states across the
      // editor follow the change.
      LoadAllPages();
  }
}

void TiPlotEditorForm::PageChanged(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  if (!c) return;
  // The longest matching prefix: "DataCursorChannel..." belongs to the data-cursor page.
  int32_t best = -1;
  size_t length = 0;
  // Names that match no page's prefix change nothing; matching ignores case.
  for (int32_t p = 0; p < ipepCount; ++p) {
    const AnsiString prefix = PlotEditorPages()[size_t(p)].Prefix;
    if (prefix.size() > length && StartsWithNoCase(c->GetName(), prefix)) {
      best = p;
      length = prefix.size();
    }
  }
  if (best >= 0) ChangePage(best);
}

void TiPlotEditorForm::LoadAllPages() {
  // Each LoadPage also refills its choosers, redraws its list and asks the layout viewer to
  // repaint.
  for (int32_t p : {ipepToolBar, ipepLegend, ipepXAxis, ipepYAxis, ipepChannel, ipepDataView, ipepDataCursor,
                    ipepLimit, ipepLabel, ipepTable})
    LoadPage(p);
}

void TiPlotEditorForm::DisablePageControls(const AnsiString& Prefix) {
  SetPageControlsEnabled(Prefix, false);
}

void TiPlotEditorForm::EnablePageControls(const AnsiString& Prefix) { SetPageControlsEnabled(Prefix, true); }

// The editor controls blank themselves when disabled; others only grey.
template <class T>
static bool EditorEnable(TComponent* C, bool Value) {
  // Returns true when C is a T, after switching it with Enable or Disable, so the caller's chain
  // stops at the first matching type.
  auto* t = dynamic_cast<T*>(C);
  if (!t) return false;
  if (Value)
    t->Enable();
  else
    t->Disable();
  return true;
}

void TiPlotEditorForm::SetPageControlsEnabled(const AnsiString& Prefix, bool Value) {
  // Every component of the form whose name starts with Prefix, ignoring case, is considered.
  for (int32_t i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!StartsWithNoCase(c->GetName(), Prefix)) continue;
    // Page controls, tab sheets and captions are never switched, so tabs stay selectable and
    // captions stay as they are.
    if (dynamic_cast<TPageControl*>(c) || dynamic_cast<TTabSheet*>(c) || dynamic_cast<TCustomLabel*>(c))
      continue;
    if (EditorEnable<TiComponentEditorComboBox>(c, Value) ||
        EditorEnable<TiComponentEditorRadioGroup>(c, Value) ||
        EditorEnable<TiComponentEditorEdit>(c, Value) || EditorEnable<TiComponentEditorCheckBox>(c, Value) ||
        EditorEnable<TiComponentEditorColorPicker>(c, Value) ||
        EditorEnable<TiComponentEditorPickerButton>(c, Value) || EditorEnable<TiUpDown>(c, Value))
      continue;
    // Anything else that is a control is only greyed through SetEnabled; components that are not
    // controls stay as they are.
    if (auto* ctl = dynamic_cast<TControl*>(c)) ctl->SetEnabled(Value);
  }
}

void TiPlotEditorForm::SetTranslationMethods(const TFormTranslationMethod& Method) {
  // Each value converter picker gets the method; CreateEditor passes the master's TranslateForm.
  for (int32_t i = 0; i < ComponentCount(); ++i)
    if (auto* p = dynamic_cast<TiComponentEditorValueConverterPicker*>(Components(i)))
      p->TranslationMethod = Method;
}

// ============================================================================================
// object lists
// ============================================================================================

TiPlotKindManager* TiPlotEditorForm::ManagerOf(int32_t Page) const {
  // Maps a page index to the master's manager for that page; null when there is no master or for
  // an index outside the pages.
  if (!FMaster) return nullptr;
  switch (Page) {
    case ipepChannel:
      return FMaster->GetChannelManager();
    case ipepDataCursor:
      return FMaster->GetDataCursorManager();
    case ipepLimit:
      return FMaster->GetLimitManager();
    case ipepLabel:
      return FMaster->GetLabelManager();
    case ipepXAxis:
      return FMaster->GetXAxisManager();
    case ipepYAxis:
      return FMaster->GetYAxisManager();
    case ipepLegend:
      return FMaster->GetLegendManager();
    case ipepTable:
      return FMaster->GetTableManager();
    case ipepToolBar:
      return FMaster->GetToolBarManager();
    case ipepDataView:
      return FMaster->GetDataViewManager();
    default:
      return nullptr;
  }
}

TiPlotObject* TiPlotEditorForm::SelectedObject(int32_t Page) const {
  // Items carry their objects; the text comes from GetListData when the item is drawn.
  TiComponentEditorListBox* list = FLists[size_t(Page)];
  const int32_t i = list ? list->GetItemIndex() : -1;
  // No list, or no selected item, gives null.
  return i < 0 ? nullptr : static_cast<TiPlotObject*>(list->GetItems()->Objects(i));
}

int32_t TiPlotEditorForm::PageOf(const TiPlotObject* Obj) const {
  // The first page whose manager accepts Obj's kind, or -1 when none does.
  for (int32_t p = 0; p < ipepCount; ++p)
    if (TiPlotKindManager* m = ManagerOf(p))
      if (m->IsKind(Obj)) return p;
  return -1;
}

void TiPlotEditorForm::ObjectInserted(TiPlotObject* Obj) {
  // Objects that belong to no page are ignored.
  const int32_t p = PageOf(Obj);
  if (p < 0) return;
  TiComponentEditorListBox* list = FLists[size_t(p)];
  // An object that is already listed is not added twice.
  if (list->GetItems()->IndexOfObject(Obj) >= 0) return;
  // The text stays empty, because GetListData supplies the name when the item is drawn.
  list->GetItems()->AddObject("", Obj);
  // The new object is selected and its page loaded, so the editor shows it at once.
  list->SelectLast();
  LoadPage(p);
}

void TiPlotEditorForm::ObjectRemoved(TiPlotObject* Obj) {
  // The hit object is cleared first, so the layout popup never acts on the removed object.
  if (FLayoutHitObject == Obj) FLayoutHitObject = nullptr;
  // The object is taken out of every list, not only its own page's; no page is reloaded here.
  for (TiComponentEditorListBox* list : FLists)
    if (list) list->RemoveObject(Obj);
  if (FStatsChannel == Obj) ResetChannelStats();
}

void TiPlotEditorForm::ObjectRenamed(TiPlotObject* Obj) {
  // Choosers still showing the previous name, compared ignoring case, are refilled and then set to
  // the index of the new name.
  const AnsiString before = Obj->GetPreviousName();
  for (const auto& page : PlotEditorPages())
    for (const auto& f : page.Fields) {
      if (f.Kind < ipefXAxes) continue;
      auto* combo = dynamic_cast<TiComponentEditorComboBox*>(FindComponent(f.Control));
      if (!combo || !SameText(combo->GetAsString(), before)) continue;
      FillChooser(combo, f.Kind);
      const int32_t at = combo->GetItems()->IndexOf(Obj->GetName());
      combo->SetAsInteger(at);
    }
  // Lists draw names when painted, so redrawing is enough to show the new name.
  for (TiComponentEditorListBox* list : FLists)
    if (list) list->Invalidate();
  RepaintLayoutViewer();
}

namespace {

using TPlotEditorAdd = int32_t (TiPlotMasterManager::*)();

// The add operation of each page with an Add button.
TPlotEditorAdd PlotEditorAddOperation(int32_t Page) {
  // The legend, tool bar and data view pages have no add operation and get null.
  switch (Page) {
    case ipepChannel:
      return &TiPlotMasterManager::AddChannel;
    case ipepDataCursor:
      return &TiPlotMasterManager::AddDataCursor;
    case ipepLimit:
      return &TiPlotMasterManager::AddLimit;
    case ipepLabel:
      return &TiPlotMasterManager::AddLabel;
    case ipepXAxis:
      return &TiPlotMasterManager::AddXAxis;
    case ipepYAxis:
      return &TiPlotMasterManager::AddYAxis;
    case ipepTable:
      return &TiPlotMasterManager::AddTable;
    default:
      return nullptr;
  }
}

}  // namespace

void TiPlotEditorForm::AddButtonClick(TObject* Sender) {
  // Without a master nothing is added.
  if (!FMaster) return;
  auto* c = dynamic_cast<TComponent*>(Sender);
  for (int32_t p = 0; p < ipepCount; ++p) {
    const TiPlotEditorPage& page = PlotEditorPages()[size_t(p)];
    // The sender is matched against each page's Add button by name.
    if (!page.AddButton || !c || c->GetName() != page.AddButton) continue;
    // A page with no add operation still moves to its last item and reloads.
    if (const TPlotEditorAdd add = PlotEditorAddOperation(p)) (FMaster->*add)();
    // The newest object is taken to be last in the list, where ObjectInserted appends it.
    FLists[size_t(p)]->SelectLast();
    LoadPage(p);
    // After an add, the channel statistics no longer match the selection.
    if (p == ipepChannel) ResetChannelStats();
  }
}

void TiPlotEditorForm::RemoveButtonClick(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  for (int32_t p = 0; p < ipepCount; ++p) {
    const TiPlotEditorPage& page = PlotEditorPages()[size_t(p)];
    if (!page.RemoveButton || !c || c->GetName() != page.RemoveButton) continue;
    // Destroying the object takes its item out of the list through the remove handler.
    if (TiPlotObject* obj = SelectedObject(p)) TiPlotObject::FreeObject(obj);
    LoadPage(p);
    // Channels refer to axes, so removing an axis also reloads the channel page and its choosers.
    if (p == ipepXAxis || p == ipepYAxis) LoadPage(ipepChannel);
    if (p == ipepChannel) ResetChannelStats();
  }
}

void TiPlotEditorForm::ListBoxClick(TObject* Sender) {
  // The page is the one whose list is Sender; statistics are reset only for the channel list.
  for (int32_t p = 0; p < ipepCount; ++p)
    if (FLists[size_t(p)] == Sender) {
      LoadPage(p);
      if (p == ipepChannel) ResetChannelStats();
    }
}

void TiPlotEditorForm::GetListData(int32_t Page, int32_t Index, bool& DrawColorBox, TColor& AColor,
                                   AnsiString& AText) {
  TiComponentEditorListBox* list = FLists[size_t(Page)];
  // Index is taken as valid; an item with no object leaves the outputs untouched.
  auto* obj = static_cast<TiPlotObject*>(list->GetItems()->Objects(Index));
  if (!obj) return;
  AText = obj->GetName();
  DrawColorBox = false;
  // Channels, data cursors and limits show their "Color" property in a colour box; axes show their
  // label font's colour; other objects show no box.
  if (Page == ipepChannel || Page == ipepDataCursor || Page == ipepLimit) {
    DrawColorBox = true;
    AColor = TColor(GetOrdProp(obj, "Color"));
  } else if (auto* axis = dynamic_cast<TiPlotAxis*>(obj)) {
    DrawColorBox = true;
    AColor = axis->GetLabelsFont()->GetColor();
  }
}

// ============================================================================================
// "Control" page, file actions and channel statistics
// ============================================================================================

void TiPlotEditorForm::LoadControlPage() {
  if (!FPlot) return;
  // FLoading makes ChangePage ignore change events that the loaded controls may raise; the try
  // block clears the flag before an exception leaves and then passes the exception on.
  FLoading = true;
  try {
    for (const auto& f : PlotEditorControlFields()) LoadField(f, FPlot);
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
  // The log buttons follow the plot's current logging state.
  ControlPageLogButtons();
}

void TiPlotEditorForm::ApplyControlPage() {
  if (!FPlot) return;
  // Read once, before any field is written.
  const bool logging = FPlot->GetLoggingActive();
  for (const auto& f : PlotEditorControlFields()) {
    // While the plot logs, its log format setters refuse even the value they hold; writing it
    // back would end every change of the page there, the log buttons' own included.
    if (logging && f.Kind == ipefCombo &&
        static_cast<TiComponentEditorComboBox*>(FindComponent(f.Control))->GetAsInteger() ==
            GetOrdProp(FPlot, f.Property))
      continue;
    WriteField(f, FPlot);
  }
  // Afterwards the log buttons are set from the logging state, which a write may have changed, and
  // the viewer is redrawn.
  ControlPageLogButtons();
  RepaintLayoutViewer();
}

void TiPlotEditorForm::ControlPageLogButtons() {
  if (!FPlot) return;
  // Activate and the file name are usable only while the plot is not logging; Deactivate only
  // while it is.
  const bool logging = FPlot->GetLoggingActive();
  const auto enable = [this](const char* Name, bool Value) {
    if (auto* c = dynamic_cast<TControl*>(FindComponent(Name))) c->SetEnabled(Value);
  };
  enable("ControlLogActivateButton", !logging);
  enable("ControlLogDeactivateButton", logging);
  enable("ControlLogFileNameEdit", !logging);
  enable("ControlLogFileNamePicker", !logging);
}

void TiPlotEditorForm::GeneralChanged(TObject*) {
  // Any general change applies the whole Control page through the master.
  if (FMaster) FMaster->ApplyEditor();
  if (auto* edit = dynamic_cast<TiComponentEditorEdit*>(FindComponent("ControlLogFileNameEdit")))
    SetPickerFileName(FindComponent("ControlLogFileNamePicker"), edit->GetAsString());
}

void TiPlotEditorForm::TitleChange(TObject*) {
  // The title is taken to be the label page's first item; with no labels there is nothing to
  // write.
  TiComponentEditorListBox* labels = FLists[ipepLabel];
  if (!labels || labels->Count() == 0) return;
  auto* title = static_cast<TiPlotLabel*>(labels->GetItems()->Objects(0));
  const auto* visible = static_cast<TiComponentEditorCheckBox*>(FindComponent("TitleVisibleCheckBox"));
  auto* text = static_cast<TiComponentEditorEdit*>(FindComponent("TitleTextEdit"));
  auto* margin = static_cast<TiComponentEditorEdit*>(FindComponent("TitleMarginEdit"));
  const auto* font = static_cast<TiComponentEditorFontPicker*>(FindComponent("TitleFontPicker"));
  // The four title controls are written straight into the label: the margin as its bottom margin
  // and the font as a copy.
  title->SetVisible(visible->GetAsBoolean());
  title->SetCaption(text->GetAsString());
  title->SetMarginBottom(margin->GetAsFloat());
  title->GetFont()->Assign(font->GetPickerFont());
  // The label page is reloaded so it shows the title's new values.
  LoadPage(ipepLabel);
}

namespace {

// Each filter lists description and pattern pairs separated by '|', the format that open and save
// dialog filters use; every filter ends with an all-files entry.
constexpr const char* kConfigFilter = "Config (*.cfg)|*.cfg|All Files (*.*)|*.*";
constexpr const char* kDataFilter = "Data (*.dat)|*.dat|All Files (*.*)|*.*";
constexpr const char* kLogFilter = "Log (*.log)|*.log|All Files (*.*)|*.*";
constexpr const char* kAnnotationFilter = "Annotations (*.ano)|*.ano|All Files (*.*)|*.*";

// The file pickers, their dialogs and what a confirmed dialog does.
struct TiEditorFileAction {
  // The picker's component name; its start, "Control" or "Channel", picks the page, and the rest
  // picks the group.
  const char* Name;
  const char* Caption;
  const char* Filter;
  const char* Ext;
  // True makes a save picker, false an open picker.
  bool Save;
  // Called with the form and the file name the dialog returned.
  void (*Run)(TiPlotEditorForm* Form, const AnsiString& FileName);
};

TiPlotChannelCustom* SelectedChannel(TiPlotEditorForm* Form) {
  // Null when nothing is selected on the channel page or the selection is not a custom channel.
  return dynamic_cast<TiPlotChannelCustom*>(Form->SelectedObject(ipepChannel));
}

void SetEditText(TiPlotEditorForm* Form, const char* Edit, const AnsiString& Text) {
  // A missing edit is ignored.
  if (auto* e = dynamic_cast<TiComponentEditorEdit*>(Form->FindComponent(Edit))) e->SetAsString(Text);
}

// Within each group the pickers appear in this order.
const TiEditorFileAction kFileActions[] = {
    {"ControlPropertiesOpenPicker", "Load", kConfigFilter, "cfg", false,
     [](TiPlotEditorForm* F, const AnsiString& N) {
       // Loading properties can change any object, so every page reloads.
       F->Plot()->LoadPropertyFile(N);
       F->LoadAllPages();
     }},
    {"ControlPropertiesSavePicker", "Save", kConfigFilter, "cfg", true,
     [](TiPlotEditorForm* F, const AnsiString& N) { F->Plot()->SavePropertyFile(N); }},
    {"ControlDataOpenPicker", "Load", "Data (*.dat)|*.dat|Log (*.log)|*.log|All Files (*.*)|*.*", "dat",
     false,
     [](TiPlotEditorForm* F, const AnsiString& N) {
       // The plot's data is cleared before the file is read.
       F->Plot()->ClearAllData();
       F->Plot()->LoadDataFromFile(N);
     }},
    {"ControlDataSavePicker", "Save", kDataFilter, "dat", true,
     [](TiPlotEditorForm* F, const AnsiString& N) { F->Plot()->SaveDataToFile(N); }},
    {"ControlAnnotationOpenPicker", "Load", kAnnotationFilter, "dat", false,
     [](TiPlotEditorForm* F, const AnsiString& N) { F->Plot()->LoadAnnotationsFromFile(N); }},
    {"ControlAnnotationSavePicker", "Save", kAnnotationFilter, "dat", true,
     [](TiPlotEditorForm* F, const AnsiString& N) { F->Plot()->SaveAnnotationsToFile(N); }},
    {"ControlLogFileNamePicker", "...", kLogFilter, "log", true,
     [](TiPlotEditorForm* F, const AnsiString& N) {
       // The chosen name goes into the edit, and then the whole Control page is applied so the
       // plot takes it.
       SetEditText(F, "ControlLogFileNameEdit", N);
       F->Master()->ApplyEditor();
     }},
    {"ChannelPropertiesOpenPicker", "Load", kConfigFilter, "cfg", false,
     [](TiPlotEditorForm* F, const AnsiString& N) {
       if (TiPlotChannelCustom* c = SelectedChannel(F)) c->LoadPropertiesFromFile(N);
       // The list is redrawn because loaded properties can change the channel's name and colour.
       F->PageList(ipepChannel)->Invalidate();
     }},
    {"ChannelPropertiesSavePicker", "Save", kConfigFilter, "cfg", true,
     [](TiPlotEditorForm* F, const AnsiString& N) {
       if (TiPlotChannelCustom* c = SelectedChannel(F)) c->SavePropertiesToFile(N);
     }},
    {"ChannelDataOpenPicker", "Load", kDataFilter, "dat", false,
     [](TiPlotEditorForm* F, const AnsiString& N) {
       if (TiPlotChannelCustom* c = SelectedChannel(F)) c->LoadDataFromFile(N, true);
     }},
    {"ChannelDataSavePicker", "Save", kDataFilter, "dat", true,
     [](TiPlotEditorForm* F, const AnsiString& N) {
       if (TiPlotChannelCustom* c = SelectedChannel(F)) c->SaveDataToFile(N);
     }},
    {"ChannelLogFileNamePicker", "...", kLogFilter, "log", true,
     [](TiPlotEditorForm* F, const AnsiString& N) {
       // The name is written into the edit and then applied by writing the whole channel page.
       SetEditText(F, "ChannelLogFileNameEdit", N);
       F->ChangePage(ipepChannel);
     }},
};

}  // namespace

void TiPlotEditorForm::FilePickerChange(TObject* Sender) {
  // Sender is matched by looking up each action's component; the dialog's file name goes to Run.
  for (const auto& a : kFileActions) {
    TComponent* c = FindComponent(a.Name);
    if (c != Sender) continue;
    if (auto* open = dynamic_cast<TiComponentEditorOpenPicker*>(c)) a.Run(this, open->FileName);
    if (auto* save = dynamic_cast<TiComponentEditorSavePicker*>(c)) a.Run(this, save->FileName);
  }
}

// The file pickers' group on their "File I/O" sheet, from their names ("ControlDataOpenPicker").
static const char* FileGroupOf(const AnsiString& Name) {
  for (const char* g : {"Properties", "Data", "Annotation"})
    if (Name.find(g) == AnsiString(Name.rfind("Control", 0) == 0 ? "Control" : "Channel").size())
      return AnsiString(g) == "Annotation" ? "Annotations" : g;
  return "Log";
}

// "ChannelStatsPointCountDisplay" -> "Point Count", "ChannelStatsXMinDisplay" -> "X Min"
static AnsiString StatsCaption(const AnsiString& Name) {
  // Drops the 12-character "ChannelStats" and the 7-character "Display", then spaces the words: a
  // capital gets a space before it when it follows a lowercase letter or comes before one, so
  // "MemoryUsed" gives "Memory Used".
  const AnsiString core = Name.substr(12, Name.size() - 12 - 7);
  const auto upper = [&](size_t i) { return i < core.size() && core[i] >= 'A' && core[i] <= 'Z'; };
  AnsiString out;
  for (size_t i = 0; i < core.size(); ++i) {
    if (i > 0 && upper(i) && (!upper(i - 1) || !upper(i + 1))) out += ' ';
    out += core[i];
  }
  return out;
}

void TiPlotEditorForm::BuildFileControls() {
  // SheetFor makes the "File I/O" sheet when the page control lacks one; only a missing page
  // control gives null.
  const auto sheetOf = [this](const char* PageControl) -> TWinControl* {
    auto* pc = dynamic_cast<TPageControl*>(FindComponent(PageControl));
    return pc ? SheetFor(pc, "File I/O") : nullptr;
  };
  TWinControl* control = sheetOf("ControlPageControl");
  TWinControl* channel = sheetOf("ChannelPageControl");
  for (const auto& a : kFileActions) {
    // Names starting with "Control" go to the Control page's sheet; all others go to the channel
    // page's sheet.
    TWinControl* sheet = AnsiString(a.Name).rfind("Control", 0) == 0 ? control : channel;
    if (!sheet) continue;
    TWinControl* parent = GroupFor(sheet, FileGroupOf(a.Name));
    TiComponentEditorPickerButton* b;
    if (a.Save) {
      auto* s = MakeControl<TiComponentEditorSavePicker>(this, parent, a.Name);
      s->Filter = a.Filter;
      s->DefaultExt = a.Ext;
      b = s;
    } else {
      auto* o = MakeControl<TiComponentEditorOpenPicker>(this, parent, a.Name);
      o->Filter = a.Filter;
      o->DefaultExt = a.Ext;
      b = o;
    }
    b->SetCaption(a.Caption);
    b->OnChange = TNotifyEvent(this, &TiPlotEditorForm::FilePickerChange);
    // The log file's "..." sits at the right of its name.
    const AnsiString name = a.Name;
    // Each log file picker is 21 pixels wide and sits to the right of the edit named by replacing
    // "Picker" with "Edit": "ControlLogFileNamePicker" gives "ControlLogFileNameEdit".
    if (name.find("LogFileNamePicker") != AnsiString::npos) {
      b->SetWidth(21);
      AttachRight(dynamic_cast<TControl*>(FindComponent(name.substr(0, name.size() - 6) + "Edit")), b);
    } else {
      // Every other picker is a row of its own in its group.
      PlaceRow(parent, b);
    }
  }
  const struct {
    const char* Name;
    const char* Caption;
    TWinControl* Sheet;
  } buttons[] = {{"ControlLogActivateButton", "Activate", control},
                 {"ControlLogDeactivateButton", "Deactivate", control},
                 {"ChannelLogActivateButton", "Activate", channel},
                 {"ChannelLogDeactivateButton", "Deactivate", channel}};
  for (const auto& it : buttons) {
    if (!it.Sheet) continue;
    // The activate and deactivate buttons follow the log picker in the "Log" group.
    TWinControl* parent = GroupFor(it.Sheet, "Log");
    auto* b = MakeControl<TiComponentEditorButton>(this, parent, it.Name);
    b->SetCaption(it.Caption);
    b->OnClick = TNotifyEvent(this, &TiPlotEditorForm::LogButtonClick);
    PlaceRow(parent, b);
  }
  // Each axis whose labels page control exists gets a "Copy Default" button on that control's
  // "Cursor" and "Legend" sheets, named for example "XAxisCursorCopyDefaultButton".
  for (const char* axis : {"XAxis", "YAxis"})
    if (auto* pc = dynamic_cast<TPageControl*>(FindComponent(AnsiString(axis) + "LabelsPageControl")))
      for (const char* set : {"Cursor", "Legend"}) {
        TWinControl* sheet = SheetFor(pc, set);
        auto* b =
            MakeControl<TiComponentEditorButton>(this, sheet, AnsiString(axis) + set + "CopyDefaultButton");
        b->SetCaption("Copy Default");
        b->OnClick = TNotifyEvent(this, &TiPlotEditorForm::CopyDefaultButtonClick);
        PlaceRow(sheet, b);
      }
  // Statistics: the eleven value labels and the refresh button.
  if (auto* pc = dynamic_cast<TPageControl*>(FindComponent("ChannelPageControl"))) {
    TWinControl* stats = SheetFor(pc, "Stats");
    // Each display gets a caption made from its own name and a value label named like the display;
    // ResetChannelStats and the Refresh handler find the value labels by that name.
    for (const char* name : kChannelStatsDisplays) {
      auto* l = MakeControl<TLabel>(this, stats, "");
      l->SetCaption(StatsCaption(name));
      auto* v = MakeControl<TLabel>(this, stats, name);
      PlaceRow(stats, v, l);
    }
    auto* refresh = MakeControl<TiComponentEditorButton>(this, stats, "ChannelStatsRefreshButton");
    refresh->SetCaption("Refresh");
    refresh->OnClick = TNotifyEvent(this, &TiPlotEditorForm::ChannelStatsRefreshButtonClick);
    PlaceRow(stats, refresh);
  }
}

void TiPlotEditorForm::CopyDefaultButtonClick(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  if (!c) return;
  const AnsiString name = c->GetName();
  // The name is cut by position, five characters for the axis and six for the set:
  // "YAxisLegendCopyDefaultButton" gives "YAxis" and "Legend".
  const AnsiString axis = name.substr(0, 5);
  const AnsiString set = name.substr(5, 6);  // "Cursor" or "Legend"
  const auto combo = [&](const AnsiString& Name) {
    return static_cast<TiComponentEditorComboBox*>(FindComponent(axis + Name));
  };
  const auto edit = [&](const AnsiString& Name) {
    return static_cast<TiComponentEditorEdit*>(FindComponent(axis + Name));
  };
  // The set's format, date/time format, precision and minimum length controls take the values of
  // the axis's general label controls.
  combo(set + "FormatStyleComboBox")->SetAsInteger(combo("LabelFormatStyleComboBox")->GetAsInteger());
  combo(set + "DateTimeFormatComboBox")->SetAsString(combo("DateTimeFormatComboBox")->GetAsString());
  combo(set + "PrecisionStyleComboBox")->SetAsInteger(combo("LabelPrecisionStyleComboBox")->GetAsInteger());
  edit(set + "PrecisionEdit")->SetAsString(edit("LabelPrecisionEdit")->GetAsString());
  edit(set + "MinLengthEdit")->SetAsString(edit("LabelMinLengthEdit")->GetAsString());
  static_cast<TiComponentEditorCheckBox*>(FindComponent(axis + set + "MinLengthAutoAdjustCheckBox"))
      ->SetAsBoolean(
          static_cast<TiComponentEditorCheckBox*>(FindComponent(axis + "LabelMinLengthAutoAdjustCheckBox"))
              ->GetAsBoolean());
  // The copied values reach the axis only when the page is written, which happens here.
  ChangePage(axis == "XAxis" ? ipepXAxis : ipepYAxis);
}

void TiPlotEditorForm::LogButtonClick(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  if (!c || !FPlot) return;
  const AnsiString name = c->GetName();
  // The plot's own logging is started or stopped, and then the Control page is applied, which also
  // updates its log buttons.
  if (name == "ControlLogActivateButton") {
    FPlot->StartLogging(false);
    FMaster->ApplyEditor();
  } else if (name == "ControlLogDeactivateButton") {
    FPlot->StopLogging();
    FMaster->ApplyEditor();
  } else if (TiPlotChannelCustom* channel = SelectedChannel(this)) {
    if (name == "ChannelLogActivateButton")
      channel->ActivateLog(false);
    else
      channel->DeactivateLog();
    LoadChannelPage();
  }
}

void TiPlotEditorForm::ResetChannelStats() {
  // The figures shown no longer belong to any channel.
  FStatsChannel = nullptr;
  const bool any = SelectedObject(ipepChannel) != nullptr;
  for (const char* name : kChannelStatsDisplays)
    if (auto* l = dynamic_cast<TCustomLabel*>(FindComponent(name))) l->SetCaption(any ? "Click Refresh" : "");
}

void TiPlotEditorForm::ChannelStatsRefreshButtonClick(TObject*) {
  // Without a selected custom channel there is only a reset.
  TiPlotChannelCustom* c = SelectedChannel(this);
  if (!c) {
    ResetChannelStats();
    return;
  }
  // The figures are recalculated before they are read, and the channel is remembered so that
  // selecting another one clears them.
  c->RecalcStatistics();
  FStatsChannel = c;
  // Without a counted point the minima, maxima and means hold no value to show.
  const bool counted = c->RunningCount() > 0;
  const auto axisText = [counted](TiPlotAxis* Axis, double Value) {
    // Values are formatted the way the axis labels them when the channel has that axis; otherwise
    // they are plain numbers.
    return !counted ? AnsiString() : Axis ? Axis->LabelText(Value) : FloatToStr(Value);
  };
  // The order must match kChannelStatsDisplays, since each value goes to the label at the same
  // index.
  const AnsiString values[] = {IntToStr(c->GetCount()),
                               IntToStr(c->GetCapacity()),
                               IntToStr(c->GetMemoryUsed()) + " Bytes",
                               IntToStr(c->GetElementSize()) + " Bytes",
                               IntToStr(c->GetMaxCount()),
                               axisText(c->GetXAxis(), c->XMin()),
                               axisText(c->GetXAxis(), c->XMax()),
                               axisText(c->GetXAxis(), c->XMean()),
                               axisText(c->GetYAxis(), c->YMin()),
                               axisText(c->GetYAxis(), c->YMax()),
                               axisText(c->GetYAxis(), c->YMean())};
  for (size_t i = 0; i < std::size(values); ++i)
    if (auto* l = dynamic_cast<TCustomLabel*>(FindComponent(kChannelStatsDisplays[i])))
      l->SetCaption(values[i]);
}

// ============================================================================================
// layout page
// ============================================================================================

void TiPlotEditorForm::iPlotLayoutViewerMouseDown(TObject*, TMouseButton, TShiftState, int32_t X, int32_t Y) {
  // Each press records whatever ObjectAt returns, null included; LayoutPopupMenuPopup and the menu
  // items act on it.
  FLayoutHitObject = FLayoutViewer ? FLayoutViewer->ObjectAt(X, Y) : nullptr;
}

// A change made in the viewer can touch any object, so every page reloads.
void TiPlotEditorForm::iPlotLayoutViewerChange(TObject*) { LoadAllPages(); }

void TiPlotEditorForm::RepaintLayoutViewer() {
  if (FLayoutViewer) FLayoutViewer->RequestRepaint();
}

void TiPlotEditorForm::PageControlChange(TObject*) {
  // The plot may have changed without the editor while another page was shown.
  if (FLayoutViewer && FPageControl->GetActivePage() == FLayoutViewer->GetParent()) RepaintLayoutViewer();
}

void TiPlotEditorForm::LayoutPopupMenuPopup(TObject*) {
  const auto item = [this](const char* Name) { return static_cast<TMenuItem*>(FindComponent(Name)); };
  // Reverse is checked from the master; the other three items start disabled and are enabled only
  // over an object.
  item("XYAxesReverseMenuItem")->SetChecked(FMaster && FMaster->GetXYAxesReverse());
  TMenuItem* del = item("DeleteMenuItem");
  TMenuItem* vis = item("VisibleMenuItem");
  TMenuItem* edit = item("EditMenuItem");
  del->SetEnabled(false);
  vis->SetEnabled(false);
  edit->SetEnabled(false);
  TiPlotLayoutObject* hit = FLayoutHitObject;
  if (!hit) return;
  // The title is the label list's first item and cannot be deleted from here.
  const bool firstLabel = FLists[ipepLabel]->Count() > 0 && FLists[ipepLabel]->GetItems()->Objects(0) == hit;
  // Delete is offered for axes, tables and labels other than the title.
  del->SetEnabled(dynamic_cast<TiPlotAxis*>(hit) || dynamic_cast<TiPlotTable*>(hit) ||
                  (dynamic_cast<TiPlotLabel*>(hit) && !firstLabel));
  // Data views cannot be hidden from here, while Edit is offered for every hit object.
  vis->SetEnabled(!dynamic_cast<TiPlotDataView*>(hit));
  vis->SetChecked(hit->GetVisible());
  edit->SetEnabled(true);
}

void TiPlotEditorForm::XYAxesReverseMenuItemClick(TObject*) {
  // The viewer is redrawn even without a master.
  if (FMaster) FMaster->SetXYAxesReverse(!FMaster->GetXYAxesReverse());
  RepaintLayoutViewer();
}
void TiPlotEditorForm::AddXAxisMenuItemClick(TObject*) {
  // Adding goes through the master; no page is reloaded here.
  if (FMaster) FMaster->AddXAxis();
}
void TiPlotEditorForm::AddYAxisMenuItemClick(TObject*) {
  if (FMaster) FMaster->AddYAxis();
}
void TiPlotEditorForm::AddLabelMenuItemClick(TObject*) {
  if (FMaster) FMaster->AddLabel();
}

void TiPlotEditorForm::DeleteMenuItemClick(TObject*) {
  if (!FLayoutHitObject) return;
  TiPlotObject::FreeObject(FLayoutHitObject);  // the remove handler clears the hit object
  // All pages reload once the object is gone.
  LoadAllPages();
}

void TiPlotEditorForm::VisibleMenuItemClick(TObject*) {
  if (!FLayoutHitObject) return;
  FLayoutHitObject->SetVisible(!FLayoutHitObject->GetVisible());
  // The title label's visibility is also a "Control" page value, written back with that page.
  if (FLists[ipepLabel]->Count() > 0 && FLists[ipepLabel]->GetItems()->Objects(0) == FLayoutHitObject)
    LoadControlPage();
  LoadAllPages();
}

void TiPlotEditorForm::EditMenuItemClick(TObject*) {
  // Labels are allowed, so the title and the other labels also open on their page.
  if (FLayoutHitObject) ShowObject(FLayoutHitObject, true);
}

// ============================================================================================
// page memory and activation
// ============================================================================================

std::array<TPageControl*, 14> TiPlotEditorForm::RememberedPageControls() const {
  // The order fixes the index at which each control's active page is stored in the master's
  // FEditorPages, so it must not change; controls that are not found give null.
  static const char* const names[14] = {"PageControl",
                                        "ControlPageControl",
                                        "ChannelPageControl",
                                        "XAxisPageControl",
                                        "XAxisLabelsPageControl",
                                        "YAxisPageControl",
                                        "YAxisLabelsPageControl",
                                        "DataCursorPageControl",
                                        "LimitPageControl",
                                        "LabelPageControl",
                                        "LegendPageControl",
                                        "TablePageControl",
                                        "DataViewPageControl",
                                        "DataViewGridLinesCustomPageControl"};
  std::array<TPageControl*, 14> out{};
  for (size_t i = 0; i < 14; ++i) out[i] = dynamic_cast<TPageControl*>(FindComponent(names[i]));
  return out;
}

void TiPlotEditorForm::ShowObject(TiPlotObject* Obj, bool Labels) {
  const int32_t p = PageOf(Obj);
  // Objects of no page, and labels when Labels is false, are not shown.
  if (p < 0 || (p == ipepLabel && !Labels)) return;
  // The object's page becomes the active tab, the object is selected when it is listed, and the
  // page loads.
  if (TTabSheet* sheet = FPageSheets[size_t(p)]) FPageControl->SetActivePage(sheet);
  const int32_t at = FLists[size_t(p)]->GetItems()->IndexOfObject(Obj);
  if (at >= 0) FLists[size_t(p)]->SetItemIndex(at);
  LoadPage(p);
}

void TiPlotEditorForm::LoadIfStayOnTop() {
  // Only a stay-on-top editor with a master reloads every page when the form is activated.
  if (GetFormStyle() == fsStayOnTop && FMaster) LoadAllPages();
}

void TiPlotEditorForm::Dispatch(TMessage& Message) {
  // The base handles the message first, and the reload follows.
  TiCustomEditorForm::Dispatch(Message);
  if (Message.Msg == WM_ACTIVATE) LoadIfStayOnTop();
}

// ============================================================================================
// master manager's editor operations
// ============================================================================================

void TiPlotMasterManager::CreateEditor() {
  auto* plot = dynamic_cast<TiPlotComponent*>(FOwner);
  // Only a plot owner gets an editor, and only one at a time.
  if (!plot || FEditorForm) return;
  // The plot owns the form.
  TiPlotEditorForm* form = TCustomForm::Create<TiPlotEditorForm>(plot);
  FEditorForm = form;
  // Master and plot are set before everything below, because loading and applying go through them.
  form->SetMaster(this);
  form->SetPlot(plot);
  form->SetTranslationMethods(TFormTranslationMethod(this, &TiPlotMasterManager::TranslateForm));
  form->OnClose = TCloseEvent(this, &TiPlotMasterManager::EditorClosed);
  // The layout viewer gets the master and its layout and translation managers.
  if (TiPlotLayoutViewer* viewer = form->LayoutViewer()) {
    viewer->SetMasterManager(this);
    viewer->SetLayoutManager(FLayoutManager);
    viewer->SetTranslationManager(FTranslationManager);
  }
  // The order must follow the page indexes, since managers[p] fills list p.
  const std::array<TiPlotObjectManagerCustom*, ipepCount> managers = {
      FChannelManager, FDataCursorManager, FLimitManager, FLabelManager,   FXAxisManager,
      FYAxisManager,   FLegendManager,     FTableManager, FToolBarManager, FDataViewManager};
  for (int32_t p = 0; p < ipepCount; ++p) {
    TiComponentEditorListBox* list = form->PageList(p);
    if (TiPlotObjectManagerCustom* m = managers[size_t(p)])
      for (int32_t i = 0; i < m->Count(); ++i) list->GetItems()->AddObject("", m->Items(i));
    // The first object is selected when there is one.
    list->SetItemIndex(list->Count() > 0 ? 0 : -1);
  }
  form->LoadAllPages();
  form->ResetChannelStats();
  const auto pages = form->RememberedPageControls();
  // Remembered tab indexes are restored only when they are in range for the control's current page
  // count.
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] && FEditorPages[i] >= 0 && FEditorPages[i] < pages[i]->PageCount())
      pages[i]->SetActivePageIndex(FEditorPages[i]);
  const bool channels = plot->GetUserCanAddRemoveChannels();
  // The channel Add and Remove buttons show only when the plot lets the user add and remove
  // channels.
  for (const char* name : {"iChannelAddButton", "ChannelRemoveButton"})
    if (auto* c = dynamic_cast<TControl*>(form->FindComponent(name))) c->SetVisible(channels);
  TranslateForm(form);
  // Translated captions have other widths than the ones the pages were laid out for.
  form->LayOutPages();
}

void TiPlotMasterManager::ShowEditor() {
  auto* plot = dynamic_cast<TiPlotComponent*>(FOwner);
  if (!plot) return;
  // The editor is created on first use and kept until it is freed.
  if (!FEditorForm) CreateEditor();
  TiPlotEditorForm* form = FEditorForm;
  // The plot's style decides between a modal dialog that is freed after it closes and a
  // stay-on-top window that stays open.
  const bool modal = plot->GetEditorFormStyle() == ipfsModal;
  try {
    form->LoadControlPage();
    form->LoadAllPages();
    // Centred on the screen: a 1920-pixel-wide screen and a 600-pixel-wide form give a left edge
    // of 960 - 300 = 660.
    form->SetLeft(Screen->Width() / 2 - form->GetWidth() / 2);
    form->SetTop(Screen->Height() / 2 - form->GetHeight() / 2);
    // The plot is told the editor is opening before the form shows.
    plot->OnAfterOpenEditor(this);
    if (modal) {
      form->ShowModal();
    } else {
      form->SetFormStyle(fsStayOnTop);
      form->Show();
    }
    // For a modal editor this runs after it closes and stores the tabs the user left it on; a
    // stay-on-top editor returns at once and stores the tabs it opened on. When FEditorForm no
    // longer points at this form, nothing is stored.
    if (FEditorForm == form) {
      const auto pages = form->RememberedPageControls();
      for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]) FEditorPages[i] = pages[i]->GetActivePageIndex();
    }
  } catch (...) {
    // A modal form is freed and forgotten even when showing it throws, and then the exception goes
    // on.
    if (modal && FEditorForm == form) {
      FEditorForm = nullptr;
      form->Free();
    }
    throw;
  }
  if (modal && FEditorForm == form) {
    FEditorForm = nullptr;
    form->Free();
  }
}

void TiPlotMasterManager::ShowEditorFor(TObject* Sender) {
  // The editor is made first, so the object can be selected before the editor opens; labels are
  // not opened this way.
  if (!dynamic_cast<TiPlotComponent*>(FOwner)) return;
  if (!FEditorForm) CreateEditor();
  if (auto* obj = dynamic_cast<TiPlotObject*>(Sender)) FEditorForm->ShowObject(obj, false);
  ShowEditor();
}

void TiPlotMasterManager::ApplyEditor() {
  // Writes the Control page back into the plot when there is both an editor and a plot.
  if (FEditorForm && dynamic_cast<TiPlotComponent*>(FOwner)) FEditorForm->ApplyControlPage();
}

void TiPlotMasterManager::EditorClosed(TObject*, TCloseAction&) {
  auto* plot = dynamic_cast<TiPlotComponent*>(FOwner);
  // Only the stay-on-top style is handled here; ShowEditor frees modal editors itself.
  if (!plot || !FEditorForm || plot->GetEditorFormStyle() != ipfsStayOnTop) return;
  // Released once the close has returned, so the form is not used after it is freed.
  FEditorForm->Release();
  FEditorForm = nullptr;
}

void TiPlotMasterManager::EditorObjectInserted(TiPlotObject* Obj) {
  // Insertions, removals and renames reach the form only while one exists.
  if (FEditorForm) FEditorForm->ObjectInserted(Obj);
}

void TiPlotMasterManager::EditorObjectRemoved(TiPlotObject* Obj) {
  if (FEditorForm) FEditorForm->ObjectRemoved(Obj);
}

void TiPlotMasterManager::EditorObjectRenamed(TiPlotObject* Obj) {
  if (FEditorForm) FEditorForm->ObjectRenamed(Obj);
}

void TiPlotMasterManager::FreeEditor() {
  // The pointer is cleared before the form is freed, so anything reached during its destruction
  // finds no editor.
  TiPlotEditorForm* form = FEditorForm;
  FEditorForm = nullptr;
  if (form) form->Free();
}

// The plot's property editor: its pages load and write back every property of their objects,
// its lists follow the plot, blank pages follow the name prefixes, and it opens from the plot.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "platform/display/Display.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TypInfo.h"
#include "plot/iPlot.h"
#include "plot/iPlotAxis.h"
#include "plot/iPlotChannel.h"
#include "plot/iPlotEditor.h"
#include "plot/iPlotLabel.h"
#include "plot/iPlotLayoutViewer.h"
#include "plot/iPlotMasterManager.h"
#include "plot/iPlotTable.h"
#include "plot/iPlotToolBar.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/plot/editor/EditorTest.h"
#include "tests/support/TestOutput.h"
#include "tests/support/UiPump.h"

namespace {

using ui_test::Pump;

// A property's value as text, fonts by the parts the editor copies.
AnsiString PropText(TObject* Obj, const AnsiString& Name) {
  // GetPropInfo finds no published property of that name, so the row reads "<missing>". A snapshot
  // then still has an entry and compares as text instead of failing here.
  const TPropInfo* p = GetPropInfo(Obj, Name);
  if (!p) return "<missing>";
  // Floats go through FloatToStr and the three string kinds are read as text. Class properties are
  // handled below, and every other kind is read as its ordinal through GetOrdProp.
  switch (p->Kind()) {
    case tkFloat:
      return FloatToStr(double(GetFloatProp(Obj, p)));
    case tkString:
    case tkLString:
    case tkWString:
      return GetStrProp(Obj, p);
    case tkClass:
      // Only a font's name, size, colour and bold flag make up its text. Two fonts that differ in
      // anything else, such as italic, give the same text and compare equal.
      if (auto* f = dynamic_cast<TFont*>(GetObjectProp(Obj, p)))
        return f->GetName() + "/" + IntToStr(f->GetSize()) + "/" + IntToStr(int32_t(f->GetColor())) + "/" +
               IntToStr(int32_t(f->GetStyle().Contains(fsBold)));
      // Every non-font object reads as "<object>", so a snapshot never sees a change inside such
      // an object.
      return "<object>";
    default:
      return IntToStr(GetOrdProp(Obj, p));
  }
}

using Snapshot = std::map<AnsiString, AnsiString>;

// Keys each field's property name to its text. Two fields naming one property share a single
// entry, and the last one read wins.
Snapshot Take(TObject* Obj, const std::vector<TiPlotEditorField>& Fields) {
  Snapshot s;
  for (const auto& f : Fields) s[f.Property] = PropText(Obj, f.Property);
  return s;
}

// One object of every kind gives every page a selected object. The channel title, X span and Y
// title get non-default values before OpenEditor, so the form loads them when it opens.
class PlotEditor : public plot_editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    AddOneOfEveryKind();
    plot->GetChannel(0)->SetTitleText("Volts");
    plot->GetXAxis(0)->SetSpan(42.5);
    plot->GetYAxis(0)->SetTitle("Amps");
    OpenEditor();
  }
};

// Changes a control the way a user would leave it changed, to a value the property accepts.
void Nudge(TiPlotEditorForm* Form, const TiPlotEditorField& F, TObject* Target) {
  // The control is looked up by name and cast by the field's Kind without a check. This relies on
  // each Kind matching its control's class, and the first test below checks that every control
  // exists.
  TComponent* c = Form->FindComponent(F.Control);
  switch (F.Kind) {
    case ipefEdit: {
      auto* e = static_cast<TiComponentEditorEdit*>(c);
      const TPropInfo* p = GetPropInfo(Target, F.Property);
      // Integer edits step up by one, except that 100 steps down to 99: 40 becomes 41 and 100
      // becomes 99. Float edits move by 1.5, downwards from 100 up: 42.5 becomes 44 and 100
      // becomes 98.5. Anything else gets a "Z" appended.
      if (p->Kind() == tkInteger)
        e->SetAsInteger(e->GetAsInteger() == 100 ? 99 : e->GetAsInteger() + 1);  // percents stop at 100
      else if (p->Kind() == tkFloat)
        e->SetAsFloat(e->GetAsFloat() >= 100 ? e->GetAsFloat() - 1.5 : e->GetAsFloat() + 1.5);
      else
        e->SetAsString(e->GetAsString() + "Z");
      break;
    }
    case ipefCheck: {
      auto* k = static_cast<TiComponentEditorCheckBox*>(c);
      // Flipping the box always changes a boolean property.
      k->SetAsBoolean(!k->GetAsBoolean());
      break;
    }
    case ipefRadio: {
      auto* r = static_cast<TiComponentEditorRadioGroup*>(c);
      // Moves to the next item and wraps, so with three items index 2 goes to 0.
      r->SetAsInteger((r->GetAsInteger() + 1) % r->GetItems()->Count());
      break;
    }
    case ipefColor: {
      auto* k = static_cast<TiComponentEditorColorPicker*>(c);
      // XOR with a non-zero constant always gives a different colour value, and applying it twice
      // gives the original back.
      k->SetAsColor(TColor(int32_t(k->GetAsColor()) ^ 0x102030));
      break;
    }
    case ipefFont: {
      // The picker's font is changed in place, so the page reads the new size when it is written
      // back.
      TFont* f = static_cast<TiComponentEditorFontPicker*>(c)->GetPickerFont();
      f->SetSize(f->GetSize() + 3);
      break;
    }
    case ipefText:
      // Text-kind combos get a fixed format string rather than a stepped index.
      static_cast<TiComponentEditorComboBox*>(c)->SetAsString("nn:ss");
      break;
    // Every remaining kind is treated as an index combo box and stepped with wrap-around, like the
    // radio group.
    default: {
      auto* k = static_cast<TiComponentEditorComboBox*>(c);
      k->SetAsInteger((k->GetAsInteger() + 1) % k->GetItems()->Count());
    }
  }
}

// ------------------------------------------------------------------------------------------
// pages, table by table
// ------------------------------------------------------------------------------------------

TEST_F(PlotEditor, EveryRowNamesAControlAndAPropertyOfItsObject) {
  for (int32_t p = 0; p < ipepCount; ++p) {
    // Non-null only because the fixture added an object of every kind; a page with no object has
    // nothing to check against.
    TiPlotObject* obj = form->SelectedObject(p);
    ASSERT_NE(obj, nullptr) << PlotEditorPages()[size_t(p)].Caption;
    for (const auto& f : PlotEditorPages()[size_t(p)].Fields) {
      EXPECT_NE(form->FindComponent(f.Control), nullptr) << f.Control;
      // The property must be published on the page's selected object, or GetPropInfo returns null.
      EXPECT_NE(GetPropInfo(obj, f.Property), nullptr) << f.Control << " -> " << f.Property;
    }
  }
  // Control-page fields belong to the plot itself, not to a page object, so they are checked
  // against the plot.
  for (const auto& f : PlotEditorControlFields()) {
    EXPECT_NE(form->FindComponent(f.Control), nullptr) << f.Control;
    EXPECT_NE(GetPropInfo(plot, f.Property), nullptr) << f.Property;
  }
}

// LoadPage followed by ChangePage with nothing touched must leave every property's text unchanged.
// This shows that loading and writing back agree for each field.
TEST_F(PlotEditor, WritingBackALoadedPageChangesNothing) {
  for (int32_t p = 0; p < ipepCount; ++p) {
    TiPlotObject* obj = form->SelectedObject(p);
    const auto& fields = PlotEditorPages()[size_t(p)].Fields;
    form->LoadPage(p);
    const Snapshot before = Take(obj, fields);
    form->ChangePage(p);
    EXPECT_EQ(Take(obj, fields), before) << PlotEditorPages()[size_t(p)].Caption;
  }
  // The control page has its own load, and it is written back through the master's ApplyEditor
  // rather than ChangePage.
  form->LoadControlPage();
  const Snapshot before = Take(plot, PlotEditorControlFields());
  master()->ApplyEditor();
  EXPECT_EQ(Take(plot, PlotEditorControlFields()), before);
}

// Properties one setter keeps in step with another.
bool Coupled(const AnsiString& Changed, const AnsiString& Other) {
  // Pairs whose setters adjust each other, so a change to one may legitimately move the other.
  static const std::pair<const char*, const char*> pairs[] = {
      {"WrapRowSpacingMin", "RowSpacing"},
  };
  // A pair matches in either order.
  for (const auto& [a, b] : pairs)
    if ((Changed == a && Other == b) || (Changed == b && Other == a)) return true;
  return false;
}

// For each field, the page is reloaded so the nudge starts from the object's current values.
// Exactly one control is changed and written back, then that property must differ and every other
// one must stay the same.
TEST_F(PlotEditor, EachControlChangesExactlyItsProperty) {
  for (int32_t p = 0; p < ipepCount; ++p) {
    const auto& fields = PlotEditorPages()[size_t(p)].Fields;
    for (const auto& f : fields) {
      TiPlotObject* obj = form->SelectedObject(p);
      form->LoadPage(p);
      const Snapshot before = Take(obj, fields);
      Nudge(form, f, obj);
      form->ChangePage(p);
      // The selection is read again after the write-back, and the snapshot is taken from it.
      obj = form->SelectedObject(p);
      const Snapshot after = Take(obj, fields);
      // Other objects' references follow a rename only once resolved: keep the names fixed.
      if (f.Property == "Name") obj->SetName(before.at("Name"));
      EXPECT_NE(after.at(f.Property), before.at(f.Property)) << f.Control;
      for (const auto& [name, value] : before) {
        // Coupled properties are exempt only on the pages; the control-page loop below exempts
        // none.
        if (name != f.Property && !Coupled(f.Property, name)) {
          EXPECT_EQ(after.at(name), value) << f.Control << " also changed " << name;
        }
      }
    }
  }
  // Reloading inside the loop means each nudge starts from the plot as the previous field left it.
  form->LoadControlPage();
  for (const auto& f : PlotEditorControlFields()) {
    if (AnsiString(f.Sheet) == "Title") continue;  // the title controls write through TitleChange
    form->LoadControlPage();
    const Snapshot before = Take(plot, PlotEditorControlFields());
    Nudge(form, f, plot);
    // ApplyEditor writes the whole control page back, so an untouched control that wrote a
    // different value would show up as a second change.
    master()->ApplyEditor();
    const Snapshot after = Take(plot, PlotEditorControlFields());
    EXPECT_NE(after.at(f.Property), before.at(f.Property)) << f.Control;
    for (const auto& [name, value] : before) {
      if (name != f.Property) {
        EXPECT_EQ(after.at(name), value) << f.Control << " also changed " << name;
      }
    }
  }
}

// Each case pairs a list item index with the ordinal it must store. Here the two are equal, so the
// lists are in enumeration order.
TEST_F(PlotEditor, ListItemsFixTheOrdinalsTheyWrite) {
  const struct {
    int32_t Page;
    const char* Control;
    int32_t Index;
    const char* Property;
    int64_t Ordinal;
  } cases[] = {
      {ipepXAxis, "XAxisScaleTypeRadioGroup", 1, "ScaleType", 1},
      {ipepChannel, "ChannelMarkersPenStyleComboBox", 6, "MarkersPenStyle", 6},
      {ipepLimit, "LimitLineStyleComboBox", 6, "LineStyle", 6},
      {ipepDataCursor, "DataCursorStyleComboBox", 5, "Style", 5},
  };
  for (const auto& c : cases) {
    form->LoadPage(c.Page);
    TComponent* control = form->FindComponent(c.Control);
    // Any control that is not a combo box is taken to be a radio group.
    if (auto* combo = dynamic_cast<TiComponentEditorComboBox*>(control)) {
      combo->SetAsInteger(c.Index);
    } else {
      static_cast<TiComponentEditorRadioGroup*>(control)->SetAsInteger(c.Index);
    }
    form->ChangePage(c.Page);
    // GetOrdProp reads the stored enumeration ordinal.
    EXPECT_EQ(GetOrdProp(form->SelectedObject(c.Page), c.Property), c.Ordinal) << c.Control;
  }
  // Ordinal 6 carries a different caption in these two lists: one without a space, one with.
  EXPECT_EQ(C<TiComponentEditorComboBox>("ChannelMarkersPenStyleComboBox")->GetItems()->Strings(6),
            "InsideFrame");
  EXPECT_EQ(C<TiComponentEditorComboBox>("LimitLineStyleComboBox")->GetItems()->Strings(6), "Inside Frame");
  // A typed date/time format goes in as typed.
  C<TiComponentEditorComboBox>("XAxisDateTimeFormatComboBox")->SetAsString("nn:ss");
  form->ChangePage(ipepXAxis);
  EXPECT_EQ(plot->GetXAxis(0)->GetDateTimeFormat(), "nn:ss");
}

TEST_F(PlotEditor, UpDownBounds) {
  // These bounds are read from the form's up-down controls as created.
  auto* limit = C<TiUpDown>("ChannelMarkersTurnOffLimitUpDown");
  EXPECT_EQ(limit->GetMax(), 20000);
  EXPECT_EQ(limit->GetIncrement(), 100);
  EXPECT_EQ(C<TiUpDown>("XAxisInnerMarginUpDown")->GetMin(), -1000);
  EXPECT_EQ(C<TiUpDown>("HintsPauseUpDown")->GetMax(), 0);
}

TEST_F(PlotEditor, CopyDefaultCopiesTheLabelFormatIntoTheCursorFormat) {
  TiPlotAxis* y = plot->GetYAxis(0);
  y->SetLabelsPrecision(7);
  y->SetDateTimeFormat("nn:ss");
  // The labels flag is set to the opposite of the cursor's, so a copy has to change the cursor's
  // value to pass.
  y->SetLabelsMinLengthAutoAdjust(!y->GetCursorMinLengthAutoAdjust());
  form->LoadYAxisPage();
  // The click copies precision, date/time format and the min-length flag from the label settings
  // into the cursor settings. The legend precision must not be touched, as the check below shows.
  C<TButton>("YAxisCursorCopyDefaultButton")->Click();
  EXPECT_EQ(y->GetCursorPrecision(), 7);
  EXPECT_EQ(y->GetCursorDateTimeFormat(), "nn:ss");
  EXPECT_EQ(y->GetCursorMinLengthAutoAdjust(), y->GetLabelsMinLengthAutoAdjust());
  EXPECT_NE(y->GetLegendPrecision(), 7);
  // the pickers beside the edits open on their pages and write into their edit
  auto* span = C<TiComponentEditorValueConverterPicker>("XAxisSpanValueConverterPicker");
  // Each picker is tied to the edit it writes into and opens on a page suited to its property:
  // interval for a span, date/time for a minimum.
  EXPECT_EQ(span->GetAssociate(), C<TiComponentEditorEdit>("XAxisSpanEdit"));
  EXPECT_EQ(span->DefaultPage, ivcptInterval);
  EXPECT_EQ(C<TiComponentEditorValueConverterPicker>("YAxisMinValueConverterPicker")->DefaultPage,
            ivcptDateTime);
}

// ------------------------------------------------------------------------------------------
// numbers typed in
// ------------------------------------------------------------------------------------------

TEST_F(PlotEditor, TextThatIsNoNumberWritesZero) {
  // Setting 5 first shows the zero is written, not left over from a default.
  plot->GetXAxis(0)->SetMin(5);
  form->LoadPage(ipepXAxis);
  C<TiComponentEditorEdit>("XAxisMinEdit")->SetAsString("abc");
  form->ChangePage(ipepXAxis);
  EXPECT_EQ(plot->GetXAxis(0)->GetMin(), 0);
}

TEST_F(PlotEditor, NegativeRingBufferSizeIsRefusedAndChangesNothingAfterIt) {
  TiPlotChannelCustom* ch = plot->GetChannel(0);
  form->LoadPage(ipepChannel);
  // Fields are written in order and writing stops at the first exception. The title comes before
  // the ring buffer size and the line width after it.
  C<TiComponentEditorEdit>("ChannelRingBufferSizeEdit")->SetAsString("-5");
  C<TiComponentEditorEdit>("ChannelTitleEdit")->SetAsString("Before");
  C<TiComponentEditorEdit>("ChannelTraceLineWidthEdit")->SetAsInteger(4);
  EXPECT_THROW(form->ChangePage(ipepChannel), Exception);
  // The refused size leaves the buffer size at 0.
  EXPECT_EQ(ch->GetRingBufferSize(), 0);
  EXPECT_EQ(ch->GetTitleText(), "Before");  // written before the failing one
  EXPECT_NE(ch->GetTraceLineWidth(), 4);    // after it: not reached
}

// ------------------------------------------------------------------------------------------
// blank pages and lists in step
// ------------------------------------------------------------------------------------------

TEST_F(PlotEditor, AChannelPageWithoutChannelsIsBlankButAddStaysEnabled) {
  // The fixture's only channel is freed from the plot side before the page is reloaded.
  TiPlotObject::FreeObject(plot->GetChannel(0));
  form->LoadChannelPage();
  EXPECT_EQ(form->PageList(ipepChannel)->Count(), 0);
  EXPECT_FALSE(C<TiComponentEditorEdit>("ChannelNameEdit")->GetEnabled());
  EXPECT_EQ(C<TiComponentEditorEdit>("ChannelNameEdit")->GetText(), "");
  EXPECT_FALSE(C<TiComponentEditorCheckBox>("ChannelVisibleCheckBox")->GetEnabled());
  EXPECT_FALSE(C<TControl>("ChannelRemoveButton")->GetEnabled());
  EXPECT_TRUE(C<TControl>("iChannelAddButton")->GetEnabled());
  // With no channel selected, the stats display is cleared to empty. After an add it reads "Click
  // Refresh".
  form->ResetChannelStats();
  EXPECT_EQ(C<TCustomLabel>("ChannelStatsPointCountDisplay")->GetCaption(), "");

  // Adding from the editor creates a channel, selects it and enables its controls again.
  C<TButton>("iChannelAddButton")->Click();
  ASSERT_EQ(form->PageList(ipepChannel)->Count(), 1);
  EXPECT_EQ(form->SelectedObject(ipepChannel), plot->GetChannel(0));
  EXPECT_TRUE(C<TiComponentEditorEdit>("ChannelNameEdit")->GetEnabled());
  EXPECT_EQ(C<TiComponentEditorEdit>("ChannelNameEdit")->GetText(), plot->GetChannel(0)->GetName());
  EXPECT_EQ(C<TCustomLabel>("ChannelStatsPointCountDisplay")->GetCaption(), "Click Refresh");
}

TEST_F(PlotEditor, ListsFollowObjectsAddedRenamedAndDeletedAnywhere) {
  // added by the plot
  plot->AddChannel();
  plot->AddChannel();
  TiComponentEditorListBox* channels = form->PageList(ipepChannel);
  ASSERT_EQ(channels->Count(), 3);
  EXPECT_EQ(channels->GetItemIndex(), 2);
  // removed from the editor: the same index, or the new last one
  channels->SetItemIndex(1);
  TiPlotObject* third = plot->GetChannel(2);
  C<TButton>("ChannelRemoveButton")->Click();
  EXPECT_EQ(plot->ChannelCount(), 2);
  EXPECT_EQ(form->SelectedObject(ipepChannel), third);
  C<TButton>("ChannelRemoveButton")->Click();
  EXPECT_EQ(form->SelectedObject(ipepChannel), plot->GetChannel(0));
  // deleted by the plot
  plot->AddXAxis();
  ASSERT_EQ(form->PageList(ipepXAxis)->Count(), 2);
  TiPlotObject::FreeObject(plot->GetXAxis(1));
  EXPECT_EQ(form->PageList(ipepXAxis)->Count(), 1);
  // renamed in the editor: the list and the channel's axis chooser follow
  ASSERT_EQ(plot->GetChannel(0)->GetXAxis(), plot->GetXAxis(0));
  // Loading the X-axis page and then the channel page makes the chooser show the first axis's
  // name.
  form->PageList(ipepXAxis)->SetItemIndex(0);
  form->LoadXAxisPage();
  form->LoadChannelPage();
  auto* chooser = C<TiComponentEditorComboBox>("ChannelXAxisNameComboBox");
  // SameText compares without regard to case.
  EXPECT_TRUE(SameText(chooser->GetAsString(), plot->GetXAxis(0)->GetName()));
  C<TiComponentEditorEdit>("XAxisNameEdit")->SetAsString("Time");
  form->ChangePage(ipepXAxis);
  EXPECT_EQ(plot->GetXAxis(0)->GetName(), "Time");
  bool drawBox = false;
  TColor color = clNone;
  AnsiString text;
  // GetListData fills the drawing data for a list row; only its text is checked here.
  form->GetListData(ipepXAxis, 0, drawBox, color, text);
  EXPECT_EQ(text, "Time");
  EXPECT_EQ(chooser->GetAsString(), "Time");
  // Item 0 of the chooser is "<None>", so axis names start at item 1.
  EXPECT_EQ(chooser->GetItems()->Strings(0), "<None>");
}

TEST_F(PlotEditor, TitleControlsAndTheFirstLabelStayInStep) {
  form->LoadControlPage();
  C<TiComponentEditorEdit>("TitleTextEdit")->SetAsString("Supply");
  // Called directly with a null sender, as the edit's change handler would call it. It writes the
  // title into label 0 and its memo.
  form->TitleChange(nullptr);
  EXPECT_EQ(plot->GetLabel(0)->GetCaption(), "Supply");
  EXPECT_EQ(C<TiComponentEditorEdit>("LabelCaptionMemo")->GetText(), "Supply");
  // the label page's first label writes back into the title controls
  form->PageList(ipepLabel)->SetItemIndex(0);
  form->LoadLabelPage();
  // The first label, which mirrors the title, cannot be removed from the label page.
  EXPECT_FALSE(C<TControl>("LabelRemoveButton")->GetEnabled());
  C<TiComponentEditorEdit>("LabelCaptionMemo")->SetAsString("Load");
  form->ChangePage(ipepLabel);
  EXPECT_EQ(C<TiComponentEditorEdit>("TitleTextEdit")->GetText(), "Load");
}

TEST_F(PlotEditor, LayoutPopupEnablesByTheHitObject) {
  TMenuItem* del = C<TMenuItem>("DeleteMenuItem");
  TMenuItem* vis = C<TMenuItem>("VisibleMenuItem");
  // With no object under the popup, Delete and Visible are both disabled.
  form->LayoutPopupMenuPopup(nullptr);
  EXPECT_FALSE(del->GetEnabled());
  EXPECT_FALSE(vis->GetEnabled());
  // An "Edit" on a table opens its page with it selected.
  plot->AddTable();
  ASSERT_GE(plot->TableCount(), 2);
  TiPlotObject* table = plot->GetTable(0);
  form->PageList(ipepTable)->SetItemIndex(1);
  form->ShowObject(table, true);
  EXPECT_EQ(form->SelectedObject(ipepTable), table);
  EXPECT_EQ(form->PageControl()->GetActivePage()->GetCaption(), "Tables");
}

// The layout page shows the layout as it is, whatever changed it since the page was last shown
// and whichever page the change came from: the boxes the viewer placed are where a fresh
// schematic puts them, and the screen shows what a whole repaint draws.
TEST_F(PlotEditor, TheLayoutPageShowsTheLayoutAsItIsNow) {
  // With stay-on-top, ShowEditor returns while the form shows, and it must be the same form the
  // fixture opened.
  plot->SetEditorFormStyle(ipfsStayOnTop);
  master()->ShowEditor();
  ASSERT_EQ(master()->GetEditorForm(), form);
  TiPlotLayoutViewer* viewer = form->LayoutViewer();
  // Pages are chosen as the user chooses them, from tab to tab (Ctrl+Tab).
  const auto show = [this](const char* Caption) {
    TiComponentEditorPageControl* pages = form->PageControl();
    // Steps at most PageCount times, so an unknown caption ends the loop and the ASSERT fails. A
    // failed ASSERT inside the lambda returns only from the lambda, not from the test.
    for (int32_t i = 0; i < pages->PageCount() && pages->GetActivePage()->GetCaption() != Caption; ++i)
      pages->SelectNextPage(true);
    ASSERT_EQ(pages->GetActivePage()->GetCaption(), Caption);
    // Pumping lets the page change and its painting run before anything is checked.
    Pump();
  };
  // Text typed into an edit and committed, as Enter commits it.
  const auto commit = [this](const char* Edit, const char* Text) {
    auto* e = C<TiComponentEditorEdit>(Edit);
    e->SetText(Text);
    // Commit writes the text as Enter would, without a separate ChangePage.
    e->Commit();
  };
  // Copies the viewer's on-screen pixels into a 32-bit bitmap, 4 bytes a pixel. That is the row
  // width the memcmp below relies on.
  const auto shown = [viewer](TBitmap& Into) {
    Into.SetPixelFormat(pf32bit);
    Into.SetSize(viewer->Width(), viewer->Height());
    HDC dc = GetDC(viewer->Handle());
    BitBlt(Into.GetCanvas()->GetHandle(), 0, 0, viewer->Width(), viewer->Height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(viewer->Handle(), dc);
  };
  show("Layout");

  struct Case {
    const char* what;
    const char* from;  // the page the change is made on
    std::function<void()> change;
    std::function<TiPlotLayoutObject*()> changed;  // an object whose box the change made or moved
  } cases[] = {
      {"a table added", "Tables", [&] { C<TButton>("iTableAddButton")->Click(); },
       [&] { return plot->GetTable(plot->TableCount() - 1); }},
      {"a table narrowed", "Tables", [&] { commit("TableStopPercentEdit", "40"); },
       [&] { return plot->GetTable(plot->TableCount() - 1); }},
      {"an X axis renamed", "X-Axes", [&] { commit("XAxisNameEdit", "Seconds"); },
       [&] { return plot->GetXAxis(0); }},
      {"an X axis shortened", "X-Axes", [&] { commit("XAxisStopPercentEdit", "60"); },
       [&] { return plot->GetXAxis(0); }},
      {"an X axis added from the layout menu", "Layout", [&] { form->AddXAxisMenuItemClick(nullptr); },
       [&] { return plot->GetXAxis(plot->XAxisCount() - 1); }},
      {"the axes turned from the layout menu", "Layout", [&] { form->XYAxesReverseMenuItemClick(nullptr); },
       [&] { return plot->GetXAxis(0); }},
      {"an X axis moved by the program", "Channels", [&] { plot->GetXAxis(0)->SetStartPercent(20); },
       [&] { return plot->GetXAxis(0); }},
  };
  // Each case makes its change on the page named in `from`, then returns to Layout. The changed
  // object's box must be hit on the viewer. A forced full repaint must then move no box and alter
  // no pixel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    show(c.from);
    c.change();
    show("Layout");
    TiPlotLayoutObject* changed = c.changed();
    ASSERT_NE(changed, nullptr);
    // The probe is 2 pixels inside the box's top-left corner, so it hits the box itself.
    EXPECT_EQ(viewer->ObjectAt(changed->GetViewerRect().Left + 2, changed->GetViewerRect().Top + 2), changed)
        << "the box of what changed is on the viewer";
    std::map<TiPlotLayoutObject*, TRect> placed;
    // Boxes are recorded before the repaint, so any move the repaint makes shows up in the
    // comparison below.
    for (TiPlotLayoutObject* o : viewer->GetLayoutManager()->LayoutObjects()) placed[o] = o->GetViewerRect();
    TBitmap seen, fresh;
    shown(seen);
    // Invalidate followed by Update forces a complete repaint now, giving the fresh picture to
    // compare with.
    viewer->Invalidate();
    viewer->Update();
    shown(fresh);
    for (TiPlotLayoutObject* o : viewer->GetLayoutManager()->LayoutObjects()) {
      const TRect& now = o->GetViewerRect();
      // An object listed only after the repaint gets an empty rectangle from the map's operator[],
      // so it fails this comparison.
      EXPECT_TRUE(placed[o] == now) << o->GetName().c_str() << " shown at " << placed[o].Left << ","
                                    << placed[o].Top << ".." << placed[o].Right << "," << placed[o].Bottom;
    }
    int32_t differing = 0;
    for (int32_t y = 0; y < viewer->Height(); ++y)
      differing += std::memcmp(seen.ScanLine(y), fresh.ScanLine(y), size_t(viewer->Width()) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows the screen showed from before the change";
  }
  EXPECT_TRUE(SaveWindowPng(form->GetHandle(), OutputPath("plot_editor_layout_after_changes.png")));
  form->Close();
  Pump();
}

// ------------------------------------------------------------------------------------------
// opening and closing
// ------------------------------------------------------------------------------------------

TEST_F(PlotEditor, ToolbarEditOpensAModalEditorAndRemembersItsPages) {
  // Each editor event must fire exactly once for one open and close.
  int opened = 0, closed = 0;
  plot->OnAfterOpenEditor = TNotifyEvent::Lambda([&](TObject*) { ++opened; });
  plot->OnAfterCloseEditor = TNotifyEvent::Lambda([&](TObject*) { ++closed; });
  bool ran = false;
  // The toolbar's Edit runs a modal form and returns only when it closes, so the idle handler
  // drives it. It waits until the form is modal, switches to page 4, then closes it with mrOk.
  // Setting done to false keeps idle calls coming.
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    TiPlotEditorForm* f = master()->GetEditorForm();
    if (!f || !f->FormState().Contains(fsModal)) return;
    ran = true;
    f->PageControl()->SetActivePageIndex(4);
    f->SetModalResult(mrOk);
  });
  // Returns once the modal loop has ended.
  plot->GetToolBar(0)->Button(iptbbtEdit)->OnClick(nullptr);
  // Cleared before the counters it captures by reference go out of scope.
  Application->OnIdle = nullptr;
  EXPECT_TRUE(ran);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(master()->GetEditorForm(), nullptr);
  // The page the form closed on is remembered in the master's first slot.
  EXPECT_EQ(master()->EditorPages()[0], 4);
  // the next opening starts on the remembered page
  master()->CreateEditor();
  EXPECT_EQ(master()->GetEditorForm()->PageControl()->GetActivePageIndex(), 4);
}

TEST_F(PlotEditor, PopupEditOpensTheEditorOnTheObject) {
  // With editing allowed, the axis adds exactly one item to the menu.
  plot->GetYAxis(0)->SetUserCanEdit(true);
  TPopupMenu menu(nullptr);
  plot->GetYAxis(0)->AddEditMenuItem(&menu);
  ASSERT_EQ(menu.Items()->Count(), 1);
  // Stay-on-top is set before the click, so the click opens a form and returns.
  plot->SetEditorFormStyle(ipfsStayOnTop);
  menu.Items()->Items(0)->Click();
  TiPlotEditorForm* f = master()->GetEditorForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->PageControl()->GetActivePage()->GetCaption(), "Y-Axes");
  EXPECT_EQ(f->SelectedObject(ipepYAxis), plot->GetYAxis(0));
  EXPECT_EQ(f->GetFormStyle(), fsStayOnTop);
  // a stay-on-top editor shows, on activation, what changed meanwhile
  plot->GetYAxis(0)->SetSpan(77);
  // Sends an activation message, and the pump lets the page reload the span changed in the
  // meantime.
  f->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  Pump();
  EXPECT_EQ(C<TiComponentEditorEdit>("YAxisSpanEdit")->GetText(), "77");
  f->Close();
  // Closing clears the master's reference to the form.
  EXPECT_EQ(master()->GetEditorForm(), nullptr);
  Pump();
}

TEST_F(PlotEditor, PagesScreenshots) {
  plot->SetEditorFormStyle(ipfsStayOnTop);
  master()->ShowEditor();
  TiPlotEditorForm* f = master()->GetEditorForm();
  ASSERT_NE(f, nullptr);
  // Spaces and slashes in the caption become underscores: a caption "A/B C" on page 2 is saved as
  // "plot_editor_2_A_B_C.png".
  for (int32_t i = 0; i < f->PageControl()->PageCount(); ++i) {
    f->PageControl()->SetActivePageIndex(i);
    Pump();
    const AnsiString name =
        "plot_editor_" + IntToStr(i) + "_" + f->PageControl()->Pages(i)->GetCaption() + ".png";
    AnsiString file;
    for (char ch : name) file += (ch == ' ' || ch == '/') ? '_' : ch;
    EXPECT_TRUE(SaveWindowPng(f->GetHandle(), OutputPath(file.c_str())));
  }
  f->Close();
  Pump();
}

}  // namespace

// The report page as a build sees it: its build steps, its geometry while building, the set-up
// that turns its band views into linked run-time bands, the binding of one-field objects to data
// fields and the registration of totals, and its named properties.
//
// Sections: build steps / geometry / linking the bands / fields and totals / named properties.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/runtime/Strings.h"
#include "report/FR_ClassBuild.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_DSet.h"
#include "report/FR_Intrp.h"
#include "report/FR_Prntr.h"
#include "report/FR_Utils.h"
#include "report/FR_progr.h"

namespace {

// Casts the list entry at i to a view without a type check, so every list passed here must hold
// only views, as the page's Objects list does.
TfrView* ViewAt(TList* list, int32_t i) { return static_cast<TfrView*>(list->Get(i)); }

// True only while a master report runs two passes and is on its last one. PrepareForBuild and
// PrepareFieldsAndTotals then keep the build made on the first pass instead of making a new one.
bool FinalPassOfTwo() { return MasterReport && MasterReport->TwoPass != 0 && MasterReport->FinalPass; }

// The interpreter's compiled form replaces the source; errors are reported when the script runs.
void CompileInPlace(TStrings* Script) {
  // An empty script or a missing interpreter leaves the source as it is. The error list is local
  // and is dropped when this returns.
  if (!ReportInterpreter || Script->Count() == 0) return;
  TStringList errors;
  ReportInterpreter->CompileScript(Script, Script, &errors);
}

}  // namespace

// ============================================================================ build steps

TfrPageBuild* frPageBuild(TfrPage* Page) { return Page ? Page->Build : nullptr; }

// On the final pass of a two-pass report, the build from the first pass is reused. A dialog page
// opens its window instead of building bands. In every other case the old build is replaced by a
// newly linked one. Prepared marks that ReleaseBuild has something to free.
void TfrPage::PrepareForBuild() {
  if (FinalPassOfTwo()) {
    // With no build from the first pass, the final pass has nothing to reset and the page is left
    // unbuilt.
    if (PageType != ptReport || !Build) return;
    for (int32_t i = 0; i < Objects->Count(); ++i)
      if (auto* memo = dynamic_cast<TfrMemoView*>(ViewAt(Objects, i))) memo->LastPrintedText.clear();
    // Only the head of each chain is rewound, to its first record, so the final pass reads the
    // same data as the first pass.
    for (TfrBand* b : Build->BandChains)
      if (b && b->DataSource) b->DataSource->First();
    return;
  }
  if (PageType == ptDialog) {
    OpenDialog();
    Prepared = true;
    return;
  }
  frInstallBandLink();
  // A page made in code without its paper applied has no sheet yet: its stored paper gives one.
  if (Geometry.FullWidth <= 0 || Geometry.FullHeight <= 0) SetPaper(pgSize, pgWidth, pgHeight, pgOr, pgBin);
  // Deleting the old build frees every band chain it made. LinkBands then builds new chains from
  // the current objects, and the record and cross-column counters start again at 1.
  delete Build;
  Build = new TfrPageBuild(this);
  Build->LinkBands();
  Build->RecordCount = 1;
  CrossColumn = 1;
  Prepared = true;
}

// Makes this page the current one, replaces any earlier window, gives every object this page as
// its host and places the controls. The script always runs. The window is shown modally only if a
// control was placed, the page is visible and the script left no modal result.
void TfrPage::OpenDialog() {
  CurrentPage = this;
  delete PageForm;
  PageForm = TCustomForm::CreateNew<TForm>(nullptr);
  bool placed = false;
  for (int32_t i = 0; i < Objects->Count(); ++i) {
    TfrView* view = ViewAt(Objects, i);
    view->HostPage = this;
    // Only a control has a window to place; the program registers no control class.
    if (auto* control = dynamic_cast<TfrControl*>(view)) {
      control->PlaceOnForm(PageForm);
      control->SetProperty("Visible", Variant(control->Visible != 0));
      placed = true;
    }
  }
  // With nothing to show, the page script still runs, so its side effects happen even though no
  // dialog appears.
  if (!placed || !Visible) {
    RunScriptGuarded();
    return;
  }
  // The progress window would stay on top of the dialog.
  TForm* progress = ProgressWindow;
  const bool progressShown = progress && progress->GetVisible();
  if (progressShown) progress->SetVisible(false);
  // BorderStyle 2 gives a sizeable window and any other value a dialog frame. Position 4 centres
  // the window on the screen. These are the enum values that RegisterProperties offers for
  // bsSizeable and poScreenCenter.
  PageForm->SetBorderStyle(BorderStyle == 2 ? bsSizeable : bsDialog);
  PageForm->SetCaption(Caption);
  PageForm->SetColor(Color);
  PageForm->SetBounds(FormLeft, FormTop, FormWidth, FormHeight);
  PageForm->SetPosition(Position == 4 ? poScreenCenter : poDesigned);
  // The script runs as the window's activation would run it, before the window shows: it may
  // set the controls, or settle the dialog through MODALRESULT.
  RunScriptGuarded();
  // A terminated report counts as cancelled. If the script left no modal result, the window is
  // shown and only mrCancel cancels. Otherwise the script's own result decides without the window
  // showing.
  if (MasterReport && MasterReport->Terminated) {
    DialogCancelled = true;
  } else if (PageForm->GetModalResult() == mrNone) {
    DialogCancelled = PageForm->ShowModal() == mrCancel;
  } else {
    DialogCancelled = PageForm->GetModalResult() == mrCancel;
  }
  // The window is restored only if ProgressWindow still points to the one hidden, so a progress
  // window replaced while the dialog was open is not touched.
  if (progressShown && ProgressWindow == progress) progress->SetVisible(true);
}

// Skipped for dialogs, on the final pass, where the bindings and totals from the first pass stand,
// and before PrepareForBuild has made a build.
void TfrPage::PrepareFieldsAndTotals() {
  if (PageType == ptDialog || FinalPassOfTwo() || !Build) return;
  Build->PrepareFieldsAndTotals();
}

void TfrPage::BuildPage() {
  if (Build) Build->BuildPage();
}

// Between the passes of a two-pass report nothing is freed, so the final pass can reuse the build.
// Prepared is cleared in every other case, whether or not anything was freed.
void TfrPage::ReleaseBuild() {
  if (MasterReport && MasterReport->TwoPass != 0 && !MasterReport->FinalPass) return;
  if (Prepared) {
    delete Build;
    Build = nullptr;
    if (PageType == ptDialog) {
      // The controls leave the window before it goes.
      ClearObjects();
      delete PageForm;
      PageForm = nullptr;
    }
  }
  Prepared = false;
}

// Compiles into a separate list on each run so the page's source script stays intact, unlike
// CompileInPlace. Compile errors are dropped, and exceptions from running reach the caller.
// CurrentView is cleared so that no view is the current view while the script runs.
void TfrPage::RunScript() {
  if (Script->Count() == 0 || !ReportInterpreter) return;
  CurrentView = nullptr;
  TStringList compiled;
  TStringList errors;
  ReportInterpreter->CompileScript(Script, &compiled, &errors);
  if (CurrentReport) CurrentReport->InstallCallbacks();
  ReportInterpreter->RunScript(&compiled);
}

void TfrPage::RunScriptGuarded() {
  // A script error stops the build through the calculation error; a dialog is then not shown.
  try {
    RunScript();
  } catch (const Exception& e) {
    FormatCalcError(e);
  }
}

// UsedNames must hold upper-cased names, since each candidate is upper-cased before lookup. With
// PAGE1 and PAGE2 used, the name becomes Page3. If all names from Page1 to Page10000 are taken,
// Name is left unchanged.
void TfrPage::MakeDefaultName(const std::set<AnsiString>& UsedNames) {
  for (int32_t n = 1; n <= 10000; ++n) {
    const AnsiString name = "Page" + IntToStr(n);
    if (UsedNames.count(AnsiUpperCase(name)) == 0) {
      Name = name;
      return;
    }
  }
}

// Returns null before a build exists or for a type past the last band type, so a caller can pass
// any byte.
TfrDataset* TfrPage::BandDataSource(uint8_t BandType) {
  if (!Build || BandType >= frBandTypeCount) return nullptr;
  TfrBand* b = Build->Band(BandType);
  return b ? b->DataSource : nullptr;
}

TfrBand* TfrPage::NoneBand() { return Build ? Build->Band(btNone) : nullptr; }

// Checking that the current band's Page is this build keeps a band of another page's build from
// being marked.
void TfrPage::SetCurY(int32_t Value) {
  CurY = Value;
  // A position set while breaks are pending counts on the new page.
  if (CurrentBand && CurrentBand->Page == Build &&
      (CurrentBand->PendingNewPages || CurrentBand->PendingNewColumns))
    CurrentBand->KeepScriptY = true;
}

// ============================================================================ geometry

TfrPageBuild::TfrPageBuild(TfrPage* APage) : Page(APage) {}

// Each slot holds one chain head, so each head is deleted once and the slot is cleared after it.
TfrPageBuild::~TfrPageBuild() {
  for (TfrBand*& b : BandChains) {
    delete b;  // a band frees the rest of its chain
    b = nullptr;
  }
}

// UseMargins 0 is what StretchToPrintable true stores: the top is then the sheet edge. Otherwise
// the top is the explicit top margin, or the printable offset when that margin is 0.
int32_t TfrPageBuild::TopY() const {
  if (Page->UseMargins == 0) return 0;
  return Page->pgMargins.Top != 0 ? Page->pgMargins.Top : Page->Geometry.OffsetY;
}

// Chosen as in TopY. For example, FullHeight 1100 with bottom margin 40 gives 1060, and while
// printing a used page footer of height 50 brings it to 1010.
int32_t TfrPageBuild::BottomY() const {
  const TfrPageGeometry& g = Page->Geometry;
  int32_t y;
  if (Page->UseMargins == 0)
    y = g.FullHeight;
  else
    y = Page->pgMargins.Bottom != 0 ? g.FullHeight - Page->pgMargins.Bottom : g.OffsetY + g.PrintHeight;
  TfrBand* footer = BandChains[btPageFooter];
  if (DocumentMode == dmPrinting && IsBandUsed(footer)) y -= footer->Height;
  return y;
}

// A band counts as used if a band view made it, or if it is the btNone band holding objects that
// no band view covered.
bool TfrPageBuild::IsBandUsed(const TfrBand* B) const {
  if (!B) return false;
  return B->BandView != nullptr || (B->TypeOfBand == btNone && !B->BandObjects.empty());
}

// ============================================================================ linking the bands

void TfrPageBuild::LinkBands() {
  TList* objects = Page->Objects;
  const int32_t count = objects->Count();
  // Every band type gets a head up front, so the later steps can read BandChains[t] without a null
  // check.
  for (int32_t t = 0; t < frBandTypeCount; ++t) BandChains[t] = new TfrBand(uint8_t(t), this);

  // 1. Every object: prepared for printing, not yet given to a band.
  for (int32_t i = 0; i < count; ++i) {
    TfrView* o = ViewAt(objects, i);
    // Selected marks an object not yet given to a band. Band views get 0, so no band ever takes
    // another band view as content.
    o->RecordMode = 1;
    if ((o->Flags & flWantHook) && HookedViews) HookedViews->Add(o);
    o->Selected = dynamic_cast<TfrBandView*>(o) ? 0 : 1;
    o->Parent = nullptr;
    if (o->Script.Made()) CompileInPlace(o->Script);
    // A subreport's target page is flagged Skip, so it is not built on its own.
    if (auto* sub = dynamic_cast<TfrSubReportView*>(o)) {
      TfrPages* pages = CurrentReport ? CurrentReport->Pages : nullptr;
      if (pages && sub->SubPageIndex >= 0 && sub->SubPageIndex < pages->Count())
        pages->Pages(sub->SubPageIndex)->Skip = true;
    }
  }
  // Read after the loop, Skip tells whether this page is itself a subreport target. Its bands then
  // ignore the new-page-after and breaked flags.
  const bool subreportPage = Page->Skip;

  // 2. Cross bands: one per type, the last view of a type wins.
  bool anyCross = false;
  // Cross bands are never chained. Each view of a cross type overwrites that type's head, and its
  // data sources are released first so that earlier ones are not kept.
  for (int32_t i = 0; i < count; ++i) {
    auto* v = dynamic_cast<TfrBandView*>(ViewAt(objects, i));
    if (!v || v->TypeOfBand() < btCrossHeader || v->TypeOfBand() > btCrossFooter) continue;
    anyCross = true;
    TfrBand* b = BandChains[v->TypeOfBand()];
    b->Memo.Assign(v->Memo);
    b->Script.Assign(v->Script);
    b->Left = v->Left;
    b->Width = v->Width;
    b->ReleaseDataSources();
    b->SetDataSource(v->FormatText);
    b->BandView = v;
    b->Flags = v->Flags;
    b->Visible = v->Visible != 0;
    b->Name = v->Name;
    v->Parent = b;
  }

  // 3. Cells: objects inside a cross band belong to it and still join a horizontal band.
  if (anyCross)
    for (uint8_t t = btCrossHeader; t <= btCrossFooter; ++t) {
      TfrBand* b = BandChains[t];
      if (!b->BandView) continue;
      for (int32_t i = 0; i < count; ++i) {
        TfrView* o = ViewAt(objects, i);
        if (!o->Selected || o->Parent) continue;
        // Only objects lying wholly within the cross band's horizontal span are taken, with Left
        // made relative to it. For example, band Left 300 and object Left 320 give 20. Selected
        // stays set so step 4 can still place the object.
        if (o->Left >= b->Left && o->Left + o->Width <= b->Left + b->Width) {
          o->Left -= b->Left;
          o->Parent = b;
          b->BandObjects.push_back(o);
        }
      }
    }

  // 4. Horizontal bands, chained per type by their designed top.
  for (uint8_t t = 0; t < btNone; ++t) {
    if (t >= btCrossHeader && t <= btCrossFooter) continue;
    std::vector<TfrBand*> chain;
    for (int32_t i = 0; i < count; ++i) {
      auto* v = dynamic_cast<TfrBandView*>(ViewAt(objects, i));
      if (!v || v->TypeOfBand() != t) continue;
      // The first view of a type reuses the preallocated head. Later views get new bands linked in
      // list order until the sort below.
      TfrBand* b = chain.empty() ? BandChains[t] : new TfrBand(t, this);
      if (!chain.empty()) chain.back()->NextBand = b;  // owned through the chain until sorted
      chain.push_back(b);
      b->Memo.Assign(v->Memo);
      b->Script.Assign(v->Script);
      b->Top = v->Top;
      b->Height = v->Height;
      b->BandView = v;
      b->Flags = v->Flags;
      b->Visible = v->Visible != 0;
      b->Name = v->Name;
      b->ColumnNo = 1;
      v->Parent = b;
      b->SetDataSource(v->FormatText);
      b->Stretched = (v->Flags & flStretched) != 0;
      b->PrintIfSubsetEmpty = (v->Flags & flBandPrintIfSubsetEmpty) != 0;
      b->PrintChildIfInvisible = (v->Flags & flBandPrintChildIfInvisible) != 0;
      b->FormNewPage = !subreportPage && (v->Flags & flBandNewPageAfter) != 0;
      b->Breaked = !subreportPage && (v->Flags & flBandBreaked) != 0;
      // Both ends are inclusive, so an object whose top lies on a band's bottom edge belongs to
      // that band.
      const auto inside = [b](const TfrView* o) { return o->Top >= b->Top && o->Top <= b->Top + b->Height; };
      // Sweep 0 takes plain unassigned objects, sweep 1 takes cross cells while keeping their
      // cross parent, and sweep 2 takes subreports last, so they follow the other objects in
      // BandObjects. Clearing Selected stops any later band from taking the same object. Top
      // becomes relative: band Top 100 and object Top 120 give 20.
      for (int32_t sweep = 0; sweep < 3; ++sweep)
        for (int32_t i2 = 0; i2 < count; ++i2) {
          TfrView* o = ViewAt(objects, i2);
          if (!o->Selected || !inside(o)) continue;
          const bool sub = o->ObjectType == frot::SubReport;
          if (sweep == 0 && (o->Parent || sub)) continue;
          if (sweep == 1 && !o->Parent) continue;
          if (sweep == 2 && (o->Parent || !sub)) continue;
          if (sweep != 1) o->Parent = b;
          o->Top -= b->Top;
          o->Selected = 0;
          b->BandObjects.push_back(o);
        }
    }
    if (chain.empty()) continue;
    // Selection sort keeping the first of equal tops, then relink.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
      size_t m = i;
      for (size_t j = i + 1; j < chain.size(); ++j)
        if (chain[j]->Top < chain[m]->Top) m = j;
      std::swap(chain[i], chain[m]);
    }
    // Relinking replaces the list order with the sorted order. For example, tops 300, 100, 200
    // become 100, 200, 300, and the head records the last band in ChainLast for steps 6, 7 and 10.
    for (size_t i = 0; i < chain.size(); ++i) {
      chain[i]->NextBand = i + 1 < chain.size() ? chain[i + 1] : nullptr;
      chain[i]->PrevBand = i > 0 ? chain[i - 1] : nullptr;
    }
    // The head slot now holds the topmost band, which may be one created in the loop rather than
    // the preallocated one.
    BandChains[t] = chain.front();
    chain.front()->ChainLast = chain.back();
  }

  // 5. What no band took prints on every page at its designed place.
  TfrBand* none = BandChains[btNone];
  // Any object still Selected was taken by no horizontal band, and it goes to the btNone band,
  // replacing any cross parent.
  for (int32_t i = 0; i < count; ++i) {
    TfrView* o = ViewAt(objects, i);
    if (!o->Selected) continue;
    o->Parent = none;
    none->BandObjects.push_back(o);
  }

  // 6. Headers and footers of the three data levels.
  static constexpr uint8_t levels[3][3] = {{btMasterHeader, btMasterData, btMasterFooter},
                                           {btDetailHeader, btDetailData, btDetailFooter},
                                           {btSubDetailHeader, btSubDetailData, btSubDetailFooter}};
  // Each header attaches to the first data band whose top lies below the header's bottom, and only
  // if that band has no header yet. The search then stops, so a header never looks past that band.
  // For example, a header spanning 0 to 40 and data at 50 match, because 40 < 50.
  for (const auto& level : levels) {
    TfrBand* data = BandChains[level[1]];
    if (!data->BandView) continue;
    for (TfrBand* h = BandChains[level[0]]; h && h->BandView; h = h->NextBand)
      for (TfrBand* d = data; d; d = d->NextBand)
        if (h->Top + h->Height < d->Top) {
          if (!d->Header) {
            d->Header = h;
            h->OwnerDataBand = d;
          }
          break;
        }
    // A footer's owner is the data band before the first one whose bottom passes the footer's top,
    // or the last data band if none does. For example, data at 100 and 200, each of height 30,
    // with a footer at 150: the second band's bottom, 230, passes, so the first band owns the
    // footer. If the head passes, the footer stays unowned.
    for (TfrBand* f = BandChains[level[2]]; f && f->BandView; f = f->NextBand) {
      TfrBand* owner = nullptr;
      TfrBand* d = data;
      for (; d; d = d->NextBand)
        if (d->Top + d->Height > f->Top) break;
      owner = d ? d->PrevBand : (data->ChainLast ? data->ChainLast : data);
      if (owner && !owner->Footer) {
        owner->Footer = f;
        f->OwnerDataBand = owner;
      }
    }
  }

  // 7. Group footers: the innermost header takes the first footer.
  TfrBand* gh = BandChains[btGroupHeader];
  TfrBand* gf = BandChains[btGroupFooter];
  // Headers are walked from the last (innermost) back, and footers from the first forward, until
  // either runs out. Headers G1, G2, G3 and footers F1, F2 give G3 to F1 and G2 to F2, and leave
  // G1 without a footer.
  if (gh->BandView && gf->BandView)
    for (TfrBand *h = gh->ChainLast ? gh->ChainLast : gh, *f = gf; h && f; h = h->PrevBand, f = f->NextBand)
      h->Footer = f;

  // 8. Cross sources named per band: "name=source;name=source;".
  TfrBand* crossData = BandChains[btCrossData];
  // Text without ';' is a single source already set in step 4. Each name=source; entry has its
  // name trimmed but not its source, and the name is matched case-insensitively against band views
  // of every type from btMasterHeader to btChild. An entry missing its '=' or ';' ends the parse.
  if (crossData->BandView && crossData->BandView->FormatText.find(';') != AnsiString::npos) {
    const AnsiString& text = crossData->BandView->FormatText;
    size_t from = 0;
    for (;;) {
      const size_t eq = text.find('=', from);
      if (eq == AnsiString::npos) break;
      const size_t end = text.find(';', eq);
      if (end == AnsiString::npos) break;
      const AnsiString name = Trim(text.substr(from, eq - from));
      const AnsiString source = text.substr(eq + 1, end - eq - 1);
      for (uint8_t t = btMasterHeader; t <= btChild; ++t)
        for (TfrBand* b = BandChains[t]; b; b = b->NextBand)
          if (b->BandView && AnsiSameText(b->BandView->Name, name)) {
            // A cross source the band owns is freed before it is replaced, and the ownership flag
            // is rewritten by the resolve.
            if (b->OwnsCrossSource) delete b->CrossSource;
            b->CrossSource = nullptr;
            ResolveBandDataSource(source, b->CrossSource, b->OwnsCrossSource);
          }
      from = end + 1;
    }
  }

  // 9. Child bands.
  for (uint8_t t = 0; t < btNone; ++t)
    for (TfrBand* b = BandChains[t]; b; b = b->NextBand)
      if (b->BandView && !b->BandView->ChildBand.empty())
        if (TfrView* child = Page->FindObject(b->BandView->ChildBand)) b->ChildLink = child->Parent;

  // 10. Groups follow the data band their view names, else the master data band.
  if (BandChains[btMasterData]->BandView)
    for (TfrBand* g = BandChains[btGroupHeader]; g && g->BandView; g = g->NextBand) {
      // A Master naming a band view moves the group to that view's band. Any other named object
      // leaves the master data band. Groups join the chosen data band's doubly linked group list
      // in chain order.
      TfrBand* d = BandChains[btMasterData];
      if (!g->BandView->Master.empty())
        if (auto* named = dynamic_cast<TfrBandView*>(Page->FindObject(g->BandView->Master)))
          d = named->Parent;
      if (!d) continue;
      if (!d->FirstGroupBand) {
        d->FirstGroupBand = g;
      } else {
        d->LastGroupBand->NextGroupBand = g;
        g->PrevGroupBand = d->LastGroupBand;
      }
      d->LastGroupBand = g;
    }

  // 11. Page columns.
  if (Page->ColCount <= 0) Page->ColCount = 1;
  // Counted wide: a definition may hold any column count and gap.
  const int64_t width =
      (int64_t(RightX()) - LeftX() - (int64_t(Page->ColCount) - 1) * Page->ColGap) / Page->ColCount;
  // With a right edge at 2000, a left edge at 100, 3 columns and a gap of 50, each column is (1900
  // - 100) / 3 = 600 wide. ColCount was forced to at least 1 so this never divides by zero.
  Page->ColWidth = int32_t(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

// ============================================================================ fields and totals

void TfrPageBuild::PrepareFieldsAndTotals() {
  // First binds objects whose whole text is one bracketed expression to a data field, then
  // registers totals in prescan mode. DataField is cleared first, so every object that does not
  // qualify ends with no field.
  CurrentPage = Page;
  TList* objects = Page->Objects;
  TfrDataDictionary* dictionary = CurrentReport ? CurrentReport->Dictionary : nullptr;
  for (int32_t i = 0; i < objects->Count(); ++i) {
    TfrView* o = ViewAt(objects, i);
    o->DataField.clear();
    if (!o->Memo.Made() || o->Memo->Count() == 0) continue;
    AnsiString t = o->Memo->GetText();
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
    auto* memo = dynamic_cast<TfrMemoView*>(o);
    // A text of two characters or fewer, one not opening with '[', or a text-only memo is not
    // bound.
    if (t.size() <= 2 || t[0] != '[' || (memo && (memo->Flags & flTextOnly))) continue;
    while (!t.empty() && t.back() != ']') t.pop_back();
    // Characters after the last ']' are dropped, then both brackets are stripped. For example,
    // "[Total]\r\n" becomes Total, while "[A]+[B]" becomes "A]+[B" and is handed to the lookups as
    // it is.
    if (t.size() < 2) continue;
    t = t.substr(1, t.size() - 2);
    o->DataSet = nullptr;
    CurrentBand = o->Parent;
    int32_t index;
    // A dictionary variable takes its data set and field from the dictionary cache and is never
    // passed to ResolveDataSetField.
    if (dictionary && dictionary->IsVariable(t) && dictionary->Cache()->Find(t, index)) {
      if (auto* item = dynamic_cast<TfrCacheItem*>(dictionary->Cache()->Objects(index))) {
        o->DataSet = item->DataSet;
        o->DataField = item->FieldName;
      }
      continue;
    }
    // The current data set is offered as a default only when the report asks for default data set
    // names. The object is bound only if a field name comes back.
    TDataSet* dataSet = CurrentReport && CurrentReport->UseDefaultDataSetName ? CurrentDataSet() : nullptr;
    AnsiString field;
    ResolveDataSetField(t, dataSet, field);
    if (!field.empty()) {
      o->DataSet = dataSet;
      o->DataField = field;
    }
  }

  // While PrescanMode is set, PrescanBand names the data band whose totals are being registered.
  // Both are reset after the try, whether it succeeded or reported an error.
  PrescanMode = true;
  CurrentPage = Page;
  try {
    static constexpr struct {
      uint8_t data;
      std::initializer_list<uint8_t> shown;
    } levels[] = {
        {btMasterData, {btPageFooter, btColumnFooter, btMasterFooter, btGroupFooter, btReportSummary}},
        {btDetailData,
         {btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter, btGroupFooter, btReportSummary}},
        {btSubDetailData,
         {btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter, btSubDetailFooter, btGroupFooter,
          btReportSummary}}};
    // Each level's footer types that can show that level's totals are registered once per data
    // band in its chain.
    for (const auto& level : levels)
      for (TfrBand* d = BandChains[level.data]; d; d = d->NextBand) {
        // The head is always scanned. The chain stops at the first later band that has no data
        // source of its own.
        if (d != BandChains[level.data] && !d->DataSource) break;
        PrescanBand = d;
        for (uint8_t t : level.shown) RegisterType(t);
      }
    // Cross footers are registered once, against the cross data band.
    PrescanBand = BandChains[btCrossData];
    RegisterType(btCrossFooter);
  } catch (const Exception& e) {
    FormatCalcError(e);
  }
  PrescanMode = false;
  PrescanBand = nullptr;
}

// Follows ChildLink from the head and stops when the links lead back to the head. For example,
// head to A to B to null registers the head, A and B. Later chain bands are then registered
// without their children.
void TfrPageBuild::RegisterType(uint8_t Type) {
  TfrBand* first = BandChains[Type];
  for (TfrBand* b = first; b; b = b->ChildLink) {
    RegisterBandTotals(b);
    if (b->ChildLink == first) break;
  }
  for (TfrBand* b = first->NextBand; b; b = b->NextBand) RegisterBandTotals(b);
}

// Aggregate calls are gathered from the band's script and from each object's memo and script, then
// evaluated after all of them are split. While they run, CurrentView is left at the band's last
// object, or at the band view if it has none.
void TfrPageBuild::RegisterBandTotals(TfrBand* B) {
  if (!ReportParser) return;
  CurrentBand = B;
  CurrentView = B->BandView;
  TStringList calls;
  TAggregateFunctionsSplitter splitter(&calls);
  splitter.SplitScript(&B->Script);
  for (TfrView* o : B->BandObjects) {
    CurrentView = o;
    if (auto* memo = dynamic_cast<TfrMemoView*>(o)) splitter.SplitMemo(memo->Memo);
    if (o->Script.Made()) splitter.SplitScript(o->Script);
  }
  for (int32_t i = 0; i < calls.Count(); ++i) ReportParser->Evaluate(calls.Get(i));
}

// ============================================================================ named properties

namespace {

// nearbyint uses the current rounding mode, which by default rounds halves to even: 2.5 gives 2
// and 3.5 gives 4.
int32_t RoundEven(double v) { return int32_t(std::nearbyint(v)); }

}  // namespace

// The names are joined with ';' to form the Size enum text, and "No data" stands in when there is
// no printer or no name.
AnsiString TfrPage::PaperNamesText() {
  if (!ReportPrinter || ReportPrinter->PaperNameList->Count() == 0) return "No data";
  AnsiString text;
  for (int32_t i = 0; i < ReportPrinter->PaperNameList->Count(); ++i) {
    if (i > 0) text += ";";
    text += ReportPrinter->PaperNameList->Get(i);
  }
  return text;
}

// Bounded by both the name count and PaperCount, so codes[i] pairs with name i and no index goes
// past either list.
std::vector<int32_t> TfrPage::PaperCodeValues() {
  std::vector<int32_t> codes;
  if (!ReportPrinter) return codes;
  for (int32_t i = 0; i < ReportPrinter->PaperNameList->Count() && i < ReportPrinter->PaperCount; ++i)
    codes.push_back(ReportPrinter->PaperCodes[i]);
  return codes;
}

// The script properties name an editor (EditScript) that belongs to the editing tool, which this
// program does not have.
void TfrPage::RegisterProperties() {
  // A dialog page lists window properties and returns. A report page lists paper, margin and
  // column properties. The BorderStyle and Position values are the ones OpenDialog tests.
  ClearProperties();
  AddEnumProperty("Type", "ptReport;ptDialog", {0, 1});
  AddProperty("Visible", 0);
  if (PageType == ptDialog) {
    AddEnumProperty("BorderStyle", "bsDialog;bsSizeable", {3, 2});
    AddProperty("Caption", frdtString);
    AddProperty("Color", frdtColor);
    AddProperty("Left", frdtSize);
    AddProperty("Top", frdtSize);
    AddProperty("Width", frdtInteger);
    AddProperty("Height", frdtInteger);
    AddEnumProperty("Position", "poDesigned;poScreenCenter", {0, 4});
    AddProperty("OnActivate", frdtOneObject | frdtHasEditor);
    return;
  }
  AddEnumProperty("Size", PaperNamesText(), {});
  std::vector<Variant> values;
  for (int32_t code : PaperCodeValues()) values.emplace_back(code);
  // When any codes exist, Size's enum values become the paper codes in the same order as the
  // names.
  if (!values.empty()) FindProperty("Size")->EnumValues = Variant::FromArray(std::move(values));
  for (const char* n : {"Width", "Height", "LeftMargin", "TopMargin", "RightMargin", "BottomMargin"})
    AddProperty(n, frdtSize);
  AddEnumProperty("Orientation", "poPortrait;poLandscape", {0, 1});
  AddProperty("PrintToPrevPage", frdtBoolean);
  AddProperty("StretchToPrintable", frdtBoolean);
  AddProperty("Columns", frdtInteger);
  AddProperty("ColumnWidth", 0);
  AddProperty("ColumnGap", frdtSize);
  AddProperty("OnBeforePrint", frdtOneObject | frdtHasEditor);
}

// Names are matched case-insensitively, and unknown names are ignored. On report pages, Width and
// Height are multiplied by 50/18: 72 gives 200, which GetProperty turns back into 72. Booleans are
// stored as -1 and 0, and StretchToPrintable true stores UseMargins 0.
void TfrPage::SetProperty(const AnsiString& AName, const Variant& Value) {
  const AnsiString n = AnsiUpperCase(AName);
  const bool dialog = PageType == ptDialog;
  if (n == "LEFT")
    FormLeft = Value.AsInteger();
  else if (n == "TOP")
    FormTop = Value.AsInteger();
  else if (n == "WIDTH") {
    if (dialog)
      FormWidth = Value.AsInteger();
    else
      pgWidth = RoundEven(Value.AsDouble() * 10 * 5 / 18);
  } else if (n == "HEIGHT") {
    if (dialog)
      FormHeight = Value.AsInteger();
    else
      pgHeight = RoundEven(Value.AsDouble() * 10 * 5 / 18);
  } else if (n == "TYPE")
    PageType = uint8_t(Value.AsInteger());
  else if (n == "BORDERSTYLE")
    BorderStyle = uint8_t(Value.AsInteger());
  else if (n == "CAPTION")
    Caption = Value.AsString();
  else if (n == "NAME")
    Name = Value.AsString();
  else if (n == "COLOR")
    Color = TColor(Value.AsInteger());
  else if (n == "POSITION")
    Position = uint8_t(Value.AsInteger());
  else if (n == "SIZE")
    pgSize = Value.AsInteger();
  else if (n == "LEFTMARGIN")
    pgMargins.Left = Value.AsInteger();
  else if (n == "TOPMARGIN")
    pgMargins.Top = Value.AsInteger();
  else if (n == "RIGHTMARGIN")
    pgMargins.Right = Value.AsInteger();
  else if (n == "BOTTOMMARGIN")
    pgMargins.Bottom = Value.AsInteger();
  else if (n == "ORIENTATION")
    pgOr = uint8_t(Value.AsInteger());
  else if (n == "PRINTTOPREVPAGE")
    PrintToPrevPage = Value.AsBoolean() ? -1 : 0;
  else if (n == "STRETCHTOPRINTABLE")
    UseMargins = Value.AsBoolean() ? 0 : -1;
  else if (n == "COLUMNS")
    ColCount = Value.AsInteger();
  else if (n == "COLUMNGAP")
    ColGap = Value.AsInteger();
  else if (n == "COLUMNWIDTH")
    ColWidth = Value.AsInteger();
  else if (n == "VISIBLE")
    Visible = Value.AsBoolean();
}

// Once a build exists, the margin names return the build's computed edges rather than the stored
// margins. For example, BOTTOMMARGIN becomes the usable bottom, which excludes the page footer
// while printing. Unmatched names give Null.
Variant TfrPage::GetProperty(const AnsiString& AName) {
  const AnsiString n = AnsiUpperCase(AName);
  const bool dialog = PageType == ptDialog;
  if (n == "LEFT") return FormLeft;
  if (n == "TOP") return FormTop;
  if (n == "WIDTH") return dialog ? FormWidth : RoundEven(pgWidth / 10.0 * 18 / 5);
  if (n == "HEIGHT") return dialog ? FormHeight : RoundEven(pgHeight / 10.0 * 18 / 5);
  if (n == "TYPE") return int32_t(PageType);
  if (n == "BORDERSTYLE") return int32_t(BorderStyle);
  if (n == "CAPTION") return Caption;
  if (n == "NAME") return Name;
  if (n == "COLOR") return int32_t(Color);
  if (n == "POSITION") return int32_t(Position);
  if (n == "SIZE") return pgSize;
  if (n == "LEFTMARGIN") return Build ? Build->LeftX() : pgMargins.Left;
  if (n == "TOPMARGIN") return Build ? Build->TopY() : pgMargins.Top;
  if (n == "RIGHTMARGIN") return Build ? Build->RightX() : pgMargins.Right;
  if (n == "BOTTOMMARGIN") return Build ? Build->BottomY() : pgMargins.Bottom;
  if (n == "ORIENTATION") return int32_t(pgOr);
  if (n == "PRINTTOPREVPAGE") return PrintToPrevPage != 0;
  if (n == "STRETCHTOPRINTABLE") return UseMargins == 0;
  if (n == "COLUMNS") return ColCount;
  if (n == "COLUMNGAP") return ColGap;
  if (n == "VISIBLE") return Visible;
  return Null();
}

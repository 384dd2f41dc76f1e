// The advanced grid's editor controls: the wrappers placed over a cell for the editor types other
// than text, and the grid's showing and taking down of them (part of the AdvGrid unit).
//
// Sections: shared steps / grid: editor controls / spin / edit buttons / wide edit / combo boxes /
// check box, date picker and button / markup controls / module routines.
#include <algorithm>
#include <utility>

#include "grid/AdvGrid.h"
#include "grid/AdvUtil.h"
#include "platform/os/gdi/VisualStyles.h"
#include "platform/runtime/NumText.h"

// ============================================================================ shared steps ====

namespace {
// The keys that write the editor's text into the cell before leaving it; Escape is missing on
// purpose, as every editor handles it by loading the cell's text back into the editor instead.
bool IsWriteKey(WORD K) { return K == VK_TAB || K == VK_RETURN || K == VK_UP || K == VK_DOWN; }
bool TabsOn(TAdvStringGrid* g) { return g->GetOptions().Contains(goTabs); }
// The last steps of the key protocol: Tab with goTabs steps to the next cell, every other
// handled key is handed back to the grid.
void LeaveEditor(TAdvStringGrid* g, WORD Key, TShiftState Shift) {
  // With goTabs the editor is taken down and the grid focused before TabStep, so the step starts
  // from the grid; Shift+Tab steps backwards because ssShift is passed on.
  if (Key == VK_TAB && TabsOn(g)) {
    g->HideInplaceEdit();
    if (g->CanFocus()) g->SetFocus();
    g->TabStep(Shift.Contains(ssShift));
  } else {
    // Every other key (Enter, Escape, arrows, paging) goes to the grid's EditorKeyExit, which
    // decides where the focus goes next.
    g->EditorKeyExit(Key, Shift);
  }
}
// An edit shows the cell's text again after a refused value, the caret at its end.
void ShowCellAgain(TCustomEdit* e, const AnsiString& Text) {
  e->SetText(Text);
  // The caret goes after the last character, e.g. a text "12" puts it at position 2.
  e->SetSelStart(int32_t(Text.size()));
  e->Invalidate();
}
// Tab is claimed when the grid steps with it.
bool ClaimTab(TAdvStringGrid* g, TMessage& Message) {
  // Setting Result to 1 on CM_WANTSPECIALKEY claims the key, so Tab reaches the control's KeyDown
  // instead of the form's focus navigation. The true return tells the caller to skip its base
  // Dispatch. Without goTabs the message goes on untouched.
  if (Message.Msg != CM_WANTSPECIALKEY || Message.WParam != VK_TAB || !TabsOn(g)) return false;
  Message.Result = 1;
  return true;
}
// The date, time and integer of a cell text, or the fallback.
TDateTime CellDate(const AnsiString& S) {
  TDateTime d = 0;
  // An empty or unparsable text falls back to the current moment, so a blank cell opens on today's
  // date or the current time.
  return !S.empty() && TryStrToDate(S, d) ? d : Now();
}
TDateTime CellTime(const AnsiString& S) {
  TDateTime t = 0;
  return !S.empty() && TryStrToTime(S, t) ? t : Now();
}
}  // namespace

// Every wrapper's constructor passes its owner through here, so a wrapper can only be made with
// the grid as owner; any other owner throws EInvalidCast, and grid_ is never null afterwards.
TAdvStringGrid* WrapperGrid(TComponent* AOwner) {
  auto* g = dynamic_cast<TAdvStringGrid*>(AOwner);
  if (!g) throw EInvalidCast("Invalid class typecast");
  return g;
}

// Filters one typed character for numeric editors: true lets it through, false drops it and clears
// Key. Integer mode takes digits and one leading minus; float mode also takes one decimal
// separator, judged against the text outside the selection.
bool FilterNumberChar(bool Float, char& Key, const AnsiString& Text, int32_t SelStart, int32_t SelLen) {
  // Backspace, Tab, Enter and Escape always pass, in both modes, so editing and leaving still
  // work.
  const bool control = Key == '\b' || Key == '\t' || Key == '\r' || Key == 0x1B;
  if (control || (Key >= '0' && Key <= '9')) return true;
  // The selected part only matters for a minus in float mode, where typing over a selected minus
  // may replace it.
  const AnsiString selected = Text.substr(size_t(std::max(0, SelStart)), size_t(std::max(0, SelLen)));
  if (!Float) {
    // Integer mode takes a minus only at the start and only if none is in the text yet; e.g. text
    // "-5" with the caret at 0 beeps and drops it. The selection is not considered here.
    if (Key == '-' && SelStart == 0 && Text.find('-') == AnsiString::npos) return true;
    MessageBeep(0);
    Key = 0;
    return false;
  }
  // In float mode, only comma, minus and period go on to the checks below; letters and other signs
  // are dropped without a beep.
  if (Key != ',' && Key != '-' && Key != '.') {
    Key = 0;
    return false;
  }
  // One decimal separator is allowed outside the selection. With '.' and text "1.5": caret at 3
  // with nothing selected gives outside "1.5", which has one, so it is dropped; selecting ".5"
  // (start 1, length 2) gives outside "1", so it passes.
  if (Key == FormatSettings.DecimalSeparator) {
    const AnsiString outside =
        Text.substr(0, size_t(std::max(0, SelStart))) +
        (size_t(SelStart + SelLen) < Text.size() ? Text.substr(size_t(SelStart + SelLen)) : "");
    if (outside.find(Key) != AnsiString::npos) Key = 0;
    return Key != 0;
  }
  // The thousand separator is never typed by hand; it is dropped silently.
  if (Key == FormatSettings.ThousandSeparator) {
    Key = 0;
    return false;
  }
  if (Key == '-') {
    // A minus passes at the start when the text has none, or when the selection covers the present
    // one; e.g. text "-3" with "-" selected lets the new minus replace it.
    if (SelStart == 0 && (Text.find('-') == AnsiString::npos || selected.find('-') != AnsiString::npos))
      return true;
    MessageBeep(0);
  }
  // A comma or period that is neither separator for the current locale also ends here and is
  // dropped.
  Key = 0;
  return false;
}

// ============================================================================ grid: editor controls

void TAdvStringGrid::CreateEditorControls() {
  // At design time no editor controls are made, so the member pointers stay unset there.
  if (ComponentState().Contains(csDesigning)) return;
  // Each editor starts hidden and disabled, parented to the grid so it draws over the cells;
  // PlaceEditorControl enables and shows it when an edit starts.
  auto place = [this](TWinControl* c) {
    c->SetVisible(false);
    c->SetEnabled(false);
    c->SetParent(this);
  };
  // The visual-style state is read once here; the combos, spin and edit button keep it for how
  // they draw.
  const bool styles = IsThemeActive() != FALSE;
  gridCombo_ = new TGridCombo(this);
  gridCombo_->SetIsWinXP(styles);
  place(gridCombo_);
  gridSpin_ = new TGridSpin(this);
  gridSpin_->SetBorderStyle(bsNone);
  gridSpin_->SetIsWinXP(styles);
  place(gridSpin_);
  gridUniEdit_ = new TGridUniEdit(this);
  gridUniEdit_->SetBorderStyle(bsNone);
  place(gridUniEdit_);
  gridUniCombo_ = new TGridUniCombo(this);
  place(gridUniCombo_);
  // The date and time pickers came with version 4.70 of the common controls.
  if (GetDllVersion("comctl32.dll") > 0x00040045) {
    // GetDllVersion below returns a higher value for this library name, so this check passes and
    // the picker is made; if it were absent, ShowBuiltInEditor and HideBuiltInEditor skip the date
    // and time types.
    gridDatePicker_ = new TGridDatePicker(this);
    place(gridDatePicker_);
  }
  gridCheckBox_ = new TGridCheckBox(this);
  place(gridCheckBox_);
  gridEditBtn_ = new TGridEditBtn(this);
  // The edit buttons show an ellipsis; a click on them goes to the grid's EllipsClick.
  gridEditBtn_->SetButtonCaption("...");
  gridEditBtn_->SetBorderStyle(bsNone);
  gridEditBtn_->SetIsWinXP(styles);
  place(gridEditBtn_);
  gridUnitEditBtn_ = new TGridUnitEditBtn(this);
  gridUnitEditBtn_->SetButtonCaption("...");
  gridUnitEditBtn_->SetBorderStyle(bsNone);
  place(gridUnitEditBtn_);
  gridButton_ = new TGridButton(this);
  place(gridButton_);
  // Parented only while a markup control is edited.
  controlEdit_ = new TControlEdit(this);
  // The markup controls are neither disabled nor parented here; EditCellControl parents them.
  // Their OnExit goes to ControlExit, which ends the markup edit.
  controlEdit_->SetVisible(false);
  controlEdit_->SetBorderStyle(bsNone);
  controlEdit_->OnExit = TNotifyEvent(this, &TAdvStringGrid::ControlExit);
  controlCombo_ = new TControlCombo(this);
  controlCombo_->SetVisible(false);
  controlCombo_->OnExit = TNotifyEvent(this, &TAdvStringGrid::ControlExit);
}

void TAdvStringGrid::EditCellControl(int32_t ACol, int32_t ARow, const TMarkupHit& Hit) {
  // The markup type is compared in upper case, so "edit" and "Combo" match too; any other type
  // returns without editing anything.
  const AnsiString type = UpperCase(Hit.CtrlType);
  TWinControl* c = type == "EDIT"    ? static_cast<TWinControl*>(controlEdit_)
                   : type == "COMBO" ? static_cast<TWinControl*>(controlCombo_)
                                     : nullptr;
  if (!c) return;
  // Cell, id and type are kept for ControlEditDone; a non-empty ctrlType_ marks a markup edit in
  // progress.
  ctrlCell_ = {ACol, ARow};
  ctrlID_ = Hit.CtrlID;
  ctrlType_ = type;
  const TRect& r = Hit.CtrlRect;
  c->SetParent(this);
  // The control is 4 pixels lower than the markup rectangle; a combo replaces this height below.
  int32_t height = r.Height() - 4;
  if (c == controlCombo_) {
    TStringList values;
    bool edit = true;
    int32_t dropCount = 8;
    // The event fills the list and may change whether the text is editable and how many rows drop
    // down; by default it is editable with 8 rows.
    OnControlComboList(this, ARow, ACol, Hit.CtrlID, type, Hit.CtrlVal, &values, edit, dropCount);
    controlCombo_->SetStyle(edit ? csDropDown : csDropDownList);
    controlCombo_->GetItems()->Assign(&values);
    // A value not in the list gives index -1, so no item is selected, but the text is still shown
    // by the next step.
    controlCombo_->SetItemIndex(values.IndexOf(Hit.CtrlVal));
    controlCombo_->SetText(Hit.CtrlVal);
    controlCombo_->SetDropDownCount(dropCount);
    // A combo's height covers its list: e.g. item height 16 and 8 rows give 16 × 10 = 160 pixels.
    height = controlCombo_->GetItemHeight() * (dropCount + 2);
  } else {
    controlEdit_->SetText(Hit.CtrlVal);
  }
  // The control sits 3 pixels right and 5 down inside the markup rectangle.
  c->SetBounds(r.Left + 3, r.Top + 5, r.Width() - 4, height);
  c->SetVisible(true);
  c->BringToFront();
  // The combo opens its list at once, so one click on the markup shows the choices.
  if (c == controlCombo_) controlCombo_->SetDroppedDown(true);
  if (c->CanFocus()) c->SetFocus();
}

void TAdvStringGrid::ControlEditDone() {
  // Only a markup edit in progress is ended; repeated calls after it return here.
  if (ctrlType_.empty()) return;
  // Cleared first: hiding the focused control leaves it, which comes back here.
  const AnsiString type = std::exchange(ctrlType_, AnsiString());
  // EditCellControl sets only "EDIT" or "COMBO", so any other type is the combo.
  TWinControl* c = type == "EDIT" ? static_cast<TWinControl*>(controlEdit_) : controlCombo_;
  const AnsiString value = c->GetText();
  // The value is written to the markup before the control is hidden, while its text can still be
  // read.
  SetCellControlValue(ctrlCell_.X, ctrlCell_.Y, ctrlID_, value);
  if (c == controlCombo_) controlCombo_->SetDroppedDown(false);
  // Focus is checked before hiding, as hiding moves it; only a control that had the focus hands it
  // back to the grid.
  const bool hadFocus = c->Focused();
  c->SetVisible(false);
  if (hadFocus && CanFocus()) SetFocus();
  // The event receives the row before the column, the same order as OnControlComboList.
  OnControlEditDone(this, ctrlCell_.Y, ctrlCell_.X, ctrlID_, type, value);
}

// The cell is set first, then validated; a false result is taken by the key handlers as a refusal,
// and they load the editor from GetCurrentCell again.
bool TAdvStringGrid::WriteEditorText(const AnsiString& Text) {
  SetCurrentCell(Text);
  return ValidateCell(Text);
}

void TAdvStringGrid::PlaceEditorControl(TWinControl* Control, TRect R, TColor Color, bool PostStart) {
  // The last step shared by every editor type: it marks the grid as editing, places, colours,
  // enables and shows the control, and records it as the control HideBuiltInEditor later reads and
  // takes down.
  editing_ = true;
  Control->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  Control->SetColor(Color);
  Control->SetEnabled(true);
  Control->SetVisible(true);
  activeEditorControl_ = Control;
  editorControlActive_ = true;
  if (Control->CanFocus()) Control->SetFocus();
  // The character that started the edit is sent again as WM_CHAR so it lands in the new editor; it
  // is posted, not sent, so it arrives after the focus change. A zero startChar_ posts nothing.
  if (PostStart && startChar_ && Control->HandleAllocated()) {
    HWND target = Control->Handle();
    // A combo box receives it in its edit part, where typing goes; without one the combo's own
    // handle is used.
    if (auto* combo = dynamic_cast<TCustomComboBox*>(Control))
      if (combo->EditControl() && combo->EditControl()->HandleAllocated())
        target = combo->EditControl()->Handle();
    PostMessageA(target, WM_CHAR, WPARAM(startChar_), 0);
  }
}

void TAdvStringGrid::ShowBuiltInEditor(int32_t ACol, int32_t ARow) {
  // Both flags are set before the control is built; they are cleared at the end if no control
  // could be shown.
  pending_ = true;
  editing_ = true;
  // ACol is a data column; layout, colours and text use the display column, while wide cells and
  // rich text below still read the data column.
  const int32_t dc = DataColToDisplCol(ACol);
  BeginCellEdit(dc, ARow);
  const TRect rect = MergedCellRect(dc, ARow);
  // The editor is one pixel narrower and lower than the cell so the grid lines stay visible: a
  // cell 0,0,80,20 gives 0,0,79,19.
  const int32_t W = rect.Width() - 1, H = rect.Height() - 1;
  const TRect r{rect.Left, rect.Top, rect.Left + W, rect.Top + H};
  TBrush brush;
  TFont font;
  GetEditorCellColors(dc, ARow, brush, font);
  const TColor color = brush.GetColor();
  SetGridState(gsNormal);
  const AnsiString text = GetEditText(dc, ARow);
  // The soft looks draw the combos flat and etched.
  const bool softLook = look_ == glSoft || look_ == glZKV;
  TWinControl* shown = nullptr;
  switch (editorType_) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: {
      TGridSpin* s = gridSpin_;
      // A control reused from an earlier edit gets a new window, so no state of that edit carries
      // over.
      if (s->HandleAllocated()) s->RecreateWnd();
      s->SetText(text);
      if (editorType_ == edSpinEdit) {
        // A text that is no integer reads as the lower bound, as the spin edit's Value does.
        s->SetSpinType(sptNormal);
      } else if (editorType_ == edFloatSpinEdit) {
        double v = 0;
        // The number taken from the text by ExtractNumber is shown as FloatToStr writes it; a text
        // that gives no number is shown unchanged.
        s->SetText(TryStrToFloat(ExtractNumber(text), v) ? FloatToStr(v) : text);
        s->SetSpinType(sptFloat);
      } else if (editorType_ == edTimeSpinEdit) {
        s->SetSpinType(sptTime);
        s->SetText(text);
      } else {
        s->SetSpinType(sptDate);
        // The date is set as a value; an unparsable text opens on today.
        s->SetDateValue(CellDate(text));
      }
      PlaceEditorControl(s, r, color, true);
      shown = s;
      break;
    }
    case edComboEdit:
    case edComboList: {
      TGridCombo* c = gridCombo_;
      // The combo is shrunk and closed first, so a list left open by an earlier edit does not show
      // while it is restyled.
      c->SetBounds(r.Left, r.Top, 0, 0);
      c->SetDroppedDown(false);
      c->SetEnabled(true);
      if (editorType_ == edComboEdit) {
        c->SetStyle(csDropDown);
        // CB_SETITEMHEIGHT with -1 sets the selection field's height to the cell height less 6,
        // e.g. 19 gives 13.
        c->Perform(CB_SETITEMHEIGHT, WPARAM(-1), LPARAM(H - 6));
        c->SetText(text);
      } else {
        c->SetStyle(csDropDownList);
        const int32_t i = c->GetItems()->IndexOf(text);
        // In the list style an unmatched text selects the first item; an empty list selects none
        // (-1).
        c->SetItemIndex(i >= 0 ? i : (c->GetItems()->Count() > 0 ? 0 : -1));
      }
      // The edit part is hooked after the style is set, since the style decides whether an edit
      // part exists.
      c->HookEdit();
      c->SetFlat(softLook);
      c->SetEtched(softLook);
      // With AutoComboDropSize the dropped list widens to its longest item.
      if (navigation_->AutoComboDropSize) c->SizeDropDown();
      // The bounds include the list: item height 16, 8 drop rows and a cell height of 19 give 16 ×
      // 9 + 19 = 163 pixels.
      PlaceEditorControl(
          c, TRect{r.Left, r.Top, r.Left + W, r.Top + c->GetItemHeight() * (c->GetDropDownCount() + 1) + H},
          color, true);
      // DirectComboDrop opens the list as soon as the editor appears.
      if (mouseActions_->DirectComboDrop) c->SetDroppedDown(true);
      shown = c;
      break;
    }
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: {
      TGridEditBtn* e = gridEditBtn_;
      if (e->HandleAllocated()) e->RecreateWnd();
      e->SetText(text);
      // The grid's maximum edit length applies to the edit buttons.
      e->SetMaxLength(maxEditLength_);
      PlaceEditorControl(e, r, color, true);
      shown = e;
      break;
    }
    case edUnitEditBtn: {
      TGridUnitEditBtn* e = gridUnitEditBtn_;
      if (e->HandleAllocated()) e->RecreateWnd();
      e->SetMaxLength(maxEditLength_);
      // The cell text is split into value and unit before showing; HideBuiltInEditor joins them
      // again.
      e->LoadCellText(text);
      PlaceEditorControl(e, r, color, true);
      shown = e;
      break;
    }
    case edCheckBox:
      if (gridCheckBox_->HandleAllocated()) gridCheckBox_->RecreateWnd();
      gridCheckBox_->SetCaption(text);
      // The check box shows the cell text as its caption and always starts unchecked.
      gridCheckBox_->SetChecked(false);
      PlaceEditorControl(gridCheckBox_, r, color, false);
      shown = gridCheckBox_;
      break;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit: {
      TGridDatePicker* p = gridDatePicker_;
      // Without a picker nothing is shown, and the check after the switch ends the edit.
      if (!p) break;
      TRect pr = r;
      if (editorType_ == edTimeEdit) {
        p->SetKind(dtkTime);
        p->SetTime(CellTime(text));
      } else {
        p->SetKind(dtkDate);
        p->SetDateMode(editorType_ == edDateEditUpDown ? dmUpDown : dmComboBox);
        p->SetDate(CellDate(text));
        // A date picker shorter than the cell keeps its own height; a time picker takes the whole
        // cell.
        if (p->Height() < pr.Height()) pr.Bottom = pr.Top + p->Height();
      }
      PlaceEditorControl(p, pr, color, false);
      shown = p;
      break;
    }
    case edButton:
      gridButton_->SetCaption(text);
      // The button is one pixel larger on each side of the full cell, so its frame covers the cell
      // borders.
      PlaceEditorControl(gridButton_, TRect{rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1},
                         color, false);
      shown = gridButton_;
      break;
    case edRichEdit: {
      TAdvRichEdit* e = richEditor_;
      if (e->HandleAllocated()) e->RecreateWnd();
      e->SetBorderStyle(bsNone);
      e->SetHideSelection(false);
      CellToRichEdit(ACol, ARow, e);
      PlaceEditorControl(e, r, color, true);
      // The inset is set once the editor is placed; the caret then goes after the last character.
      e->SetFormatInset(2);
      e->SetSelStart(int32_t(e->GetText().size()));
      shown = e;
      break;
    }
    case edUniEdit: {
      TGridUniEdit* e = gridUniEdit_;
      // The wide edit sits inside the grid's text margins plus 2 pixels, so its text lines up with
      // how the cell draws it.
      const TRect ur{rect.Left + textMargin_.X + 2, rect.Top + textMargin_.Y + 2,
                     rect.Left + W - textMargin_.X, rect.Top + H - textMargin_.Y};
      e->SetFont(GetFont());
      e->SetWideText(GetWideCell(ACol, ARow));
      PlaceEditorControl(e, ur, color, true);
      shown = e;
      break;
    }
    case edUniComboEdit:
    case edUniComboList: {
      TGridUniCombo* c = gridUniCombo_;
      c->SetBounds(r.Left, r.Top, 0, 0);
      c->SetDroppedDown(false);
      const WideString wide = GetWideCell(ACol, ARow);
      if (editorType_ == edUniComboEdit) {
        c->SetStyle(csDropDown);
        c->SetWideText(wide);
      } else {
        c->SetStyle(csDropDownList);
        int32_t i = c->GetWideItems()->IndexOf(wide);
        if (i < 0) i = c->GetWideItems()->Count() > 0 ? 0 : -1;
        // The single-byte images of wide items may repeat: the wide text first, then the index.
        if (i >= 0) c->SetWideText(c->GetWideItems()->Get(i));
        c->SetItemIndex(i);
      }
      c->SetFlat(softLook);
      c->SetEtched(softLook);
      // The wide combo gets only the cell rectangle; unlike the grid combo its bounds do not
      // include the list.
      PlaceEditorControl(c, TRect{r.Left, r.Top, r.Left + W, r.Top + H}, color, true);
      if (mouseActions_->DirectComboDrop) c->SetDroppedDown(true);
      shown = c;
      break;
    }
    default:
      break;
  }
  if (!shown) {
    // No control for the type (a date picker the library lacks): nothing is edited.
    editing_ = false;
    pending_ = false;
  }
  // The start character is cleared in every case, so the next edit does not replay it.
  startChar_ = 0;
}

void TAdvStringGrid::HideBuiltInEditor(int32_t ACol, int32_t ARow) {
  // Nothing is done without an active editor control, so the DoExit that taking a control down can
  // cause finds the work done.
  if (!editorControlActive_) return;
  // ACol is a display column here, the reverse of ShowBuiltInEditor's mapping.
  const int32_t c = DisplColToDataCol(ACol);
  TWinControl* control = activeEditorControl_;
  switch (editorType_) {
    case edSpinEdit:
    case edTimeSpinEdit:
      // Integer and time spins commit their text; the float and date spins write typed values with
      // SetFloats and SetDates.
      CommitEditorValue(c, ARow, gridSpin_->GetText());
      break;
    case edFloatSpinEdit:
      SetFloats(c, ARow, gridSpin_->GetFloatValue());
      break;
    case edDateSpinEdit:
      SetDates(c, ARow, gridSpin_->GetDateValue());
      break;
    case edComboEdit:
    case edComboList:
      // The combo writes its text only while editing_ is set.
      if (editing_) CommitEditorValue(c, ARow, gridCombo_->GetText());
      break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
      CommitEditorValue(c, ARow, gridEditBtn_->GetText());
      break;
    case edUnitEditBtn:
      // The value and unit are joined as the cell held them: "12" and "kg" give "12kg".
      CommitEditorValue(c, ARow, gridUnitEditBtn_->GetText() + gridUnitEditBtn_->GetUnitID());
      break;
    case edDateEdit:
    case edDateEditUpDown:
      if (gridDatePicker_)
        CommitEditorValue(c, ARow,
                          gridDatePicker_->GetChecked() ? DateToStr(gridDatePicker_->GetDate()) : "");
      break;
    case edTimeEdit:
      if (gridDatePicker_) CommitEditorValue(c, ARow, TimeToStr(gridDatePicker_->GetTime()));
      break;
    case edRichEdit:
      CommitEditorValue(c, ARow, RichEditToString(richEditor_));
      break;
    case edUniEdit:
      // The wide editors write the wide cell directly and skip CommitEditorValue.
      SetWideCell(c, ARow, gridUniEdit_->GetWideText());
      break;
    case edUniComboEdit:
    case edUniComboList:
      SetWideCell(c, ARow, gridUniCombo_->GetWideText());
      break;
    default:
      break;
  }
  // Taking the control down moves the focus; its exit must not end the editing a second time.
  editorControlActive_ = false;
  editing_ = false;
  pending_ = false;
  if (control) {
    // If the focus is on the control or one of its children, such as a combo's edit part, the grid
    // takes it before the control is hidden.
    const HWND focus = ::GetFocus();
    const bool focused = control->HandleAllocated() && focus &&
                         (focus == control->Handle() || IsChild(control->Handle(), focus));
    if (focused && CanFocus()) SetFocus();
    // The control goes back to the disabled, hidden state it was created in.
    control->SetEnabled(false);
    control->SetVisible(false);
  }
  activeEditorControl_ = nullptr;
}

// ============================================================================ spin ============

const TClassInfo& TGridSpin::ClassInfo() {
  // The class is registered under this name with TAsgSpinEdit as its base; each wrapper below does
  // the same for its own class.
  static const TClassInfo info = TClassInfo::Of<TGridSpin, TAsgSpinEdit>("TGridSpin");
  return info;
}

// The spin starts with a range of 0 to 100 and a step of 1.
TGridSpin::TGridSpin(TComponent* AOwner) : TAsgSpinEdit(AOwner), grid_(WrapperGrid(AOwner)) {
  MaxValue = 100;
  MinValue = 0;
  Increment = 1;
}

// The grid's spin event for the current spin type is called with the value after the step, and the
// grid's current column and row.
void TGridSpin::DoSpinClick(bool Up) {
  TAdvStringGrid* g = grid_;
  switch (GetSpinType()) {
    case sptNormal:
      g->OnSpinClick(g, g->GetCol(), g->GetRow(), GetValue(), Up);
      break;
    case sptFloat:
      g->OnFloatSpinClick(g, g->GetCol(), g->GetRow(), GetFloatValue(), Up);
      break;
    case sptDate:
      g->OnDateSpinClick(g, g->GetCol(), g->GetRow(), GetDateValue(), Up);
      break;
    case sptTime:
      g->OnTimeSpinClick(g, g->GetCol(), g->GetRow(), GetTimeValue(), Up);
      break;
  }
}

void TGridSpin::UpClick(TObject* Sender) {
  // The base steps the value first, so the event sees the new value.
  TAsgSpinEdit::UpClick(Sender);
  DoSpinClick(true);
}

void TGridSpin::DownClick(TObject* Sender) {
  TAsgSpinEdit::DownClick(Sender);
  DoSpinClick(false);
}

void TGridSpin::KeyDown(WORD& Key, TShiftState Shift) {
  TAdvStringGrid* g = grid_;
  // Page Up, Page Down, End and Home change the value only for integer and float spins.
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME) {
    const bool flt = GetSpinType() == sptFloat;
    if (GetSpinType() == sptNormal || flt) {
      if (Key == VK_PRIOR) {
        // Page Up adds one increment only if the result stays within the maximum: value 98,
        // increment 5, maximum 100 leaves 98.
        if (flt ? GetFloatValue() + IncrementFloat <= MaxFloatValue : GetValue() + Increment <= MaxValue)
          flt ? SetFloatValue(GetFloatValue() + IncrementFloat) : SetValue(GetValue() + Increment);
      } else if (Key == VK_NEXT) {
        if (flt ? GetFloatValue() - IncrementFloat >= MinFloatValue : GetValue() - Increment >= MinValue)
          flt ? SetFloatValue(GetFloatValue() - IncrementFloat) : SetValue(GetValue() - Increment);
      } else if (Key == VK_END) {
        // End sets the minimum and Home sets the maximum.
        flt ? SetFloatValue(MinFloatValue) : SetValue(MinValue);
      } else {
        flt ? SetFloatValue(MaxFloatValue) : SetValue(MaxValue);
      }
    }
    // The grid's integer spin event hears of these keys for every spin type, with Up true for Page
    // Up and Home.
    g->OnSpinClick(g, g->GetCol(), g->GetRow(), GetValue(), Key == VK_PRIOR || Key == VK_HOME);
  }
  // Keys other than Tab, Enter, Escape, Up and Down go to the spin edit.
  if (Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE && Key != VK_UP && Key != VK_DOWN)
    return TAsgSpinEdit::KeyDown(Key, Shift);
  // Escape loads the cell's text again before leaving.
  if (Key == VK_ESCAPE) SetText(g->GetCurrentCell());
  // A refused value keeps the editor open: the cell's text comes back and the key is eaten.
  if (IsWriteKey(Key) && !g->WriteEditorText(GetText())) {
    ShowCellAgain(this, g->GetCurrentCell());
    Key = 0;
    return;
  }
  // The key is copied and then cleared, so the spin edit does not also act on it after the editor
  // is left.
  const WORD key = Key;
  Key = 0;
  LeaveEditor(g, key, Shift);
}

void TGridSpin::KeyPress(char& Key) {
  // Enter ends the editing: the spin edit must not reject it with a beep.
  if (Key == '\r') return;
  TAsgSpinEdit::KeyPress(Key);
}

void TGridSpin::DoExit() {
  // Losing the focus ends the edit, writing the value back, before the base exit runs.
  grid_->HideInplaceEdit();
  TAsgSpinEdit::DoExit();
}

void TGridSpin::Dispatch(TMessage& Message) {
  if (ClaimTab(grid_, Message)) return;
  // Tab and Enter characters are dropped, as KeyDown has already handled those keys.
  if (Message.Msg == WM_CHAR && (Message.WParam == '\t' || Message.WParam == '\r')) return;
  TAsgSpinEdit::Dispatch(Message);
}

// ============================================================================ edit buttons ====

const TClassInfo& TGridEditBtn::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TGridEditBtn, TAsgEditBtn>("TGridEditBtn");
  return info;
}

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TAsgEditBtn(AOwner), grid_(WrapperGrid(AOwner)) {
  // The button click goes to ButtonClicked.
  OnClickBtn = TNotifyEvent(this, &TGridEditBtn::ButtonClicked);
}

void TGridEditBtn::ButtonClicked(TObject*) {
  // The grid's EllipsClick receives the current text and its result replaces it, selected whole.
  SetText(grid_->EllipsClick(GetText()));
  SelectAll();
  Invalidate();
}

namespace {
// Unlike the spin, the edit buttons also hand Escape, Page Up and Page Down to the grid.
bool IsEditBtnKey(WORD K) {
  return K == VK_TAB || K == VK_RETURN || K == VK_ESCAPE || K == VK_PRIOR || K == VK_NEXT || K == VK_UP ||
         K == VK_DOWN;
}
}  // namespace

void TGridEditBtn::KeyDown(WORD& Key, TShiftState Shift) {
  TAdvStringGrid* g = grid_;
  // Any key with Ctrl held goes to the base control, as do the keys not listed.
  if (Shift.Contains(ssCtrl) || !IsEditBtnKey(Key)) return TAsgEditBtn::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) SetText(g->GetCurrentCell());
  if (IsWriteKey(Key)) {
    if (!g->WriteEditorText(GetText())) {
      ShowCellAgain(this, g->GetCurrentCell());
      Key = 0;
      return;
    }
    // After an accepted write the editor shows the cell's stored text.
    SetText(g->GetCurrentCell());
  }
  const WORD key = Key;
  Key = 0;
  LeaveEditor(g, key, Shift);
}

void TGridEditBtn::DoExit() {
  grid_->HideInplaceEdit();
  TAsgEditBtn::DoExit();
}

void TGridEditBtn::Dispatch(TMessage& Message) {
  if (ClaimTab(grid_, Message)) return;
  if (Message.Msg == WM_CHAR) {
    // The character is converted to a single-byte character before the checks.
    char key = TypedAnsiChar(char32_t(Message.WParam));
    if (key == '\r') return;
    const TEditorType kind = grid_->CurrentEditorType();
    // Numeric and float edit buttons filter each character; a false result drops the message
    // before the base control sees it.
    if (kind == edNumericEditBtn || kind == edFloatEditBtn) {
      if (!FilterNumberChar(kind == edFloatEditBtn, key, GetText(), GetSelStart(), GetSelLength())) return;
    }
  }
  TAsgEditBtn::Dispatch(Message);
}

const TClassInfo& TGridUnitEditBtn::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TGridUnitEditBtn, TAsgUnitEditBtn>("TGridUnitEditBtn");
  return info;
}

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner)
    : TAsgUnitEditBtn(AOwner), grid_(WrapperGrid(AOwner)) {}

void TGridUnitEditBtn::LoadCellText(const AnsiString& S) {
  AnsiString value, unit;
  // Each digit, comma, minus or period goes to the value and every other character to the unit, in
  // order: "12.5 kg" gives "12.5" and " kg", and "a1b2" gives "12" and "ab".
  for (char c : S) ((c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.' ? value : unit) += c;
  SetText(value);
  SetUnitID(unit);
}

void TGridUnitEditBtn::KeyDown(WORD& Key, TShiftState Shift) {
  TAdvStringGrid* g = grid_;
  if (!IsEditBtnKey(Key)) return TAsgUnitEditBtn::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) LoadCellText(g->GetCurrentCell());
  if (IsWriteKey(Key)) {
    // The cell holds the value with its unit.
    if (!g->WriteEditorText(GetText() + GetUnitID())) {
      // After a refusal the caret stays where it was while the cell's text is loaded again.
      const int32_t caret = GetSelStart();
      LoadCellText(g->GetCurrentCell());
      SetSelStart(caret);
      Invalidate();
      Key = 0;
      return;
    }
    LoadCellText(g->GetCurrentCell());
  }
  const WORD key = Key;
  Key = 0;
  LeaveEditor(g, key, Shift);
}

void TGridUnitEditBtn::DoExit() {
  grid_->HideInplaceEdit();
  TAsgUnitEditBtn::DoExit();
}

void TGridUnitEditBtn::Dispatch(TMessage& Message) {
  if (ClaimTab(grid_, Message)) return;
  if (Message.Msg == WM_CHAR && Message.WParam == '\r') return;
  TAsgUnitEditBtn::Dispatch(Message);
}

// ============================================================================ wide edit =======

const TClassInfo& TGridUniEdit::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TGridUniEdit, TAsgUniEdit>("TGridUniEdit");
  return info;
}

TGridUniEdit::TGridUniEdit(TComponent* AOwner) : TAsgUniEdit(AOwner), grid_(WrapperGrid(AOwner)) {}

void TGridUniEdit::KeyDown(WORD& Key, TShiftState Shift) {
  TAdvStringGrid* g = grid_;
  if (Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE && Key != VK_UP && Key != VK_DOWN)
    return TAsgUniEdit::KeyDown(Key, Shift);
  // Escape reads the wide cell at the grid's data column and row.
  if (Key == VK_ESCAPE) SetWideText(g->GetWideCell(g->GetDataCol(), g->GetRow()));
  // The wide text is converted to single-byte text for writing and validation.
  if (IsWriteKey(Key) && !g->WriteEditorText(WideToAnsi(GetWideText()))) {
    // A refused value loads the wide cell again with the caret at its end.
    SetWideText(g->GetWideCell(g->GetDataCol(), g->GetRow()));
    SetSelStart(int32_t(GetWideText().size()));
    Invalidate();
    Key = 0;
    return;
  }
  const WORD key = Key;
  Key = 0;
  LeaveEditor(g, key, Shift);
}

void TGridUniEdit::KeyPress(char& Key) {
  if (Key == '\r') return;
  TAsgUniEdit::KeyPress(Key);
}

void TGridUniEdit::DoExit() {
  grid_->HideInplaceEdit();
  TAsgUniEdit::DoExit();
}

void TGridUniEdit::Dispatch(TMessage& Message) {
  if (ClaimTab(grid_, Message)) return;
  if (Message.Msg == WM_CHAR && (Message.WParam == '\t' || Message.WParam == '\r')) return;
  TAsgUniEdit::Dispatch(Message);
}

// ============================================================================ combo boxes =====

namespace {
// The keys a grid combo handles: in the closed edit style, and in the list style or dropped down.
bool IsComboKey(WORD K, bool ListOrDropped) {
  if (K == VK_TAB || K == VK_RETURN || K == VK_ESCAPE) return true;
  // While the list is open or in the list style, Up and Down move within the list; only Left and
  // Right leave.
  if (ListOrDropped) return K == VK_LEFT || K == VK_RIGHT;
  // In the closed edit style, Home, Left and Right stay with the caret; paging, End, Up and Down
  // leave the editor.
  return K == VK_PRIOR || K == VK_NEXT || K == VK_END || K == VK_UP || K == VK_DOWN;
}
// The wheel moves the selected item one step; the grid hears of the change.
bool ComboWheel(TCustomComboBox* Combo, TAdvStringGrid* g, TMessage& Message) {
  if (Message.Msg != WM_MOUSEWHEEL) return false;
  // A negative wheel delta moves to the next item and a positive one to the previous, within the
  // list: index 3 of 5 goes to 4 and then stays; with no selection (-1) a forward turn selects
  // item 0.
  const auto delta = int16_t(HIWORD(Message.WParam));
  int32_t i = Combo->GetItemIndex();
  if (delta < 0 && i < Combo->GetItems()->Count() - 1) ++i;
  if (delta > 0 && i > 0) --i;
  Combo->SetItemIndex(i);
  const AnsiString sel = i >= 0 ? Combo->GetItems()->Strings(i) : AnsiString();
  g->OnComboChange(Combo, g->GetCol(), g->GetRow(), i, sel);
  g->OnComboObjectChange(Combo, g->GetCol(), g->GetRow(), i, sel,
                         i >= 0 ? Combo->GetItems()->Objects(i) : nullptr);
  // Result 0 and the true return keep the base control from also handling the wheel.
  Message.Result = 0;
  return true;
}
}  // namespace

const TClassInfo& TGridCombo::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TGridCombo, TASGComboBox>("TGridCombo");
  return info;
}

TGridCombo::TGridCombo(TComponent* AOwner) : TASGComboBox(AOwner), grid_(WrapperGrid(AOwner)) {
  // Both grid combos use a 16-pixel drop button.
  SetButtonWidth(16);
}

void TGridCombo::HookEdit() {
  TCustomEdit* e = EditControl();
  // Hooking is done once per edit part; a new edit part after a restyle is hooked again.
  if (!e || e == hookedEdit_) return;
  hookedEdit_ = e;
  e->OnKeyUp = TKeyEvent(this, &TGridCombo::EditKeyUp);
  // The edit part has the focus: it claims Tab for the grid as the combo does.
  editProc_ = e->WindowProc;
  // The edit part's own window procedure is kept and still handles every message that is not a
  // claimed Tab.
  e->WindowProc = TWndMethod(this, &TGridCombo::EditWndProc);
}

void TGridCombo::EditWndProc(TMessage& Message) {
  if (ClaimTab(grid_, Message)) return;
  editProc_(Message);
}

// Key releases in the edit part reach KeyUp, so typing in it runs the lookup.
void TGridCombo::EditKeyUp(TObject*, WORD& Key, TShiftState Shift) { KeyUp(Key, Shift); }

void TGridCombo::KeyDown(WORD& Key, TShiftState Shift) {
  TAdvStringGrid* g = grid_;
  const bool listOrDropped = GetStyle() == csDropDownList || GetDroppedDown();
  // Backspace and Delete turn the lookup off for the next release, so a deleted completion is not
  // filled in again.
  lookupEnabled_ = Key != VK_BACK && Key != VK_DELETE;
  // Alt+Down in the closed edit style goes to the base combo, which opens the list.
  if (!listOrDropped && Key == VK_DOWN && Shift.Contains(ssAlt)) return TASGComboBox::KeyDown(Key, Shift);
  if (!IsComboKey(Key, listOrDropped)) return TASGComboBox::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    const AnsiString cell = g->GetCurrentCell();
    SetText(cell);
    const int32_t i = GetItems()->IndexOf(cell);
    // Escape restores both the text and, if the cell text is an item, its selection.
    if (i >= 0) SetItemIndex(i);
  }
  if (IsWriteKey(Key)) {
    if (!g->WriteEditorText(GetText())) {
      SetText(g->GetCurrentCell());
      SetSelStart(int32_t(GetText().size()));
      Invalidate();
      Key = 0;
      return;
    }
    SetText(g->GetCurrentCell());
  }
  // Tab with goTabs steps to the next cell after the write.
  if (Key == VK_TAB && TabsOn(g)) {
    Key = 0;
    return LeaveEditor(g, VK_TAB, Shift);
  }
  WORD key = Key;
  // In the list style or while dropped, the editor is taken down first; Left and Right then move
  // the grid's current cell.
  if (listOrDropped) {
    g->HideInplaceEdit();
    if (key == VK_LEFT || key == VK_RIGHT) g->KeyDown(key, Shift);
  }
  g->EditorKeyExit(key, Shift);
  Key = 0;
  // The base combo gets a cleared key, so it does not act on the key already handed to the grid.
  TASGComboBox::KeyDown(Key, Shift);
}

void TGridCombo::KeyPress(char& Key) {
  // Tab and Enter are cleared so they are not typed into the combo.
  if (Key == '\t' || Key == '\r') Key = 0;
  TASGComboBox::KeyPress(Key);
}

void TGridCombo::KeyUp(WORD& Key, TShiftState Shift) {
  // Enter is kept from the base combo, but the lookup runs on every release.
  if (Key != VK_RETURN) TASGComboBox::KeyUp(Key, Shift);
  DoLookup();
}

void TGridCombo::DoLookup() {
  TAdvStringGrid* g = grid_;
  if (!lookupEnabled_ || !g->Lookup) return;
  const AnsiString text = GetText();
  // The typed part is the text before the caret, with the caret clamped into the text.
  const AnsiString typed =
      text.substr(0, size_t(std::clamp<int32_t>(GetSelStart(), 0, int32_t(text.size()))));
  if (typed.empty()) return;
  const bool cs = g->LookupCaseSensitive;
  // Case-insensitive lookup compares upper-case forms of both sides.
  const AnsiString key = cs ? typed : UpperCase(typed);
  for (int32_t i = 0; i < GetItems()->Count(); ++i) {
    const AnsiString item = GetItems()->Strings(i);
    const AnsiString start = item.substr(0, key.size());
    if ((cs ? start : UpperCase(start)) != key) continue;
    // The first matching item wins: "ap" with item "Apple" gives "apple", and the added "ple" is
    // selected so the next key overwrites it. The result is cut to 255 characters.
    const AnsiString completed = (typed + item.substr(key.size())).substr(0, 255);
    SetText(completed);
    // The item is selected without its text replacing the completed one.
    ListControl()->SetItemIndex(i);
    SetSelStart(int32_t(typed.size()));
    SetSelLength(int32_t(completed.size() - typed.size()));
    return;
  }
}

void TGridCombo::SizeDropDown() {
  TCanvas* canvas = grid_->GetCanvas();
  int32_t width = Width();
  // The list scrolls when it has more items than drop rows; then 25 pixels are kept for the scroll
  // bar, otherwise 8 are added.
  const bool scrolls = GetItems()->Count() > GetDropDownCount();
  for (int32_t i = 0; i < GetItems()->Count(); ++i) {
    const int32_t w = canvas->TextWidth(GetItems()->Strings(i));
    // The width only grows, measured with the grid's canvas: combo width 100 and a 97-pixel item
    // without scrolling give 105.
    if (scrolls && w > width - 25) width = w + 25;
    if (!scrolls && w > width - 5) width = w + 8;
  }
  // CB_SETDROPPEDWIDTH widens only the dropped list, not the combo.
  Perform(CB_SETDROPPEDWIDTH, WPARAM(width), 0);
}

void TGridCombo::DoExit() {
  TAdvStringGrid* g = grid_;
  const AnsiString text = GetText();
  // With LookupHistory a text not yet in the list is added once before the edit ends.
  if (g->LookupHistory && !text.empty() && GetItems()->IndexOf(text) < 0) GetItems()->Add(text);
  g->HideInplaceEdit();
  TASGComboBox::DoExit();
}

void TGridCombo::Dispatch(TMessage& Message) {
  if (ClaimTab(grid_, Message)) return;
  if (ComboWheel(this, grid_, Message)) return;
  TASGComboBox::Dispatch(Message);
  // After a focus change that came from a click, with CaretFromMouse set, the caret is placed at
  // the character under the mouse.
  if (Message.Msg == WM_SETFOCUS && grid_->CaretFromMouse) {
    TPoint p;
    GetCursorPos(&p);
    TCustomEdit* e = EditControl();
    const TPoint local = ScreenToClient(p);
    if (e && local.X >= 0 && local.Y >= 0 && local.X < Width() && local.Y < Height() &&
        e->HandleAllocated()) {
      const TPoint ep = e->ScreenToClient(p);
      // EM_CHARFROMPOS gives the character index in its low word; the flag is cleared only when a
      // position was found.
      const LRESULT r = SendMessageA(e->Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(ep.X, ep.Y));
      if (r != -1) {
        e->SetSelStart(LOWORD(r));
        e->SetSelLength(0);
        grid_->CaretFromMouse = false;
      }
    }
  }
}

const TClassInfo& TGridUniCombo::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TGridUniCombo, TASGUniComboBox>("TGridUniCombo");
  return info;
}

TGridUniCombo::TGridUniCombo(TComponent* AOwner) : TASGUniComboBox(AOwner), grid_(WrapperGrid(AOwner)) {
  SetButtonWidth(16);
}

void TGridUniCombo::KeyDown(WORD& Key, TShiftState Shift) {
  TAdvStringGrid* g = grid_;
  const bool listOrDropped = GetStyle() == csDropDownList || GetDroppedDown();
  if (!listOrDropped && Key == VK_DOWN && Shift.Contains(ssAlt)) return TASGUniComboBox::KeyDown(Key, Shift);
  if (!IsComboKey(Key, listOrDropped)) return TASGUniComboBox::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    const WideString cell = g->GetWideCell(g->GetDataCol(), g->GetRow());
    SetWideText(cell);
    const int32_t i = GetWideItems()->IndexOf(cell);
    if (i >= 0) SetItemIndex(i);
  }
  // The wide combo hands its keys straight back: its text is not validated.
  WORD key = Key;
  Key = 0;
  // Tab with goTabs steps to the next cell; other keys go to the grid's EditorKeyExit, and the
  // base combo gets a cleared key.
  if (key == VK_TAB && TabsOn(g)) return LeaveEditor(g, key, Shift);
  g->EditorKeyExit(key, Shift);
  TASGUniComboBox::KeyDown(Key, Shift);
}

void TGridUniCombo::KeyPress(char& Key) {
  if (Key == '\t' || Key == '\r') Key = 0;
  TASGUniComboBox::KeyPress(Key);
}

void TGridUniCombo::DoExit() {
  grid_->HideInplaceEdit();
  TASGUniComboBox::DoExit();
}

void TGridUniCombo::Dispatch(TMessage& Message) {
  if (ClaimTab(grid_, Message)) return;
  if (ComboWheel(this, grid_, Message)) return;
  TASGUniComboBox::Dispatch(Message);
}

// ============================================================================ check box, date picker and
// button

const TClassInfo& TGridCheckBox::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TGridCheckBox, TCheckBox>("TGridCheckBox");
  return info;
}

TGridCheckBox::TGridCheckBox(TComponent* AOwner) : TCheckBox(AOwner), grid_(WrapperGrid(AOwner)) {}

void TGridCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The press toggles; the release that follows must not toggle again.
  if (Button == mbLeft) {
    // A left press toggles at once and sets pressed_ so Clicked skips the toggle from the release.
    Toggle();
    pressed_ = true;
  }
  TCheckBox::MouseDown(Button, Shift, X, Y);
}

void TGridCheckBox::Dispatch(TMessage& Message) {
  // The keys that end the editing come to KeyDown, not to the form's navigation.
  if (Message.Msg == CM_WANTSPECIALKEY) {
    const WPARAM k = Message.WParam;
    if (k == VK_RETURN || k == VK_ESCAPE || k == VK_LEFT || k == VK_UP || k == VK_RIGHT || k == VK_DOWN) {
      Message.Result = 1;
      return;
    }
  }
  TCheckBox::Dispatch(Message);
}

void TGridCheckBox::Clicked() {
  // pressed_ is read and cleared together, so one press swallows exactly one Clicked.
  if (!std::exchange(pressed_, false)) TCheckBox::Clicked();
}

void TGridCheckBox::KeyDown(WORD& Key, TShiftState Shift) {
  TAdvStringGrid* g = grid_;
  // Space toggles and is eaten, so the base control does not toggle a second time.
  if (Key == VK_SPACE) {
    Toggle();
    Key = 0;
    return;
  }
  const bool handled = Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_END || Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN;
  if (!handled) return TCheckBox::KeyDown(Key, Shift);
  // Escape restores only the caption from the cell before leaving.
  if (Key == VK_ESCAPE) SetCaption(g->GetCurrentCell());
  g->HideInplaceEdit();
  if (g->CanFocus()) g->SetFocus();
  // Enter moves to the next cell with AdvanceCell; Up and Down are handed to the grid after the
  // editor is taken down.
  if (Key == VK_RETURN) g->AdvanceCell(g->GetCol(), g->GetRow(), true, true, false);
  if (Key == VK_UP || Key == VK_DOWN) g->KeyDown(Key, Shift);
  Key = 0;
}

void TGridCheckBox::DoExit() {
  // A press that ended with a lost focus must not swallow the next click.
  pressed_ = false;
  grid_->HideInplaceEdit();
  TCheckBox::DoExit();
}

const TClassInfo& TGridDatePicker::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TGridDatePicker, TDateTimePicker>("TGridDatePicker");
  return info;
}

TGridDatePicker::TGridDatePicker(TComponent* AOwner) : TDateTimePicker(AOwner), grid_(WrapperGrid(AOwner)) {}

void TGridDatePicker::Dispatch(TMessage& Message) {
  if (ClaimTab(grid_, Message)) return;
  // Enter and Escape are claimed too, so they reach KeyDown.
  if (Message.Msg == CM_WANTSPECIALKEY && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
    Message.Result = 1;
    return;
  }
  if (Message.Msg == CN_NOTIFY && Message.LParam) {
    const UINT code = reinterpret_cast<NMHDR*>(Message.LParam)->code;
    if (code == DTN_DROPDOWN || code == DTN_CLOSEUP) {
      // dropped_ is true between the calendar's drop-down and close-up notifications.
      dropped_ = code == DTN_DROPDOWN;
      Message.Result = 0;
    }
  }
  TDateTimePicker::Dispatch(Message);
  // The border is painted over after the base control paints its non-client area.
  if (Message.Msg == WM_NCPAINT && HandleAllocated()) {
    // Two frames in the window colour hide the 3-D border.
    HDC dc = GetWindowDC(Handle());
    RECT r{0, 0, Width(), Height()};
    HBRUSH b = CreateSolidBrush(COLORREF(ColorToRGB(clWindow)));
    FrameRect(dc, &r, b);
    r = {1, 1, r.Right - 1, r.Bottom - 1};
    FrameRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(Handle(), dc);
  }
}

void TGridDatePicker::KeyDown(WORD& Key, TShiftState Shift) {
  TAdvStringGrid* g = grid_;
  const bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR ||
                       Key == VK_NEXT || Key == VK_END;
  if (!handled) return TDateTimePicker::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    const AnsiString cell = g->GetCurrentCell();
    // Escape loads the cell again as a time or a date, by the picker's kind.
    if (GetKind() == dtkTime)
      SetTime(CellTime(cell));
    else
      SetDate(CellDate(cell));
  }
  const WORD key = Key;
  if (key == VK_TAB && TabsOn(g)) {
    Key = 0;
    return LeaveEditor(g, key, Shift);
  }
  // While the calendar is open, the keys go to the picker, e.g. Escape closes the calendar instead
  // of the editor.
  if (dropped_) return TDateTimePicker::KeyDown(Key, Shift);
  Key = 0;
  g->EditorKeyExit(key, Shift);
}

void TGridDatePicker::DoExit() {
  grid_->HideInplaceEdit();
  TDateTimePicker::DoExit();
}

const TClassInfo& TGridButton::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TGridButton, TButton>("TGridButton");
  return info;
}

TGridButton::TGridButton(TComponent* AOwner) : TButton(AOwner), grid_(WrapperGrid(AOwner)) {}

void TGridButton::Leave() {
  TAdvStringGrid* g = grid_;
  // The button clears the grid's editing flags itself instead of calling HideInplaceEdit, so no
  // value is written back for it.
  g->editorControlActive_ = false;
  g->editing_ = false;
  g->pending_ = false;
  g->activeEditorControl_ = nullptr;
  // The framework's editor mode ends too, or focusing the grid would open the button again.
  g->HideEditor();
  if (g->CanFocus()) g->SetFocus();
  SetVisible(false);
  SetEnabled(false);
}

void TGridButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_WANTSPECIALKEY) {
    const WPARAM k = Message.WParam;
    // Escape and the arrows are claimed; Enter is left to the base button.
    if (k == VK_ESCAPE || k == VK_LEFT || k == VK_UP || k == VK_RIGHT || k == VK_DOWN) {
      Message.Result = 1;
      return;
    }
  }
  TButton::Dispatch(Message);
}

void TGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // A left release runs the grid's EllipsClick with the caption, which its result replaces.
  if (Button == mbLeft) SetCaption(grid_->EllipsClick(GetCaption()));
  TButton::MouseUp(Button, Shift, X, Y);
}

void TGridButton::KeyUp(WORD& Key, TShiftState Shift) {
  TAdvStringGrid* g = grid_;
  if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
    const WORD key = Key;
    // The arrow's key-down reaches the grid while the button is still up, then the button is taken
    // down and the key-up follows, so the grid moves one cell.
    g->Perform(WM_KEYDOWN, key, 0);
    Leave();
    g->Perform(WM_KEYUP, key, 0);
    Key = 0;
    return;
  }
  // Space runs EllipsClick on release, as a click does.
  if (Key == VK_SPACE) {
    SetCaption(g->EllipsClick(GetCaption()));
    Invalidate();
  }
  TButton::KeyUp(Key, Shift);
}

void TGridButton::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key != VK_ESCAPE) return TButton::KeyDown(Key, Shift);
  TAdvStringGrid* g = grid_;
  // Escape takes the button down, restores the cell's text, and hands Escape on to the grid.
  Leave();
  g->RestoreCellText();
  g->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Key = 0;
}

void TGridButton::DoExit() {
  grid_->HideInplaceEdit();
  TButton::DoExit();
}

// ============================================================================ markup controls =

const TClassInfo& TControlEdit::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TControlEdit, TEdit>("TControlEdit");
  return info;
}

void TControlEdit::KeyPress(char& Key) {
  const char key = Key;
  TEdit::KeyPress(Key);
  // Enter, after the edit has handled it, ends the markup edit through DoExit and so through
  // OnExit.
  if (key == '\r') DoExit();
}

const TClassInfo& TControlCombo::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TControlCombo, TASGComboBox>("TControlCombo");
  return info;
}

void TControlCombo::KeyPress(char& Key) {
  const char key = Key;
  TASGComboBox::KeyPress(Key);
  // The combo ends the markup edit on Enter the same way as the markup edit.
  if (key == '\r') DoExit();
}

// ============================================================================ module routines =

void SetWindowTransparent(HWND Handle) {
  // The transparent extended style is added while every other extended style is kept.
  SetWindowLongA(Handle, GWL_EXSTYLE, GetWindowLongA(Handle, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
}

int32_t GetDllVersion(const AnsiString& FileName) {
  // The one library whose version the grid asks for: the platform's controls include the date
  // and time picker of version 6.0.
  if (LowerCase(FileName) == "comctl32.dll") return 0x00060000;
  return -1;
}

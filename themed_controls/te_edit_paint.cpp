// The themed edit's painting, input method and context menu: its band of text with the selection
// highlighted (password symbols instead of characters for a password kind), the composition
// window placed at the caret with composed text typed in, and the menu of editing commands.
//
// Sections: painting / password symbols / input method / context menu.
#include <algorithm>

#include "platform/os/kernel/Kernel.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Consts.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_menus.h"

namespace {

UINT AlignmentFlags(TAlignment Alignment) {
  return (Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : 0) | DT_NOPREFIX;
}

}  // namespace

// ============================================================================ painting

WideString TTeCustomEdit::GetVisibleSelText() const {
  WideString s = GetSelText();
  int32_t hidden = firstVisible_ - 1 - GetSelStart();
  if (hidden > 0) s.erase(0, size_t(std::min<int32_t>(hidden, int32_t(s.size()))));
  return s;
}

void TTeCustomEdit::GetSelectionRect(TRect& R) {
  TRect band;
  GetTextRect(band);
  TRect s = band;
  s.Left = CharPosToX(GetSelStart());
  s.Right = CharPosToX(GetSelStart() + GetSelLength());
  IntersectRect(&R, &s, &band);
}

void TTeCustomEdit::PaintTextArea(const TRect& R, TCanvas* ACanvas) { FillRectColor(ACanvas, R, GetColor()); }

void TTeCustomEdit::PaintText() {
  TRect r;
  GetTextRect(r);
  if (PasswordShown()) {
    const int32_t w = GetPasswordCharWidth();
    const int64_t x0 = CharPosToX(0);
    // Symbols past the control's right edge would be clipped away: a long text stops there.
    for (int64_t i = 0; i <= int64_t(text_.size()) - firstVisible_; ++i) {
      const int64_t left = x0 + i * w;
      if (left >= PaintWidth()) break;
      DrawPasswordSymbol({int32_t(left), r.Top, int32_t(left + w), r.Bottom}, false);
    }
    return;
  }
  Canvas()->SetFont(PaintFont());
  DrawWideText(Canvas(), text_.substr(size_t(firstVisible_ - 1)), r, AlignmentFlags(textAlignment_));
}

void TTeCustomEdit::PaintSelectedText() {
  if (GetSelLength() == 0) return;
  TRect r;
  GetSelectionRect(r);
  const WideString s = GetVisibleSelText();
  if (PasswordShown()) {
    const int32_t w = GetPasswordCharWidth();
    for (int64_t i = 0; i < int64_t(s.size()); ++i) {
      const int64_t left = r.Left + i * w;
      if (left >= PaintWidth()) break;
      DrawPasswordSymbol({int32_t(left), r.Top, int32_t(left + w), r.Bottom}, true);
    }
    return;
  }
  Canvas()->SetFont(PaintFont());
  Canvas()->GetFont()->SetColor(clHighlightText);
  DrawWideText(Canvas(), s, r, AlignmentFlags(textAlignment_));
}

void TTeCustomEdit::PaintContent() {
  TRect r;
  GetTextRect(r);
  r.Bottom = PaintHeight() - r.Top;
  PaintTextArea(r, Canvas());
  bool selection = HasFocus() || !hideSelection_;
  if (selection) {
    TRect s;
    GetSelectionRect(s);
    FillRectColor(Canvas(), s, clHighlight);
  }
  PaintText();
  if (selection) PaintSelectedText();
}

// ============================================================================ password symbols

void TTeCustomEdit::DrawPasswordSymbol(const TRect& R, bool Selected) {
  TCanvas* canvas = Canvas();
  // The canvas lets go of its objects around the saved state, so that restoring it never
  // selects a pen or brush the canvas has since replaced.
  canvas->Refresh();
  struct TRestore {
    TCanvas* Canvas;
    int Saved;
    ~TRestore() {
      Canvas->Refresh();
      RestoreDC(Canvas->GetHandle(), Saved);
    }
  } restore{canvas, SaveDC(canvas->GetHandle())};
  IntersectClipRect(canvas->GetHandle(), R.Left, R.Top, R.Right, R.Bottom);
  canvas->SetFont(PaintFont());
  if (Selected) canvas->GetFont()->SetColor(clHighlightText);
  const TColor c = canvas->GetFont()->GetColor();
  const TRect g{R.Left + 2, R.Top + 3, R.Right - 2, R.Bottom - 3};
  const int32_t side = RectWidth(g);
  switch (passwordKind_) {
    case pkChar: {
      TRect cell = R;
      DrawWideText(canvas, WideString(1, passwordWideChar_), cell, DT_NOPREFIX);
      break;
    }
    case pkRect:
      FillRectColor(canvas, g, c);
      break;
    case pkRoundRect:
      FillRoundRect(canvas, g, 2, c);
      break;
    case pkCircle: {
      TRect square{0, 0, side, side}, centred;
      CenterRect(square, R, centred);
      FillRoundRect(canvas, centred, side / 2 + 1, c);
      break;
    }
    case pkTriangle: {
      TRect box{0, 0, side % 2 == 0 ? side + 1 : side, side}, t;
      CenterRect(box, R, t);
      canvas->GetBrush()->SetColor(c);
      canvas->Polygon({{t.Left + RectWidth(t) / 2 + 1, t.Top}, {t.Right, t.Bottom}, {t.Left, t.Bottom}});
      break;
    }
    case pkNone:
      break;
  }
}

// ============================================================================ input method

void TTeCustomEdit::StartComposition() {
  HIMC imc = ImmGetContext(Handle());
  if (!imc) return;
  LOGFONTA font = GetFont()->LogFont();
  ImmSetCompositionFontA(imc, &font);
  COMPOSITIONFORM form;
  form.dwStyle = CFS_RECT;
  TRect area;
  GetTextRect(area);
  form.rcArea = area;
  form.ptCurrentPos = {CharPosToX(caret_), area.Top};
  ImmSetCompositionWindow(imc, &form);
  ImmReleaseContext(Handle(), imc);
}

bool TTeCustomEdit::TakeComposition(TMessage& Message) {
  if (!(Message.LParam & GCS_RESULTSTR)) return false;
  HIMC imc = ImmGetContext(Handle());
  if (!imc) return false;
  // The size comes first, in bytes; a context that then gives less than it said is taken at
  // its word, and a negative answer is nothing.
  const LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
  WideString composed(size_t(std::max<LONG>(bytes, 0) / 2), u'\0');
  if (!composed.empty()) {
    const LONG got = ImmGetCompositionStringW(imc, GCS_RESULTSTR, composed.data(), DWORD(composed.size() * 2));
    composed.resize(size_t(std::clamp<LONG>(got, 0, LONG(composed.size() * 2)) / 2));
  }
  ImmReleaseContext(Handle(), imc);
  // Each character as if typed: the undo stack merges them into one step.
  for (char16_t c : composed) TypeChar(c);
  Message.Result = 0;
  return true;
}

// ============================================================================ context menu

TTeCustomPopupMenu* TTeCustomEdit::CreatePopupMenu(TComponent* AOwner) { return new TTeCustomPopupMenu(AOwner); }

TTeCustomItem* TTeCustomEdit::CreateMenuItem(TTeCustomPopupMenu*) { return new TTeCustomItem(this); }

void TTeCustomEdit::BuildContextMenu() {
  contextMenu_ = CreatePopupMenu(this);
  if (!contextMenu_) return;
  contextMenu_->FreeNotification(this);
  struct TEntry {
    UINT Caption;
    void (TTeCustomEdit::*Command)(TObject*);
  } const entries[] = {{SEditUndo, &TTeCustomEdit::MenuUndo},       {0, nullptr},
                       {SEditCut, &TTeCustomEdit::MenuCut},         {SEditCopy, &TTeCustomEdit::MenuCopy},
                       {SEditPaste, &TTeCustomEdit::MenuPaste},     {SEditDelete, &TTeCustomEdit::MenuDelete},
                       {0, nullptr},                                {SEditSelectAll, &TTeCustomEdit::MenuSelectAll}};
  for (const TEntry& e : entries) {
    TTeCustomItem* item = CreateMenuItem(contextMenu_);
    if (!item) continue;
    if (e.Command) {
      char text[64] = {};
      LoadString(nullptr, e.Caption, text, int(sizeof text));
      item->SetCaption(text);
      item->OnClick = TNotifyEvent(this, e.Command);
    } else {
      item->SetCaption("-");
    }
    contextMenu_->GetItems()->Add(item);
  }
}

void TTeCustomEdit::EnableMenuCommand(const TNotifyEvent& Command, bool Enabled) {
  if (!contextMenu_) return;
  if (TTeCustomItem* item = contextMenu_->GetItems()->FindItem(Command)) item->SetEnabled(Enabled);
}

void TTeCustomEdit::UpdateContextMenu() {
  if (!contextMenu_) BuildContextMenu();
  if (!contextMenu_) return;
  const bool selected = GetSelLength() > 0, plain = passwordKind_ == pkNone;
  EnableMenuCommand(TNotifyEvent(this, &TTeCustomEdit::MenuUndo), CanUndo() && !readOnly_);
  EnableMenuCommand(TNotifyEvent(this, &TTeCustomEdit::MenuCut), selected && plain && !readOnly_);
  EnableMenuCommand(TNotifyEvent(this, &TTeCustomEdit::MenuCopy), selected && plain);
  EnableMenuCommand(TNotifyEvent(this, &TTeCustomEdit::MenuPaste), !Clipboard()->GetAsText().empty() && !readOnly_);
  EnableMenuCommand(TNotifyEvent(this, &TTeCustomEdit::MenuDelete), selected && !readOnly_);
  EnableMenuCommand(TNotifyEvent(this, &TTeCustomEdit::MenuSelectAll), GetSelText() != text_);
  contextMenu_->SetPopupMenuOptions(contextMenuOptions_.get());
}

void TTeCustomEdit::ContextMenuMessage(TMessage& Message) {
  // The framework's part: OnContextPopup, then a popup menu assigned to the edit.  Left alone,
  // the framework would also pass the message up to the parent, whose own menu would then open
  // before the edit's.
  if (Message.Result != 0) return;
  TPoint at = LParamToPoint(Message.LParam);
  bool handled = false;
  DoContextPopup(at == TPoint{-1, -1} ? at : ScreenToClient(at), handled);
  if (handled) {
    Message.Result = 1;
    return;
  }
  if (GetPopupMenu()) return TTeCustomControl::Dispatch(Message);
  if (ComponentState().Contains(csDesigning)) return;
  UpdateContextMenu();
  if (!contextMenu_) return;
  if (TCustomForm* form = GetParentForm(this)) form->SendCancelMode(nullptr);
  contextMenu_->SetPopupComponent(this);
  // From the keyboard the point is (-1, -1): the menu opens at the caret rather than in the
  // screen's corner.
  if (at == TPoint{-1, -1}) {
    TRect band;
    GetTextRect(band);
    at = ClientToScreen({CharPosToX(caret_), band.Bottom});
  }
  contextMenu_->Popup(at.X, at.Y);
  Message.Result = 1;
}

void TTeCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TTeCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == contextMenu_) contextMenu_ = nullptr;
}

// The themed edit's painting: its band of text with the selection highlighted.  A password
// kind shows no characters here.
#include <algorithm>

#include "themed_controls/te_controls.h"

namespace {

UINT AlignmentFlags(TAlignment Alignment) {
  return (Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : 0) | DT_NOPREFIX;
}

}  // namespace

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
  if (PasswordShown()) return;
  TRect r;
  GetTextRect(r);
  Canvas()->SetFont(PaintFont());
  DrawWideText(Canvas(), text_.substr(size_t(firstVisible_ - 1)), r, AlignmentFlags(textAlignment_));
}

void TTeCustomEdit::PaintSelectedText() {
  if (PasswordShown() || GetSelLength() == 0) return;
  TRect r;
  GetSelectionRect(r);
  Canvas()->SetFont(PaintFont());
  Canvas()->GetFont()->SetColor(clHighlightText);
  DrawWideText(Canvas(), GetVisibleSelText(), r, AlignmentFlags(textAlignment_));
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

// The report engine's own flat speed button and the picture machinery behind it: a picture strip
// of one to four cells, a prepared image per button state (grey while idle, coloured under the
// mouse), shared per cell size in image lists.
//
// Sections: states / image lists / glyph / speed button.
// Thread contract: UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

// ============================================================================ states

enum TfrButtonState : uint8_t { bstUp, bstDisabled, bstDown, bstExclusive, bstGrayed };

// The grey a coloured pixel takes in an idle button's picture (same value in all channels).
TColor frGrayOf(TColor RGB);

// ============================================================================ image lists

// Images of one cell size; a slot keeps its image for reuse once freed.
class TGlyphList {
 public:
  TGlyphList(int32_t AWidth, int32_t AHeight) : Width(AWidth), Height(AHeight) {}
  int32_t TakeSlot();
  // A copy of Image in a free slot, drawn later with MaskColor left out.
  int32_t AddImage(TBitmap* Image, TColor MaskColor);
  void FreeSlot(int32_t Index);
  int32_t UsedCount() const { return used_; }
  TBitmap* Image(int32_t Index) const { return images_[size_t(Index)].get(); }
  TColor Mask(int32_t Index) const { return masks_[size_t(Index)]; }
  const int32_t Width, Height;

 private:
  std::vector<std::unique_ptr<TBitmap>> images_;
  std::vector<TColor> masks_;
  std::vector<bool> taken_;
  int32_t used_ = 0;
};

// The module's lists, at most one per cell size.
class TGlyphCache {
 public:
  TGlyphList* ListFor(int32_t AWidth, int32_t AHeight);
  // Frees the list once nothing uses it.
  void Release(TGlyphList* List);
  bool IsEmpty() const { return lists_.empty(); }

 private:
  std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// ============================================================================ glyph

// A button's picture strip and its prepared state images.
class TButtonGlyph {
 public:
  TButtonGlyph();
  ~TButtonGlyph();
  TButtonGlyph(const TButtonGlyph&) = delete;
  TButtonGlyph& operator=(const TButtonGlyph&) = delete;

  void AssignGlyph(TBitmap* Picture);
  void SetGlyphCount(int32_t N);
  int32_t GetGlyphCount() const { return glyphCount_; }
  // The prepared image of a state (made on first use), -1 for an empty picture.
  int32_t ImageFor(TfrButtonState State);
  void DrawImage(TCanvas* Canvas, int32_t X, int32_t Y, TfrButtonState State, bool Transparent);
  void DrawCaption(TCanvas* Canvas, const AnsiString& Caption, TfrButtonState State, const TRect& TextBounds);
  // Picture position and text bounds inside Client.
  void Arrange(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption, TButtonLayout Layout,
               int32_t Margin, int32_t Spacing, TPoint& GlyphPos, TRect& TextBounds);
  void Paint(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption, TButtonLayout Layout,
             int32_t Margin, int32_t Spacing, TfrButtonState State, bool Transparent);
  void ClearImages();

  TBitmap* Strip() const { return strip_.get(); }
  TGlyphList* Images() const { return images_; }
  TColor MaskColor = TColor(0x008080);
  TNotifyEvent OnChange;

 private:
  void StripChanged(TObject*);
  std::unique_ptr<TBitmap> strip_;
  TGlyphList* images_ = nullptr;
  std::array<int32_t, 5> imageIndex_;
  int32_t glyphCount_ = 1;
};

// ============================================================================ speed button

class TfrSpeedButton : public TGraphicControl {
  PL_CLASS(TfrSpeedButton)
 public:
  explicit TfrSpeedButton(TComponent* AOwner);
  ~TfrSpeedButton() override;

  bool GetAllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool Value);
  int32_t GetGroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int32_t Value);
  bool GetDown() const { return down_; }
  void SetDown(bool Value);
  bool GetFlat() const { return flat_; }
  void SetFlat(bool Value);
  TBitmap* GetGlyph() const { return glyph_.Strip(); }
  void SetGlyph(TBitmap* Value) { glyph_.AssignGlyph(Value); }
  bool GetGrayedInactive() const { return grayedInactive_; }
  void SetGrayedInactive(bool Value);
  TButtonLayout GetLayout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  int32_t GetMargin() const { return margin_; }
  void SetMargin(int32_t Value);
  int32_t GetNumGlyphs() const { return glyph_.GetGlyphCount(); }
  void SetNumGlyphs(int32_t Value);
  int32_t GetSpacing() const { return spacing_; }
  void SetSpacing(int32_t Value);

  TfrButtonState State = bstUp;
  bool Dragging = false;
  bool MouseInControl = false;
  TButtonGlyph& Glyph() { return glyph_; }
  TNotifyEvent OnMouseEnter, OnMouseLeave;

  void Click() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

 private:
  void GlyphChanged(TObject*);
  void UpdateExclusive();
  void UpdateTracking();
  bool Inside(int32_t X, int32_t Y);
  TButtonGlyph glyph_;
  bool allowAllUp_ = false, down_ = false, flat_ = false, grayedInactive_ = true;
  int32_t groupIndex_ = 0, margin_ = -1, spacing_ = 4;
  TButtonLayout layout_ = blGlyphLeft;
};

// The themed status bar: a row of panels at the bottom of a window, each with a text, an optional
// image, its own alignment and a width bounded by a maximum.  When the bar is too narrow the panels
// of lowest view priority give way; spare room goes to the panels of highest stretch priority.  A
// size grip at its right end sizes the window through the form skin.
//
// Sections: panel / panels / status bar.  Source: te_statusbar.cpp.
//
// Thread contract: UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/runtime/Collection.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/ComBars.h"
#include "themed_controls/te_forms.h"

class TCustomImageList;
class TTeCustomStatusBar;
class TTeStatusPanels;

enum TTeStatusGliphLayout : uint8_t { sglGlyphLeft, sglGlyphRight };
template <>
const EnumNames& EnumNamesOf<TTeStatusGliphLayout>();
// Text or owner-drawn: the same two kinds as the framework's status panels.
using TTeStatusPanelstyle = TStatusPanelStyle;
// The class of the panels a bar makes.
using TTeStatusPanelClass = const TClassInfo*;
// A priority from 0 to 100; the setters clamp what they are given into that range.
using TPercent = int32_t;

// The system's status-bar font, read from the non-client metrics on first use (its default when
// they cannot be read); the bars themselves paint with their own Font.
TFont* StatusBarFont();
void FreeStatusBarFont();

// ============================================================================ panel

class TTeStatusPanel : public TCollectionItem {
  PL_CLASS(TTeStatusPanel)
 public:
  explicit TTeStatusPanel(TCollection* Collection);
  ~TTeStatusPanel() override;

  void Assign(TPersistent* Source) override;
  AnsiString GetDisplayName() override;
  TTeCustomStatusBar* GetStatusBar() const;

  const WideString& GetText() const { return text_; }
  void SetText(const WideString& Value);
  void SetText(const AnsiString& Value) { SetText(AnsiToWide(Value)); }
  int32_t GetWidth() const { return width_; }
  // Kept within 0..MaxWidth.
  void SetWidth(int32_t Value);
  int32_t GetMaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int32_t Value);
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TTeStatusGliphLayout GetLayout() const { return layout_; }
  void SetLayout(TTeStatusGliphLayout Value);
  int32_t GetImageIndex() const { return imageIndex_; }
  void SetImageIndex(int32_t Value);
  bool GetShowImage() const { return showImage_; }
  void SetShowImage(bool Value);
  int32_t GetMargin() const { return margin_; }
  void SetMargin(int32_t Value);
  int32_t GetSpacing() const { return spacing_; }
  void SetSpacing(int32_t Value);
  TTeStatusPanelstyle GetStyle() const { return style_; }
  void SetStyle(TTeStatusPanelstyle Value);
  bool GetFramed() const { return framed_; }
  void SetFramed(bool Value);
  // 0..100: the panels of lowest view priority are hidden first; 0 is never shown.
  TPercent GetViewPriority() const { return viewPriority_; }
  void SetViewPriority(TPercent Value);
  // 0..100: the spare room goes to the highest first; 0 takes none.
  TPercent GetStretchPriority() const { return stretchPriority_; }
  void SetStretchPriority(TPercent Value);
  TControl* GetControl() const { return control_; }
  // EInvalidOperation "Can't insert own parent" for the bar or one of its parents.
  void SetControl(TControl* Value);

  // ---- set by the layout ---------------------------------------------------------------------
  int32_t CurrentWidth() const { return currentWidth_; }
  int32_t EffectiveWidth() const { return currentWidth_ < maxWidth_ ? currentWidth_ : maxWidth_; }
  bool IsVisible() const { return visible_; }
  // Edges in the bar's client coordinates.
  int32_t LeftEdge() const { return left_; }
  int32_t RightEdge() const { return right_; }

 private:
  friend class TTeCustomStatusBar;
  void PanelChanged() { Changed(false); }
  void LayoutChanged() { Changed(true); }

  WideString text_;
  int32_t width_ = 50;
  int32_t maxWidth_ = 10000;
  TAlignment alignment_ = taLeftJustify;
  TTeStatusGliphLayout layout_ = sglGlyphLeft;
  int32_t imageIndex_ = -1;
  bool showImage_ = true;
  int32_t margin_ = 2;
  int32_t spacing_ = 4;
  TTeStatusPanelstyle style_ = psText;
  bool framed_ = true;
  TPercent viewPriority_ = 100;
  TPercent stretchPriority_ = 0;
  TControl* control_ = nullptr;
  int32_t currentWidth_ = 50;
  bool visible_ = true;
  int32_t left_ = 0, right_ = 0;
};

// ============================================================================ panels

class TTeStatusPanels : public TCollection {
  PL_CLASS(TTeStatusPanels)
 public:
  explicit TTeStatusPanels(TTeCustomStatusBar* StatusBar);
  TTeCustomStatusBar* GetStatusBar() const { return statusBar_; }
  TTeStatusPanel* GetItem(int32_t Index) const { return static_cast<TTeStatusPanel*>(Items(Index)); }
  TTeStatusPanel* operator[](int32_t Index) const { return GetItem(Index); }
  // A new panel of the class the bar makes.
  TTeStatusPanel* Add();
  TPersistent* GetOwner() override;

 protected:
  // A panel changed: that panel repaints; nil: the panels are arranged anew.
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  TTeCustomStatusBar* statusBar_;
};

// ============================================================================ status bar

using TTeCreatePanelClassEvent = TEvent<TTeCustomStatusBar*, TTeStatusPanelClass&>;
using TTeDrawPanelEvent = TEvent<TTeCustomStatusBar*, TTeStatusPanel*, const TRect&>;
using TTePanelEvent = TEvent<TTeCustomStatusBar*, TTeStatusPanel*>;

class TTeCustomStatusBar : public TTeCustomControl {
  PL_CLASS(TTeCustomStatusBar)
 public:
  explicit TTeCustomStatusBar(TComponent* AOwner);
  ~TTeCustomStatusBar() override;

  // ---- slots (the themes override these), in this order ------------------------------------------
  void PaintContent() override;
  void PaintBorder() override;
  virtual TTeStatusPanel* CreatePanel();
  // Geometry relative to the panel area (GetPanelArea).
  virtual void GetImageRect(TTeStatusPanel* Panel, TRect& Rect);
  virtual void GetImageSize(TTeStatusPanel* Panel, TPoint& Size);
  virtual void GetTextSize(TTeStatusPanel* Panel, TPoint& Size);
  virtual void GetTextRect(TTeStatusPanel* Panel, TRect& Rect);
  virtual void GetSizeGripRect(TRect& Rect);
  // The panel's rectangle less its frame: where its content and its embedded control go.
  virtual void GetPanelArea(TTeStatusPanel* Panel, TRect& Rect);
  virtual void PaintImage(TTeStatusPanel* Panel, const TRect& Rect);
  virtual void PaintText(TTeStatusPanel* Panel, const TRect& Rect);
  virtual void PaintPanel(TTeStatusPanel* Panel, const TRect& Rect, bool IsLast);
  virtual void PaintSizeGrip();
  // Paints the panel clipped to its rectangle while the bar paints; otherwise asks for it.
  virtual void PaintPanelIndex(int32_t Index);
  virtual void PaintBackground();
  virtual void GetPanelRect(int32_t Index, TRect& Rect);

  // ---- published --------------------------------------------------------------------------------
  TTeStatusPanels* GetPanels() const { return panels_.get(); }
  void SetPanels(TTeStatusPanels* Value) { panels_->Assign(Value); }
  TCustomImageList* GetImages() const { return images_; }
  void SetImages(TCustomImageList* Value);
  bool GetSizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool Value);
  TTeCreatePanelClassEvent OnCreatePanelClass;
  TTeDrawPanelEvent OnDrawPanel;
  TTePanelEvent OnPanelClick, OnPanelDblClick;

  // ---- layout and hit test -------------------------------------------------------------------------
  void ArrangePanels();
  // The panel under P (client coordinates), or nullptr.
  TTeStatusPanel* GetPanelAt(TPoint P);
  // From the first panel's left edge to the last one's right edge, within the content rectangle.
  void GetPanelsRect(TRect& R);
  bool IsSizeGripVisible();
  // The panel of the last left-button press; kept after the release.
  TTeStatusPanel* PressedPanel() const { return pressed_; }

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 protected:
  virtual void PanelClick(TTeStatusPanel* Panel);
  virtual void PanelDblClick(TTeStatusPanel* Panel);
  virtual void DrawPanel(TTeStatusPanel* Panel, const TRect& Rect);
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DblClick() override;
  void Resize() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;

 private:
  friend class TTeStatusPanels;
  friend class TTeStatusPanel;
  // An image of the panel's index in Images is shown.
  bool HasImage(TTeStatusPanel* Panel) const;
  // A panel left the collection: nothing may point at it any more.
  void PanelRemoved(TTeStatusPanel* Panel);
  // Takes Control from whichever panel holds it; true when one did.
  bool ReleaseControl(TComponent* Control);

  std::unique_ptr<TTeStatusPanels> panels_;
  TCustomImageList* images_ = nullptr;
  bool sizeGrip_ = true;
  TTeStatusPanel* pressed_ = nullptr;
  bool painting_ = false;
  bool arranging_ = false;
  bool destroying_ = false;
};

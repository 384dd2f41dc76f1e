// The themed status bar.
//
// Sections: font / panel / panels / status bar: construction and properties / layout and hit test
// / geometry / painting / size grip / mouse / messages and embedded controls.
#include "themed_controls/te_statusbar.h"

#include <algorithm>
#include <vector>

#include "platform/os/user/User.h"
#include "platform/runtime/Exceptions.h"
#include "platform/ui/ImgList.h"

// Names the layout values in declaration order, so sglGlyphLeft has index 0 and sglGlyphRight has
// index 1.
PL_ENUM_NAMES(TTeStatusGliphLayout, "sglGlyphLeft", "sglGlyphRight")

// ============================================================================ font

namespace {
// Made on the first call to StatusBarFont and cached there; FreeStatusBarFont deletes it and
// resets it to null, so the next call builds a new one.
TFont* g_statusFont = nullptr;

// Clamps a priority into 0..100, e.g. 150 becomes 100 and -5 becomes 0.
TPercent Percent(int32_t Value) { return std::clamp(Value, 0, 100); }
}  // namespace

// Returns the cached font and makes it only on the first call; when SystemParametersInfoA fails,
// the new TFont keeps its own default handle.
TFont* StatusBarFont() {
  if (g_statusFont) return g_statusFont;
  g_statusFont = new TFont();
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  // cbSize has to hold the structure's size before the call can fill it.
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
    g_statusFont->SetHandle(CreateFontIndirectA(&ncm.lfStatusFont));
  return g_statusFont;
}

// After this, any pointer returned earlier by StatusBarFont no longer refers to a live font.
void FreeStatusBarFont() {
  delete g_statusFont;
  g_statusFont = nullptr;
}

// ============================================================================ panel

const TClassInfo& TTeStatusPanel::ClassInfo() {
  using C = TTeStatusPanel;
  // Built once. The defaults registered here match the field initialisers in the header, so change
  // both together.
  static const TClassInfo info =
      TClassInfo::Of<C, TCollectionItem>("TTeStatusPanel")
          .Prop("Alignment", &C::GetAlignment, &C::SetAlignment)
          .Default(taLeftJustify)
          .Prop("Control", &C::GetControl, &C::SetControl)
          .Prop("Framed", &C::GetFramed, &C::SetFramed)
          .Default(true)
          .Prop("ImageIndex", &C::GetImageIndex, &C::SetImageIndex)
          .Default(-1)
          .Prop("Layout", &C::GetLayout, &C::SetLayout)
          .Default(sglGlyphLeft)
          .Prop("Margin", &C::GetMargin, &C::SetMargin)
          .Default(2)
          .Prop("MaxWidth", &C::GetMaxWidth, &C::SetMaxWidth)
          .Default(10000)
          .Prop("ShowImage", &C::GetShowImage, &C::SetShowImage)
          .Default(true)
          .Prop("Spacing", &C::GetSpacing, &C::SetSpacing)
          .Default(4)
          .Prop("StretchPriority", &C::GetStretchPriority, &C::SetStretchPriority)
          .Default(0)
          .Prop("Style", &C::GetStyle, &C::SetStyle)
          .Default(psText)
          .Prop("Text", &C::GetText, static_cast<void (C::*)(const WideString&)>(&C::SetText))
          .Prop("ViewPriority", &C::GetViewPriority, &C::SetViewPriority)
          .Default(100)
          .Prop("Width", &C::GetWidth, &C::SetWidth)
          .Default(50);
  return info;
}

TTeStatusPanel::TTeStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

// The bar is told first so that pressed_ cannot keep pointing at this panel.
TTeStatusPanel::~TTeStatusPanel() {
  TTeCustomStatusBar* bar = GetStatusBar();
  if (bar) bar->PanelRemoved(this);
  // A control that loses its panel shows again as a child of its own.
  auto* w = dynamic_cast<TWinControl*>(control_);
  // Skipped when the control has no window or is being destroyed, or when the whole bar is being
  // torn down.
  if (w && w->HandleAllocated() && !w->ComponentState().Contains(csDestroying) && !(bar && bar->destroying_)) {
    w->BringToFront();
    w->Perform(CM_SHOWINGCHANGED, 0, 0);
  }
}

// Null when the panel is not in a TTeStatusPanels collection, for example while CreatePanel has
// not yet moved it in.
TTeCustomStatusBar* TTeStatusPanel::GetStatusBar() const {
  auto* panels = dynamic_cast<TTeStatusPanels*>(GetCollection());
  return panels ? panels->GetStatusBar() : nullptr;
}

// From a framework TStatusPanel only alignment, text (converted from Ansi) and width are copied.
// From another TTeStatusPanel every property is copied. Any other source goes to the base class.
void TTeStatusPanel::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TStatusPanel*>(Source)) {
    SetAlignment(p->GetAlignment());
    SetText(AnsiToWide(p->GetText()));
    SetWidth(p->GetWidth());
    return;
  }
  if (auto* p = dynamic_cast<TTeStatusPanel*>(Source)) {
    // MaxWidth first: it bounds Width.
    SetMaxWidth(p->maxWidth_);
    // Example: with a source width of 300, a source MaxWidth of 400 and a MaxWidth here of 100,
    // setting Width first would clamp it to 100.
    SetWidth(p->width_);
    SetText(p->text_);
    SetAlignment(p->alignment_);
    SetLayout(p->layout_);
    SetImageIndex(p->imageIndex_);
    SetShowImage(p->showImage_);
    SetMargin(p->margin_);
    SetSpacing(p->spacing_);
    SetStyle(p->style_);
    SetFramed(p->framed_);
    SetViewPriority(p->viewPriority_);
    SetStretchPriority(p->stretchPriority_);
    // The source's control is found again by name among the components of this bar's owner.
    TControl* control = nullptr;
    // With no owner, or no component of that name, control stays null and this panel's control is
    // cleared.
    TTeCustomStatusBar* bar = GetStatusBar();
    if (p->control_ && bar && bar->Owner())
      control = dynamic_cast<TControl*>(bar->Owner()->FindComponent(p->control_->GetName()));
    SetControl(control);
    return;
  }
  TCollectionItem::Assign(Source);
}

// Shows the text, or else the embedded control's name in brackets, or else the base name.
AnsiString TTeStatusPanel::GetDisplayName() {
  if (!text_.empty()) return WideToAnsi(text_);
  if (control_) return "[ " + control_->GetName() + " ]";
  return TCollectionItem::GetDisplayName();
}

namespace {
// Assigns only a different value and reports whether it changed, so the setters send no
// notification for an equal value.
template <class T>
bool Store(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}
}  // namespace

// PanelChanged repaints only this panel through TTeStatusPanels::Update. LayoutChanged sends a
// collection-wide change, which arranges the whole bar again.
void TTeStatusPanel::SetText(const WideString& Value) {
  if (Store(text_, Value)) PanelChanged();
}
// Clamped to 0..MaxWidth: -5 gives 0, and 20000 with a MaxWidth of 10000 gives 10000.
void TTeStatusPanel::SetWidth(int32_t Value) {
  if (Store(width_, std::min(maxWidth_, std::max(Value, 0)))) LayoutChanged();
}
// width_ is trimmed directly, so only one layout notification goes out. Example: width 300 with a
// new MaxWidth of 200 gives width 200, and a negative MaxWidth gives width 0.
void TTeStatusPanel::SetMaxWidth(int32_t Value) {
  if (!Store(maxWidth_, Value)) return;
  if (width_ > maxWidth_) width_ = std::max(maxWidth_, 0);
  LayoutChanged();
}
void TTeStatusPanel::SetAlignment(TAlignment Value) {
  if (Store(alignment_, Value)) PanelChanged();
}
void TTeStatusPanel::SetLayout(TTeStatusGliphLayout Value) {
  if (Store(layout_, Value)) PanelChanged();
}
void TTeStatusPanel::SetImageIndex(int32_t Value) {
  if (Store(imageIndex_, Value)) PanelChanged();
}
void TTeStatusPanel::SetShowImage(bool Value) {
  if (Store(showImage_, Value)) PanelChanged();
}
void TTeStatusPanel::SetMargin(int32_t Value) {
  if (Store(margin_, Value)) PanelChanged();
}
void TTeStatusPanel::SetSpacing(int32_t Value) {
  if (Store(spacing_, Value)) PanelChanged();
}
void TTeStatusPanel::SetStyle(TTeStatusPanelstyle Value) {
  if (Store(style_, Value)) PanelChanged();
}
// A change of frame alters the inset in GetPanelArea (1 on the left, top and bottom, 3 on the
// right).
void TTeStatusPanel::SetFramed(bool Value) {
  if (!Store(framed_, Value)) return;
  PanelChanged();
  // The frame's width moves the embedded control.
  if (TTeCustomStatusBar* bar = GetStatusBar(); bar && control_) bar->ArrangePanels();
}
// The value is clamped before the comparison, so setting 120 when the priority is already 100 does
// nothing.
void TTeStatusPanel::SetViewPriority(TPercent Value) {
  if (Store(viewPriority_, Percent(Value))) LayoutChanged();
}
void TTeStatusPanel::SetStretchPriority(TPercent Value) {
  if (Store(stretchPriority_, Percent(Value))) LayoutChanged();
}

// The loop walks from the bar up through its parents, so neither the bar nor any of its ancestors
// can be embedded. A null Value skips the check.
void TTeStatusPanel::SetControl(TControl* Value) {
  if (Value == control_) return;
  TTeCustomStatusBar* bar = GetStatusBar();
  for (TControl* c = bar; Value && c; c = c->GetParent())
    if (c == Value) throw EInvalidOperation("Can't insert own parent");
  // The control is taken away from any other panel that holds it before this panel takes it.
  if (bar && Value) bar->ReleaseControl(Value);
  TControl* previous = control_;
  control_ = Value;
  // The free notification goes to the bar, whose Notification clears the pointer when the control
  // is freed.
  if (bar && Value) Value->FreeNotification(bar);
  // The layout pass places the new control in the panel area and sets its visibility.
  LayoutChanged();
  // The control that was released is told to work out again whether it shows.
  if (previous) previous->Perform(CM_SHOWINGCHANGED, 0, 0);
}

// ============================================================================ panels

const TClassInfo& TTeStatusPanels::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeStatusPanels, TCollection>("TTeStatusPanels");
  return info;
}

// Its item class is TTeStatusPanel, so TCollection::Add makes that class.
TTeStatusPanels::TTeStatusPanels(TTeCustomStatusBar* StatusBar)
    : TCollection(TTeStatusPanel::ClassInfo()), statusBar_(StatusBar) {}

// Goes through the bar so that OnCreatePanelClass can choose a panel subclass.
TTeStatusPanel* TTeStatusPanels::Add() { return statusBar_->CreatePanel(); }

TPersistent* TTeStatusPanels::GetOwner() { return statusBar_; }

// Does nothing while the bar is being destroyed. For one panel, PaintPanelIndex invalidates it;
// otherwise the whole bar is arranged again and repainted.
void TTeStatusPanels::Update(TCollectionItem* Item) {
  if (statusBar_->destroying_) return;
  if (auto* panel = dynamic_cast<TTeStatusPanel*>(Item)) {
    statusBar_->PaintPanelIndex(panel->GetIndex());
    TRect r, grip;
    statusBar_->GetPanelRect(panel->GetIndex(), r);
    statusBar_->GetSizeGripRect(grip);
    TRect common;
    // Repainting the panel covers the grip when the two overlap, so the grip area is invalidated
    // too and drawn again over it; FALSE leaves the background unerased.
    if (statusBar_->IsSizeGripVisible() && IntersectRect(&common, &r, &grip) && statusBar_->HandleAllocated())
      InvalidateRect(statusBar_->Handle(), &grip, FALSE);
    return;
  }
  statusBar_->ArrangePanels();
  statusBar_->Invalidate();
}

// Every action other than cnAdded takes the panel out, so a pressed_ that points at it is cleared.
void TTeStatusPanels::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  if (Action != cnAdded)
    if (auto* panel = dynamic_cast<TTeStatusPanel*>(Item)) statusBar_->PanelRemoved(panel);
}

// ============================================================================ status bar: construction and properties

const TClassInfo& TTeCustomStatusBar::ClassInfo() {
  using C = TTeCustomStatusBar;
  static const TClassInfo info =
      TClassInfo::Of<C, TTeCustomControl>("TTeCustomStatusBar")
          .Prop("Align", &TControl::GetAlign, &TControl::SetAlign)
          .Default(alTop)
          .Prop("Height", &TControl::GetHeight, &TControl::SetHeight)
          .Default(20)
          .Prop("BevelInner", &C::GetBevelInner, &C::SetBevelInner)
          .Prop("BevelOuter", &C::GetBevelOuter, &C::SetBevelOuter)
          .Prop("BevelSides", &C::GetBevelSides, &C::SetBevelSides)
          .Prop("BevelWidth", &C::GetBevelWidth, &C::SetBevelWidth)
          .Prop("BorderWidth", &C::GetBorderWidth, &C::SetBorderWidth)
          .Prop("BevelKind", &C::GetBevelKind, &C::SetBevelKind)
          .Default(kbkNone)
          .Object("Images", &C::GetImages, &C::SetImages)
          .Object("Panels", &C::GetPanels, &C::SetPanels)
          .Prop("SizeGrip", &C::GetSizeGrip, &C::SetSizeGrip)
          .Default(true)
          .Event("OnCreatePanelClass", &C::OnCreatePanelClass)
          .Event("OnDrawPanel", &C::OnDrawPanel)
          .Event("OnPanelClick", &C::OnPanelClick)
          .Event("OnPanelDblClick", &C::OnPanelDblClick);
  return info;
}

namespace {
// Its constructor runs during the static initialisation of this file and registers the bar,
// collection and panel classes.
struct TStatusBarUnit {
  TStatusBarUnit() {
    RegisterClasses({&TTeCustomStatusBar::ClassInfo(), &TTeStatusPanels::ClassInfo(), &TTeStatusPanel::ClassInfo()});
  }
} g_statusBarUnit;

// Defined in the size grip section below.
bool FormSizeGrip(TCustomForm* Form, TRect& Grip);
}  // namespace

// panels_ is made in the initialiser list so it exists before the setters below or any layout pass
// run.
TTeCustomStatusBar::TTeCustomStatusBar(TComponent* AOwner)
    : TTeCustomControl(AOwner), panels_(std::make_unique<TTeStatusPanels>(this)) {
  // The form skin asks the bars of its form for their grip.
  TeFormSizeGrip = &FormSizeGrip;
  // csAcceptsControls lets child controls be dropped onto the bar; Dispatch then gives each new
  // child its own panel.
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
  SetAutoSize(false);
  SetHeight(22);
  SetBevelSides({kbsLeft, kbsTop, kbsRight, kbsBottom});
  SetBevelInner(kbvSpace);
  SetBevelOuter(kbvRaised);
  SetBevelWidth(0);
  SetBorderWidth(2);
}

// destroying_ is set first, so Update, AlignControls, CM_CONTROLCHANGE and the panel destructors
// skip their work while panels_ is freed.
TTeCustomStatusBar::~TTeCustomStatusBar() {
  destroying_ = true;
  pressed_ = nullptr;
  panels_.reset();
}

// The free notification moves from the old list to the new one, so Notification can clear images_
// when the list is freed.
void TTeCustomStatusBar::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (images_) images_->FreeNotification(this);
  Invalidate();
}

void TTeCustomStatusBar::SetSizeGrip(bool Value) {
  if (sizeGrip_ == Value) return;
  sizeGrip_ = Value;
  Invalidate();
}

// The handler may replace cls. Null, or the collection's own item class, uses the ordinary
// collection Add.
TTeStatusPanel* TTeCustomStatusBar::CreatePanel() {
  TTeStatusPanelClass cls = &TTeStatusPanel::ClassInfo();
  OnCreatePanelClass(this, cls);
  if (!cls || cls == &panels_->ItemClass()) return static_cast<TTeStatusPanel*>(panels_->TCollection::Add());
  // Another class: made outside the collection and moved in once whole.
  TCollectionItem* item = cls->CreateItem(nullptr);
  auto* panel = dynamic_cast<TTeStatusPanel*>(item);
  // An item that is not a TTeStatusPanel is deleted before the throw, so it is not left behind.
  if (!panel) {
    delete item;
    throw EInvalidOperation("Invalid panel class");
  }
  panel->SetCollection(panels_.get());
  return panel;
}

void TTeCustomStatusBar::PanelRemoved(TTeStatusPanel* Panel) {
  if (pressed_ == Panel) pressed_ = nullptr;
}

// Compares as TComponent pointers and clears only the first panel that holds the control. It does
// not arrange the bar again or notify the control.
bool TTeCustomStatusBar::ReleaseControl(TComponent* Control) {
  for (int32_t i = 0; i < panels_->Count(); ++i)
    if (TTeStatusPanel* p = panels_->GetItem(i); static_cast<TComponent*>(p->control_) == Control) {
      p->control_ = nullptr;
      return true;
    }
  return false;
}

// Layout waits until loading has finished; BringToFront then puts the bar above its siblings.
void TTeCustomStatusBar::Loaded() {
  TTeCustomControl::Loaded();
  ArrangePanels();
  BringToFront();
}

// The panel widths depend on the content width, so every resize arranges them again.
void TTeCustomStatusBar::Resize() {
  TTeCustomControl::Resize();
  ArrangePanels();
  Invalidate();
}

// Embedded controls follow their panels instead of being aligned.
void TTeCustomStatusBar::AlignControls(TControl*, TRect&) {
  // Skipped while the bar is being destroyed.
  if (!destroying_ && !ComponentState().Contains(csDestroying)) ArrangePanels();
}

// ============================================================================ layout and hit test

void TTeCustomStatusBar::ArrangePanels() {
  // arranging_ blocks re-entry, for example when an embedded control's SetBounds below makes the
  // bar realign. panels_ is null only after the destructor has reset it.
  if (arranging_ || !panels_) return;
  arranging_ = true;
  TRect content;
  GetContentRect(content);
  const int32_t a = RectWidth(content);
  const int32_t count = panels_->Count();
  std::vector<TTeStatusPanel*> list;
  // 64-bit so that summing many widths near INT32_MAX cannot overflow.
  int64_t s = 0;
  for (int32_t i = 0; i < count; ++i) {
    TTeStatusPanel* p = panels_->GetItem(i);
    // A view priority of 0 always hides the panel. The others start from Width, and s sums their
    // widths after the MaxWidth cap.
    if (p->viewPriority_ == 0) {
      p->visible_ = false;
      continue;
    }
    p->currentWidth_ = p->width_;
    p->visible_ = true;
    list.push_back(p);
    s += p->EffectiveWidth();
  }
  // Highest view priority first; the last gives way while the panels do not fit.
  std::stable_sort(list.begin(), list.end(),
                   [](TTeStatusPanel* x, TTeStatusPanel* y) { return x->viewPriority_ > y->viewPriority_; });
  // Example: content 200, with A 100 wide at priority 100, B 80 at 50 and C 60 at 20. s is 240, so
  // C is hidden and s becomes 180. At least one panel, and every priority-100 panel, stays listed.
  while (s > a && list.size() >= 2 && list.back()->viewPriority_ != 100) {
    list.back()->visible_ = false;
    s -= list.back()->EffectiveWidth();
    list.pop_back();
  }
  int64_t f = a - s;
  if (f > 0) {
    // Only panels with a stretch priority above 0 share the spare room. They are sorted ascending,
    // so the highest is at the back.
    std::erase_if(list, [](TTeStatusPanel* p) { return p->stretchPriority_ == 0; });
    std::stable_sort(list.begin(), list.end(),
                     [](TTeStatusPanel* x, TTeStatusPanel* y) { return x->stretchPriority_ < y->stretchPriority_; });
    // The highest takes the room; what its MaxWidth cuts off goes on to the next.
    while (!list.empty() && f > 0) {
      TTeStatusPanel* p = list.back();
      // Example: spare 20 goes to B (width 80, MaxWidth 90), so its current width becomes 100 and
      // its effective width 90. The 10 left over goes on to the next panel.
      p->currentWidth_ = int32_t(std::min<int64_t>(int64_t(p->currentWidth_) + f, INT32_MAX));
      f = p->currentWidth_ - p->EffectiveWidth();
      list.pop_back();
    }
  }
  // Hidden panels take no room, so a panel after one keeps its place.
  int32_t x = 0;
  // Panels are placed in index order; x advances only over visible panels.
  for (int32_t i = 0; i < count; ++i) {
    TTeStatusPanel* p = panels_->GetItem(i);
    // A panel that starts at or past the right edge is hidden even if the priority pass kept it. A
    // panel that only crosses the edge stays visible.
    if (x >= a) p->visible_ = false;
    p->left_ = content.Left + x;
    p->right_ = p->visible_ ? p->left_ + p->EffectiveWidth() : p->left_;
    if (p->visible_) x = int32_t(std::min<int64_t>(int64_t(x) + p->EffectiveWidth(), INT32_MAX));
    // A visible stretching panel that is the last one, or that reaches the edge, has its right
    // edge pinned to the content's right edge.
    if (p->visible_ && p->stretchPriority_ > 0 && (i == count - 1 || x >= a)) p->right_ = content.Right;
    if (p->control_) {
      TRect area;
      GetPanelArea(p, area);
      p->control_->SetBounds(area.Left, area.Top, RectWidth(area), RectHeight(area));
      // An embedded control is shown or hidden together with its panel.
      p->control_->SetVisible(p->visible_);
    }
  }
  arranging_ = false;
}

TTeStatusPanel* TTeCustomStatusBar::GetPanelAt(TPoint P) {
  TRect content;
  GetContentRect(content);
  // Points above, below or left of the content give null at once.
  if (P.Y < content.Top || P.Y >= content.Bottom || P.X < content.Left) return nullptr;
  for (int32_t i = 0; i < panels_->Count(); ++i) {
    TTeStatusPanel* p = panels_->GetItem(i);
    // Hidden panels are skipped; their zero width would never match anyway.
    if (p->visible_ && P.X >= p->left_ && P.X < p->right_) return p;
  }
  return nullptr;
}

// Uses the first and last panels by index, hidden or not, clamped to the content. With no panels
// the rectangle has zero width.
void TTeCustomStatusBar::GetPanelsRect(TRect& R) {
  TRect content;
  GetContentRect(content);
  R = content;
  if (panels_->Count() == 0) {
    R.Right = R.Left;
  } else {
    R.Left = panels_->GetItem(0)->left_;
    R.Right = panels_->GetItem(panels_->Count() - 1)->right_;
  }
  R.Left = std::max(R.Left, content.Left);
  R.Right = std::min(R.Right, content.Right);
  if (R.Right < R.Left) R.Right = R.Left;
}

void TTeCustomStatusBar::GetPanelRect(int32_t Index, TRect& Rect) {
  // A bad index gives an empty rectangle. A hidden panel gives zero width, which PaintPanelIndex
  // treats as nothing to paint.
  Rect = TRect{};
  if (Index < 0 || Index >= panels_->Count()) return;
  TRect content;
  GetContentRect(content);
  const TTeStatusPanel* p = panels_->GetItem(Index);
  Rect = TRect{p->left_, content.Top, p->right_, content.Bottom};
}

// ============================================================================ geometry

bool TTeCustomStatusBar::HasImage(TTeStatusPanel* Panel) const {
  // Unlike GetImageSize, this also needs ShowImage to be set.
  return Panel->showImage_ && images_ && Panel->imageIndex_ >= 0 && Panel->imageIndex_ < images_->Count();
}

void TTeCustomStatusBar::GetPanelArea(TTeStatusPanel* Panel, TRect& Rect) {
  GetPanelRect(Panel->GetIndex(), Rect);
  // Example: a panel at 10..110 by 2..20 gives an area of 11..107 by 3..19.
  if (Panel->framed_) Rect = TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right - 3, Rect.Bottom - 1};
}

void TTeCustomStatusBar::GetImageSize(TTeStatusPanel* Panel, TPoint& Size) {
  Size = {0, 0};
  if (images_ && Panel->imageIndex_ >= 0 && Panel->imageIndex_ < images_->Count())
    Size = {images_->GetWidth(), images_->GetHeight()};
}

// Without AutoSize the width is cut to the room left in the panel. Example: effective width 100,
// image 16, spacing 4 and margin 2 give 100-16-4-4 = 76.
void TTeCustomStatusBar::GetTextSize(TTeStatusPanel* Panel, TPoint& Size) {
  Size = {0, 0};
  TCanvas* canvas = Canvas();
  canvas->SetFont(GetFont());
  Size.X = canvas->TextWidth(WideToAnsi(Panel->text_));
  if (!GetAutoSize()) {
    TPoint image;
    GetImageSize(Panel, image);
    const int32_t room = HasImage(Panel) ? Panel->EffectiveWidth() - image.X - Panel->spacing_ - 2 * Panel->margin_
                                         : Panel->EffectiveWidth() - 2 * Panel->margin_;
    Size.X = std::max(0, std::min(Size.X, room));
  }
  // The height comes from a fixed sample string and is 0 when there is no text.
  if (!Panel->text_.empty()) Size.Y = canvas->TextHeight("Pq");
}

namespace {
// The left edges of text and image, and the text's right edge, in a panel area W wide.
struct TPanelColumns {
  int32_t TextLeft, TextRight, ImageLeft;
};

// Positions are relative to the area's left edge. free is half the width left over after the
// image, the spacing and the text; it truncates and goes negative when the content is wider than
// W.
TPanelColumns PanelColumns(const TTeStatusPanel* P, int32_t W, int32_t IW, int32_t TW, bool Image) {
  const int32_t margin = P->GetMargin(), spacing = P->GetSpacing();
  const bool centred = P->GetAlignment() == taCenter;
  const int32_t free = (W - IW - spacing - TW) / 2;
  TPanelColumns c{};
  if (P->GetLayout() == sglGlyphLeft) {
    if (!centred) {
      c.TextLeft = Image ? margin + IW + spacing : margin;
      c.TextRight = W - margin;
      c.ImageLeft = margin;
    } else {
      // Example: W 100, image 16, spacing 4 and text 40 give free 20. The image goes at 20, the
      // text at 40, and the text's right edge at 90.
      c.TextLeft = Image ? IW + spacing + free : (W - TW) / 2;
      c.TextRight = c.TextLeft + TW + 10;
      c.ImageLeft = free;
    }
  } else if (!centred) {
    c.TextLeft = margin;
    // Example: W 100, margin 2, image 16 and spacing 4 put the text at 2..78 and the image at 82.
    c.TextRight = Image ? W - margin - IW - spacing : W - margin;
    c.ImageLeft = W - margin - IW;
  } else {
    c.TextLeft = Image ? free : (W - TW) / 2;
    c.TextRight = c.TextLeft + TW;
    c.ImageLeft = W - free - IW;
  }
  return c;
}
}  // namespace

void TTeCustomStatusBar::GetTextRect(TTeStatusPanel* Panel, TRect& Rect) {
  TRect area;
  GetPanelArea(Panel, area);
  TPoint image, text;
  GetImageSize(Panel, image);
  GetTextSize(Panel, text);
  const TPanelColumns c = PanelColumns(Panel, RectWidth(area), image.X, text.X, HasImage(Panel));
  // Centred vertically: an area 16 high with text 13 high gives a top of 1.
  const int32_t top = (RectHeight(area) - text.Y) / 2;
  Rect = TRect{c.TextLeft, top, c.TextRight, top + text.Y};
}

void TTeCustomStatusBar::GetImageRect(TTeStatusPanel* Panel, TRect& Rect) {
  TRect area;
  GetPanelArea(Panel, area);
  TPoint image, text;
  GetImageSize(Panel, image);
  GetTextSize(Panel, text);
  const TPanelColumns c = PanelColumns(Panel, RectWidth(area), image.X, text.X, HasImage(Panel));
  const int32_t top = (RectHeight(area) - image.Y) / 2;
  Rect = TRect{c.ImageLeft, top, c.ImageLeft + image.X, top + image.Y};
}

// ============================================================================ painting

void TTeCustomStatusBar::PaintContent() {
  // While painting_ is set, PaintPanelIndex draws instead of invalidating. The catch resets it
  // before rethrowing. The grip is painted last so that it lies over the last panel.
  painting_ = true;
  try {
    PaintBackground();
    for (int32_t i = 0; i < panels_->Count(); ++i) PaintPanelIndex(i);
    if (IsSizeGripVisible()) PaintSizeGrip();
  } catch (...) {
    painting_ = false;
    throw;
  }
  painting_ = false;
}

void TTeCustomStatusBar::PaintBorder() {
  // The classic border is drawn only when visual styles are off.
  if (!VisualStylesActive()) TTeCustomControl::PaintBorder();
}

void TTeCustomStatusBar::PaintBackground() {
  TCanvas* canvas = Canvas();
  const int saved = SaveCanvasDC(canvas);
  if (panels_->Count() > 0) {
    TRect span;
    GetPanelsRect(span);
    // Each panel paints its own background, so the span of the panels is kept out of the bar's
    // background. The saved DC removes this exclusion again before the panels paint.
    ExcludeClipRect(canvas->GetHandle(), span.Left, span.Top, span.Right, span.Bottom);
  }
  if (VisualStylesActive())
    DrawVisualStylePart(this, canvas, u"Status", 0, 0, TRect{0, 0, Width(), Height()});
  else
    TTeCustomControl::PaintContent();
  RestoreCanvasDC(canvas, saved);
}

void TTeCustomStatusBar::PaintPanelIndex(int32_t Index) {
  if (Index < 0 || Index >= panels_->Count()) return;
  TRect r;
  GetPanelRect(Index, r);
  if (RectIsEmpty(r)) return;
  // Outside the bar's own painting the panel is asked for; the pipeline paints it.
  if (!painting_) {
    if (HandleAllocated()) InvalidateRect(Handle(), &r, FALSE);
    return;
  }
  TTeStatusPanel* panel = panels_->GetItem(Index);
  TCanvas* canvas = Canvas();
  const int saved = SaveCanvasDC(canvas);
  IntersectClipRect(canvas->GetHandle(), r.Left, r.Top, r.Right, r.Bottom);
  // A visible embedded control is cut out of the clip, so the panel does not paint over it.
  if (TControl* c = panel->control_; c && c->GetVisible())
    ExcludeClipRect(canvas->GetHandle(), c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
  try {
    PaintPanel(panel, r, Index == panels_->Count() - 1);
  } catch (...) {
    // The DC is restored on failure too, so the clipping does not leak into later painting.
    RestoreCanvasDC(canvas, saved);
    throw;
  }
  RestoreCanvasDC(canvas, saved);
}

void TTeCustomStatusBar::PaintPanel(TTeStatusPanel* Panel, const TRect& Rect, bool IsLast) {
  TCanvas* canvas = Canvas();
  if (VisualStylesActive()) {
    // The whole-bar part is drawn first and limited to this panel by the caller's clip. The panel
    // part is then chosen by IsLast.
    DrawVisualStylePart(this, canvas, u"Status", 0, 0, TRect{0, 0, Width(), Height()});
    DrawVisualStylePart(this, canvas, u"Status", IsLast ? 2 : 1, 0, Rect);
  } else {
    FillRectColor(canvas, Rect, GetColor());
    if (Panel->framed_) DrawFrame3D(canvas, Rect, clBtnShadow, clBtnHighlight);
  }
  // Owner-drawn panels get their background and frame here, and the rest comes from OnDrawPanel
  // with the full panel rectangle; the text and image are skipped.
  if (Panel->style_ == psOwnerDraw) {
    DrawPanel(Panel, Rect);
    return;
  }
  TRect area;
  GetPanelArea(Panel, area);
  PaintText(Panel, area);
  // The text is painted before the image.
  if (Panel->showImage_) PaintImage(Panel, area);
}

void TTeCustomStatusBar::PaintText(TTeStatusPanel* Panel, const TRect& Rect) {
  if (Panel->text_.empty()) return;
  TRect r;
  GetTextRect(Panel, r);
  // GetTextRect is relative to the area, so the area's origin is added before clipping against it.
  r = TRect{r.Left + Rect.Left, r.Top + Rect.Top, r.Right + Rect.Left, r.Bottom + Rect.Top};
  TRect clipped;
  if (!IntersectRect(&clipped, &r, &Rect)) return;
  TCanvas* canvas = Canvas();
  canvas->SetFont(GetFont());
  canvas->GetBrush()->SetStyle(bsClear);
  // ShortenText is given the clipped width less 4.
  const WideString text = ShortenText(canvas->GetHandle(), Panel->text_, RectWidth(clipped) - 4);
  const UINT align = Panel->alignment_ == taRightJustify ? DT_RIGHT : Panel->alignment_ == taCenter ? DT_CENTER : DT_LEFT;
  DrawWideText(canvas, text, clipped, UINT(DrawTextBiDiModeFlags(int32_t(align))));
}

void TTeCustomStatusBar::PaintImage(TTeStatusPanel* Panel, const TRect& Rect) {
  if (!HasImage(Panel)) return;
  TRect r;
  GetImageRect(Panel, r);
  // The image rectangle is also relative to the area and is offset the same way.
  images_->Draw(Canvas(), Rect.Left + r.Left, Rect.Top + r.Top, Panel->imageIndex_, true);
}

void TTeCustomStatusBar::DrawPanel(TTeStatusPanel* Panel, const TRect& Rect) { OnDrawPanel(this, Panel, Rect); }

// ============================================================================ size grip

bool TTeCustomStatusBar::IsSizeGripVisible() {
  // The grip shows only in a form in the normal state, when both handles exist, and when the bar's
  // bottom-right corner meets the form's client bottom-right corner on screen.
  if (!sizeGrip_) return false;
  TCustomForm* form = GetParentForm(this);
  if (!form || form->GetWindowState() != wsNormal || !HandleAllocated() || !form->HandleAllocated()) return false;
  if (ClientToScreen(TPoint{Width(), Height()}) !=
      form->ClientToScreen(TPoint{form->GetClientWidth(), form->GetClientHeight()}))
    return false;
  if (TTeCustomForm* skin = FindFormHook(this))
    return skin->GetDragging()->Sizeable && skin->GetWindowState() == kwsNormal;
  return true;
}

void TTeCustomStatusBar::GetSizeGripRect(TRect& Rect) {
  GetContentRect(Rect);
  // When the last panel is framed, the rectangle shrinks by 1 on each side before the square is
  // cut from its bottom-right corner.
  if (panels_->Count() > 0 && panels_->GetItem(panels_->Count() - 1)->framed_) GrowRect(Rect, -1, Rect);
  Rect.Left = Rect.Right - GetSystemMetrics(SM_CXVSCROLL);
  Rect.Top = Rect.Bottom - GetSystemMetrics(SM_CYVSCROLL);
}

void TTeCustomStatusBar::PaintSizeGrip() {
  TRect r;
  GetSizeGripRect(r);
  TCanvas* canvas = Canvas();
  if (VisualStylesActive()) {
    DrawVisualStylePart(this, canvas, u"Status", 3, 0, r);
    return;
  }
  canvas->GetBrush()->SetStyle(bsClear);
  RECT rc = r;
  DrawFrameControl(canvas->GetHandle(), &rc, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

namespace {
// Searches depth first in control order and returns the first bar whose grip is visible.
TTeCustomStatusBar* FirstBarWithGrip(TWinControl* Parent) {
  for (int32_t i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (auto* bar = dynamic_cast<TTeCustomStatusBar*>(c); bar && bar->IsSizeGripVisible()) return bar;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TTeCustomStatusBar* bar = FirstBarWithGrip(w)) return bar;
  }
  return nullptr;
}

// Gives the grip relative to the form's window rectangle. Example: a grip at screen (790,580) in a
// window at (100,50) gives (690,530). Grip is left unchanged when it returns false.
bool FormSizeGrip(TCustomForm* Form, TRect& Grip) {
  if (!Form || !Form->HandleAllocated()) return false;
  TTeCustomStatusBar* bar = FirstBarWithGrip(Form);
  if (!bar) return false;
  TRect r;
  bar->GetSizeGripRect(r);
  RECT window{};
  GetWindowRect(Form->Handle(), &window);
  const TPoint at = bar->ClientToScreen(TPoint{r.Left, r.Top});
  Grip = TRect{at.X - window.Left, at.Y - window.Top, at.X - window.Left + RectWidth(r), at.Y - window.Top + RectHeight(r)};
  return true;
}
}  // namespace

// ============================================================================ mouse

void TTeCustomStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled()) return;
  // Set on every enabled left press, and set to null when the press misses all panels.
  pressed_ = GetPanelAt(TPoint{X, Y});
  TRect grip;
  GetSizeGripRect(grip);
  if (!IsSizeGripVisible() || !grip.Contains(TPoint{X, Y})) return;
  TTeCustomForm* skin = FindFormHook(this);
  TWinControl* skinned = skin ? skin->GetControl() : nullptr;
  if (!skinned || !skinned->HandleAllocated()) return;
  // The skin answers bottom-right over the grip and sizes the window from there.
  const TPoint at = ClientToScreen(TPoint{X, Y});
  // The screen point is packed with X in the low word and Y in the high word, each cut to 16 bits.
  SendMessageA(skinned->Handle(), WM_NCLBUTTONDOWN, 0, LPARAM(uint32_t(uint16_t(at.Y)) << 16 | uint16_t(at.X)));
}

void TTeCustomStatusBar::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseMove(Shift, X, Y);
  if (!IsSizeGripVisible()) {
    // The grip went (the window was maximised): its cursor goes with it.
    if (GetCursor() == crSizeNWSE) SetCursor(crDefault);
    return;
  }
  TRect grip;
  GetSizeGripRect(grip);
  // Shows the diagonal sizing cursor only over the grip.
  SetCursor(grip.Contains(TPoint{X, Y}) ? crSizeNWSE : crDefault);
}

void TTeCustomStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseUp(Button, Shift, X, Y);
  // A click fires only when the release lands on the same panel as the press.
  if (pressed_ && GetPanelAt(TPoint{X, Y}) == pressed_) PanelClick(pressed_);
}

void TTeCustomStatusBar::DblClick() {
  TTeCustomControl::DblClick();
  TPoint p{};
  GetCursorPos(&p);
  // DblClick carries no position, so the current cursor position is converted into client
  // coordinates.
  if (TTeStatusPanel* panel = GetPanelAt(ScreenToClient(p))) PanelDblClick(panel);
}

void TTeCustomStatusBar::PanelClick(TTeStatusPanel* Panel) { OnPanelClick(this, Panel); }
void TTeCustomStatusBar::PanelDblClick(TTeStatusPanel* Panel) { OnPanelDblClick(this, Panel); }

// ============================================================================ messages and embedded controls

void TTeCustomStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  TTeCustomControl::Notification(AComponent, Operation);
  // panels_ is checked because notifications can still arrive after the destructor has reset it.
  if (Operation != opRemove || !panels_) return;
  // Compared as a component: a control being freed is no longer a control here.
  ReleaseControl(AComponent);
  if (AComponent == images_) images_ = nullptr;
}

void TTeCustomStatusBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
    case CM_SYSCOLORCHANGE:
      TTeCustomControl::Dispatch(Message);
      Invalidate();
      return;
    case CM_CONTROLCHANGE: {
      TTeCustomControl::Dispatch(Message);
      auto* c = reinterpret_cast<TControl*>(Message.LParam);
      if (!c || destroying_ || ComponentState().Contains(csDestroying)) return;
      if (Message.WParam != 0) {
        // An inserted child gets a new panel of its own, except while the bar is loading.
        if (!ComponentState().Contains(csLoading)) panels_->Add()->SetControl(c);
        return;
      }
      for (int32_t i = 0; i < panels_->Count(); ++i)
        if (TTeStatusPanel* p = panels_->GetItem(i); p->control_ == c) {
          // control_ is cleared first, so the panel's destructor does not bring the departing
          // control back to front. Deleting the panel takes it out of the collection, and Notify
          // then clears pressed_.
          p->control_ = nullptr;
          delete p;
          break;
        }
      return;
    }
    default:
      break;
  }
  TTeCustomControl::Dispatch(Message);
}

// The themed single-line edit: its wide text, caret and selection, keyboard and mouse commands,
// clipboard exchange and undo stack.  It makes no system edit control; it is a themed control
// that paints its own band of text.  The combo box, the edit with a button and the spin edit
// stand on it.
//
// Positions are character positions (UTF-16 units): 0 before the first character, the text's
// length after the last.  Every stored position and length stays within the text, whatever a
// caller passes and whatever the text becomes.
//
// Thread contract: UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/runtime/Lists.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StdEdit.h"
#include "themed_controls/te_controls.h"

class TTeCustomEdit;
class TTeCustomPopupMenu;
class TTeCustomItem;

enum TPasswordKind : uint8_t { pkNone, pkChar, pkRect, pkRoundRect, pkCircle, pkTriangle };
template <>
const EnumNames& EnumNamesOf<TPasswordKind>();

// ============================================================================ undo stack

// One undone step: a deletion keeps the deleted characters, an insertion their count.  Position
// is 1-based: the first affected character.
struct TEditAction {
  static constexpr uint8_t kDeletion = 0, kInsertion = 1;
  uint8_t Kind = kDeletion;
  // Undone together with the record beneath it (typing over a selection).
  uint8_t Chained = 0;
  int32_t Position = 0;
  WideString Text;
  int32_t Count = 0;
};

// A list of pointers with one end to push and take from; the kind of list decides the end.
class TOrderedList : public TObject {
 public:
  TOrderedList();
  ~TOrderedList() override;
  bool AtLeast(int32_t N) const { return list_->Count() >= N; }
  int32_t Count() const { return list_->Count(); }
  void Push(void* AItem) { PushItem(AItem); }
  // nullptr when empty.
  void* Pop() { return PopItem(); }
  void* Peek() { return PeekItem(); }

 protected:
  virtual void PushItem(void* AItem) = 0;
  virtual void* PopItem();
  virtual void* PeekItem();
  TList* List() const { return list_.get(); }

 private:
  std::unique_ptr<TList> list_;
};

class TStack : public TOrderedList {
 protected:
  void PushItem(void* AItem) override;
};

// The edit's undo records, owned; adjacent typing and deleting merge into one record.
class TEditActionStack : public TStack {
 public:
  explicit TEditActionStack(TTeCustomEdit* AEdit) : edit_(AEdit) {}
  ~TEditActionStack() override;
  void RecordDeletion(int32_t Position, const WideString& Text);
  void RecordInsertion(int32_t Position, int32_t Count, bool Chained);
  // Replays records until one not chained to the next has been replayed; false when empty.
  bool Undo();
  void Clear();
  TEditAction* Top() { return static_cast<TEditAction*>(Peek()); }

 private:
  TTeCustomEdit* edit_;
};

// ============================================================================ TTeCustomEdit

class TTeCustomEdit : public TTeCustomControl {
  PL_CLASS(TTeCustomEdit)
 public:
  explicit TTeCustomEdit(TComponent* AOwner);
  ~TTeCustomEdit() override;

  // ---- slots (theme adapters override some of these) ------------------------------------------
  // The one-line band the text is drawn in: the content rectangle, as high as "Pq".
  virtual void GetTextRect(TRect& R);
  virtual int32_t GetPasswordCharWidth();
  // Asked before any change of the text (SetWideText and every editing command).
  virtual bool CanSetText(const WideString& NewText);
  virtual void ShowEditCaret();
  virtual void HideEditCaret();
  // Painting: the band's background first (theme adapters paint theirs), then the selection's
  // highlight, the text and the selected text over it.
  virtual void GetSelectionRect(TRect& R);
  virtual void PaintText();
  virtual void PaintTextArea(const TRect& R, TCanvas* ACanvas);
  virtual void PaintSelectedText();
  // One password symbol of PasswordKind in its cell R (clipped to it), in the highlight text
  // colour when Selected.
  virtual void DrawPasswordSymbol(const TRect& R, bool Selected);
  void PaintContent() override;
  // Context-menu factories: a themed popup menu owned by AOwner, and one item of it.
  virtual TTeCustomPopupMenu* CreatePopupMenu(TComponent* AOwner);
  virtual TTeCustomItem* CreateMenuItem(TTeCustomPopupMenu* AMenu);
  // Builds the context menu when there is none yet, then enables its commands for the edit's
  // state.
  virtual void UpdateContextMenu();
  // nullptr until the context menu is first needed (or when its factory made none).
  TTeCustomPopupMenu* ContextMenu() const { return contextMenu_; }

  // ---- text and selection ------------------------------------------------------------------------
  // The Text property.  (The framework's GetText and SetText keep the window text, whose changes
  // are copied in; the application reads the edit's text here.)
  const WideString& GetWideText() const { return text_; }
  // Text from outside the edit's own commands: the undo stack no longer fits it and is emptied.
  void SetWideText(const WideString& Value);
  void Clear() { SetWideText(WideString()); }
  int32_t GetCaretPos() const { return caret_; }
  int32_t GetFirstVisible() const { return firstVisible_; }
  int32_t GetSelStart() const;
  // The selected characters from the first visible one on.
  WideString GetVisibleSelText() const;
  int32_t GetSelLength() const { return selDelta_ < 0 ? -selDelta_ : selDelta_; }
  WideString GetSelText() const;
  void SetSelStart(int32_t Pos);
  void SetSelLength(int32_t Len);
  void SelectAll();
  void SelectWord();
  void MoveCaret(int32_t Pos);
  void ScrollToCaret();
  int32_t CharPosToX(int32_t Pos);
  int32_t XToCharPos(int32_t X);
  int32_t NextWordPos(int32_t Pos) const;
  int32_t PrevWordPos(int32_t Pos) const;

  // ---- editing -------------------------------------------------------------------------------------
  void InsertText(const WideString& S);
  void TypeChar(char16_t Ch);
  void ClearSelection();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  // Refused (false) while ReadOnly.
  bool Undo();
  bool CanUndo() const { return undoStack_->AtLeast(1); }
  void InsertTextAt(int32_t Pos0, const WideString& S, bool Select);
  void DeleteTextAt(int32_t Pos1, int32_t Count, bool Select);
  TEditActionStack* UndoStack() const { return undoStack_.get(); }

  // ---- published -------------------------------------------------------------------------------
  bool GetAutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool Value) { autoSelect_ = Value; }
  TEditCharCase GetCharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase Value);
  bool GetHideSelection() const { return hideSelection_; }
  void SetHideSelection(bool Value);
  int32_t GetMaxLength() const { return maxLength_; }
  // Existing text is not cut.
  void SetMaxLength(int32_t Value) { maxLength_ = Value; }
  bool GetReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value) { readOnly_ = Value; }
  TPasswordKind GetPasswordKind() const { return passwordKind_; }
  void SetPasswordKind(TPasswordKind Value);
  char16_t GetPasswordWideChar() const { return passwordWideChar_; }
  // A non-zero character also sets PasswordKind to pkChar.
  void SetPasswordWideChar(char16_t Value);
  TAlignment GetTextAlignment() const { return textAlignment_; }
  void SetTextAlignment(TAlignment Value);
  TTePopupMenuOptions* GetContextMenuOptions() const { return contextMenuOptions_.get(); }
  void SetContextMenuOptions(TTePopupMenuOptions* Value) { contextMenuOptions_->Assign(Value); }
  // crDefault stores crIBeam.
  void SetCursor(TCursor Value);
  TNotifyEvent OnChange;

  bool MouseSelecting() const { return mouseSelecting_; }
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 protected:
  virtual void Change();
  bool CanAutoSize(int32_t& NewWidth, int32_t& NewHeight) override;
  void BorderChanged() override;
  void FocusEnter() override;
  void FocusExit() override;
  void CreateEditCaret();
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  bool DoKeyPress(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // The text as the edit's own commands change it: the undo stack is kept.
  void ApplyText(WideString Value);
  // Width of characters First..Last (1-based, inclusive) in PaintFont; 0 for an empty range.
  int32_t RangeWidth(int32_t First, int32_t Last);
  // A canvas in PaintFont for measuring outside painting.
  TCanvas* MeasureCanvas();
  // The height of a line of text in PaintFont ("Pq" measured).
  int32_t PqHeight();

 private:
  // Context menu: built once, each command's item found by its click handler.
  void BuildContextMenu();
  void EnableMenuCommand(const TNotifyEvent& Command, bool Enabled);
  void ContextMenuMessage(TMessage& Message);
  void MenuUndo(TObject*) { Undo(); }
  void MenuCut(TObject*) { CutToClipboard(); }
  void MenuCopy(TObject*) { CopyToClipboard(); }
  void MenuPaste(TObject*) { PasteFromClipboard(); }
  void MenuDelete(TObject*) { ClearSelection(); }
  void MenuSelectAll(TObject*) { SelectAll(); }
  // Input method: places the composition window, and types a composed result.
  void StartComposition();
  bool TakeComposition(TMessage& Message);

  bool PasswordShown() const { return passwordKind_ != pkNone; }
  int32_t Clamp(int32_t Pos) const;
  // Keeps caret, selection and first visible character within the text.
  void ClampState();
  // The Shift rule: the caret moved from Old; the far end of the selection stays where it was.
  void ExtendSelection(int32_t Old);
  int32_t CharWidth(char16_t C);
  int32_t FullWidth();
  int32_t AlignOffset();
  void SetCaretPlace();

  WideString text_;
  int32_t caret_ = 0;
  int32_t selEdge_ = 0, selDelta_ = 0;
  int32_t firstVisible_ = 1;
  bool mouseSelecting_ = false;
  bool autoSelect_ = true;
  TEditCharCase charCase_ = ecNormal;
  bool hideSelection_ = true;
  int32_t maxLength_ = 0;
  bool readOnly_ = false;
  char16_t passwordWideChar_ = 0;
  TPasswordKind passwordKind_ = pkNone;
  TAlignment textAlignment_ = taLeftJustify;
  bool caretMade_ = false;
  // The character of the WM_CHAR being handled: the framework's key press carries only its
  // single-byte form.
  char16_t typedChar_ = 0;
  std::unique_ptr<TEditActionStack> undoStack_;
  std::unique_ptr<TTePopupMenuOptions> contextMenuOptions_;
  TTeCustomPopupMenu* contextMenu_ = nullptr;
  std::unique_ptr<TBitmap> measure_;
  // Widths kept between calls.
  struct TWidths;
  std::unique_ptr<TWidths> widths_;
};

// ============================================================================ edit with a button

// In a namespace of its own: the report's band placement has values of the same names, and the
// program's result browser holds both.
namespace te_button_align {
enum TTeButtonAlign : uint8_t { baLeft, baRight };
}
using te_button_align::TTeButtonAlign;
template <>
const EnumNames& EnumNamesOf<TTeButtonAlign>();

// The edit with a child control (the button) docked inside its border on one side; the text band
// is narrowed by the button's width.  Derived classes that make another kind of button call
// RecreateButton in their constructor (a base constructor cannot reach their factory).
class TTeCustomInplaceControlEdit : public TTeCustomEdit {
  PL_CLASS(TTeCustomInplaceControlEdit)
 public:
  explicit TTeCustomInplaceControlEdit(TComponent* AOwner);
  ~TTeCustomInplaceControlEdit() override;

  // ---- slots, in this order ------------------------------------------------------------------
  virtual TTeCustomControl* CreateButton();
  virtual int32_t GetButtonHeight();
  virtual int32_t GetButtonWidth();
  virtual void SetButtonWidth(int32_t Value);
  virtual bool IsButtonWidthStored();
  // Covers the content rectangle's side and the border ring beside it, ButtonWidth wide.
  virtual void UpdateButtonBounds();

  TTeCustomControl* Button() const { return button_; }
  TTeButtonAlign GetButtonAlign() const { return buttonAlign_; }
  void SetButtonAlign(TTeButtonAlign Value);
  bool GetButtonBlend() const;
  void SetButtonBlend(bool Value);
  int32_t GetButtonBlendValue() const;
  void SetButtonBlendValue(int32_t Value);
  AnsiString GetButtonCaption() const;
  void SetButtonCaption(const AnsiString& Value);
  AnsiString GetButtonHint() const;
  void SetButtonHint(const AnsiString& Value);
  bool GetButtonTransparent() const;
  void SetButtonTransparent(bool Value);
  // Stored when it differs from what the button had when it was made (a spin button starts
  // transparent, a plain button does not).
  bool IsButtonTransparentStored() const;
  bool GetButtonShowHint() const;
  void SetButtonShowHint(bool Value);
  TNotifyEvent OnButtonClick;

  void GetTextRect(TRect& R) override;
  void PaintTextArea(const TRect& R, TCanvas* ACanvas) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  // The button is the edit's own part, never stored as a child.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

 protected:
  virtual void ButtonClick(TObject* Sender);
  void RecreateButton();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DefineProperties(TFiler* Filer) override;

 private:
  void ReadButtonData(TReader* Reader);
  void WriteButtonData(TWriter* Writer);

  TTeCustomControl* button_ = nullptr;
  TTeButtonAlign buttonAlign_ = TTeButtonAlign::baRight;
  bool buttonTransparentDefault_ = false;
};

// ============================================================================ spin edit

enum TTeSpinValueType : uint8_t { vtInteger, vtFloat, vtHex };
template <>
const EnumNames& EnumNamesOf<TTeSpinValueType>();

// A numeric edit whose button is a spin button: integer, fixed-decimal or hexadecimal text,
// stepped by the arrows, the arrow keys and Page Up/Down, kept within MinValue..MaxValue (equal
// bounds: no range), with typed characters filtered and OnChanging asked after each change.
// The value lives in the text; the spin button's position follows it and is never written back
// except through a step.
class TTeCustomSpinEdit : public TTeCustomInplaceControlEdit {
  PL_CLASS(TTeCustomSpinEdit)
 public:
  explicit TTeCustomSpinEdit(TComponent* AOwner);
  ~TTeCustomSpinEdit() override;

  // ---- slots, in this order ------------------------------------------------------------------
  virtual void ButtonChanging(TObject* Sender, bool& AllowChange);
  virtual bool IsValidChar(char Key);
  TTeCustomControl* CreateButton() override;

  TTeCustomSpinButton* SpinButton() const;
  // The text read as a number (0 while loading); a text that does not convert reads as MinValue.
  long double GetValue();
  void SetValue(long double X);
  long double CheckValue(long double X) const;
  // The text SetValue writes for X.
  WideString FormatValue(long double X) const;
  void SetTextFromValue(long double X);
  // Steps up when ButtonPressed is the spin button's up button, else down.
  void Step(TObject* ButtonPressed, long double Delta);

  TTeSpinValueType GetValueType() const { return valueType_; }
  void SetValueType(TTeSpinValueType Value);
  uint8_t GetDecimal() const { return decimal_; }
  void SetDecimal(uint8_t Value);
  long double GetIncrement() const { return increment_; }
  void SetIncrement(long double Value);
  long double GetLargeStep() const { return largeStep_; }
  void SetLargeStep(long double Value) { largeStep_ = Value; }
  long double GetMinValue() const { return minValue_; }
  void SetMinValue(long double Value);
  long double GetMaxValue() const { return maxValue_; }
  void SetMaxValue(long double Value);
  bool GetArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(bool Value) { arrowKeys_ = Value; }
  bool GetEditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool Value) { editorEnabled_ = Value; }
  TBitmap* GetUpGlyph() const;
  void SetUpGlyph(TBitmap* Value);
  TBitmap* GetDownGlyph() const;
  void SetDownGlyph(TBitmap* Value);
  TNumGlyphs GetUpNumGlyphs() const;
  void SetUpNumGlyphs(TNumGlyphs Value);
  TNumGlyphs GetDownNumGlyphs() const;
  void SetDownNumGlyphs(TNumGlyphs Value);
  bool GetEnabledSlider() const;
  void SetEnabledSlider(bool Value);
  TTeChangingEvent OnChanging;
  TNotifyEvent OnUpClick, OnDownClick;

  void Loaded() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void ButtonClick(TObject* Sender) override;
  void Change() override;
  void CreateWnd() override;
  void FocusExit() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  // Hides the base's: a spin button made by a derived class's factory is wired to step the value
  // like the base's own.
  void RecreateButton();

 private:
  void WireButton();
  // The spin button's range and position as the value's (its own range is 32-bit and integral).
  void UpdateButtonRange();
  void SyncButtonPosition();

  TTeSpinValueType valueType_ = vtInteger;
  uint8_t decimal_ = 2;
  long double increment_ = 1, largeStep_ = 10, minValue_ = 0, maxValue_ = 0;
  bool arrowKeys_ = true, editorEnabled_ = true;
  // While set, Change does nothing (no OnChange).
  bool suppressChange_ = false;
  // Set while the spin button is moved to the value: its OnChanging is then no change.
  bool syncing_ = false;
};

// The themed group box, and the radio group: a group box that makes one themed radio button per
// line of its Items and lays them out in columns.
//
// Sections (ksthemegroupboxs.cpp): group box / radio group / its buttons / layout.
//
// Thread contract: UI thread only.
#pragma once

#include <vector>

#include "platform/runtime/Lists.h"
#include "themed_controls/te_controls.h"
#include "themes/ksthemecheckboxs.h"
#include "themes/ksthemecontrol.h"

class TTeThemeGroupButton;

class TTeThemeGroupBox : public TTeThemed<TTeCustomGroupBox> {
  PL_CLASS(TTeThemeGroupBox)
 public:
  using TTeThemed::TTeThemed;
  // The caption check box and, in a radio group, every button take the engine too.
  void SetThemeEngine(TTeThemeEngine* Value) override;
  TTeCustomCheckBox* CreateCheckBox() override;
  void PaintContent() override;
};

class TTeThemeRadioGroup : public TTeThemeGroupBox {
  PL_CLASS(TTeThemeRadioGroup)
 public:
  explicit TTeThemeRadioGroup(TComponent* AOwner);
  ~TTeThemeRadioGroup() override;

  void SetThemeEngine(TTeThemeEngine* Value) override;
  int32_t GetColumns() const { return columns_; }
  // Kept within 1..16.
  void SetColumns(int32_t Value);
  int32_t GetItemIndex() const { return itemIndex_; }
  // Kept within -1 .. the last button (as read while the group's own stored state is read).
  void SetItemIndex(int32_t Value);
  TStrings* GetItems() const { return items_; }
  void SetItems(TStrings* Value) { items_->Assign(Value); }
  bool GetItemTabStop() const { return itemTabStop_; }
  void SetItemTabStop(bool Value);
  int32_t ButtonCount() const { return int32_t(buttons_.size()); }
  TTeThemeGroupButton* Buttons(int32_t Index) const { return buttons_[size_t(Index)]; }

  bool CanModify() const { return true; }
  void Loaded() override;
  void ReadState(TReader* Reader) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void Dispatch(TMessage& Message) override;
  // Keys of a button pass through the group.
  void ButtonKeyPress(char& Key) { KeyPress(Key); }
  void ButtonKeyDown(WORD& Key, TShiftState Shift) { KeyDown(Key, Shift); }

 private:
  friend class TTeThemeGroupButton;
  void ItemsChanged(TObject* Sender);
  void ItemClick(TObject* Sender);
  void RefreshButtons();
  void LayoutButtons();
  void SetButtonCount(int32_t Count);

  std::vector<TTeThemeGroupButton*> buttons_;
  TStringList* items_;
  int32_t itemIndex_ = -1;
  int32_t columns_ = 1;
  bool reading_ = false;
  bool updatingButtons_ = false;
  bool itemTabStop_ = false;
};

class TTeThemeGroupButton : public TTeThemeRadioButton {
  PL_CLASS(TTeThemeGroupButton)
 public:
  TTeThemeGroupButton(TTeThemeRadioGroup* Group, bool ATabStop);
  ~TTeThemeGroupButton() override;
  void DoClick() override;

 protected:
  void KeyPress(char& Key) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

 private:
  TTeThemeRadioGroup* group_;
  bool inClick_ = false;
};

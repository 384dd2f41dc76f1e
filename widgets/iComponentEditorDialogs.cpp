/*
 * Wraps the platform's colour, font, open and save dialogs as components with published
 * properties, which each ClassInfo registers for stored definitions and property editors. Each
 * Execute builds a new platform dialog from the component's fields, runs it, and writes the choice
 * back only when the dialog returns true; the open dialog empties its file list first. The colour
 * and font dialogs refuse to run without a windowed owner, the file dialogs without an owner form.
 * The save dialog passes its name through iSaveDialogFileName, which may append the selected
 * filter's extension.
 */
#include "widgets/iComponentEditorDialogs.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Dialogs.h"
#include "widgets/iGPFunctions.h"

const TClassInfo& TiColorDialog::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TiColorDialog, TComponent>("TiColorDialog")
                                     .Prop("Color", &TiColorDialog::GetColor, &TiColorDialog::SetColor)
                                     .Type(ColorTypeInfo());
  return info;
}

const TClassInfo& TiFontDialog::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TiFontDialog, TComponent>("TiFontDialog")
                                     .Object("Font", &TiFontDialog::GetFont, &TiFontDialog::SetFont);
  return info;
}

const TClassInfo& TiOpenDialog::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TiOpenDialog, TComponent>("TiOpenDialog")
          .Prop("FileName", &TiOpenDialog::GetFileName, &TiOpenDialog::SetFileName)
          .Prop("Filter", &TiOpenDialog::GetFilter, &TiOpenDialog::SetFilter)
          .Prop("DefaultExt", &TiOpenDialog::GetDefaultExt, &TiOpenDialog::SetDefaultExt)
          .Prop("FileMustExist", &TiOpenDialog::GetFileMustExist, &TiOpenDialog::SetFileMustExist);
  return info;
}

const TClassInfo& TiSaveDialog::ClassInfo() {
  // ReturnExt is registered with a getter only, so it is read-only here; Execute is what sets it.
  static const TClassInfo info =
      TClassInfo::Of<TiSaveDialog, TComponent>("TiSaveDialog")
          .Prop("FileName", &TiSaveDialog::GetFileName, &TiSaveDialog::SetFileName)
          .Prop("Filter", &TiSaveDialog::GetFilter, &TiSaveDialog::SetFilter)
          .Prop("DefaultExt", &TiSaveDialog::GetDefaultExt, &TiSaveDialog::SetDefaultExt)
          .Prop("FilterIndex", &TiSaveDialog::GetFilterIndex, &TiSaveDialog::SetFilterIndex)
          .Prop("ReturnExt", &TiSaveDialog::GetReturnExt);
  return info;
}

namespace {

// The colour and font dialogs need a windowed owner.
bool iDlgHasWindowedOwner(TComponent* C) { return dynamic_cast<TWinControl*>(C->GetOwner()) != nullptr; }

}  // namespace

// ============================================================================ colour ==========

bool TiColorDialog::Execute() {
  if (!iDlgHasWindowedOwner(this)) return false;
  auto dialog = std::make_unique<TColorDialog>(nullptr);
  // ColorToRGB turns a system colour into its plain RGB value before the dialog sees it.
  dialog->SetColor(TColor(ColorToRGB(color_)));
  std::array<COLORREF, 16> custom;
  // All sixteen custom colour slots start as white on every run; nothing the user put there is
  // kept.
  custom.fill(0xFFFFFF);
  dialog->SetCustomColorValues(custom);
  // cdFullOpen opens the dialog with the custom colour part already expanded.
  dialog->Options.Include(cdFullOpen);
  if (!dialog->Execute()) return false;
  SetColor(dialog->GetColor());
  return true;
}

// ============================================================================ font ============

TiFontDialog::TiFontDialog(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {}

TiFontDialog::~TiFontDialog() = default;

bool TiFontDialog::Execute() {
  if (!iDlgHasWindowedOwner(this)) return false;
  auto dialog = std::make_unique<TFontDialog>(nullptr);
  dialog->SetFont(font_.get());
  dialog->Options = TFontDialogOptions{fdEffects};
  if (!dialog->Execute()) return false;
  TFont* chosen = dialog->GetFont();
  const AnsiString oldName = font_->GetName();
  font_->SetColor(chosen->GetColor());
  font_->SetName(chosen->GetName());
  font_->SetHeight(chosen->GetHeight());
  // The charset is copied only when the face name changed (compared case-insensitively), so
  // choosing the same face keeps the font's charset.
  if (!SameText(oldName, chosen->GetName())) font_->SetCharset(chosen->GetCharset());
  TFontStyles style;
  const TFontStyles c = chosen->GetStyle();
  if (c.Contains(fsBold)) style.Include(fsBold);
  for (TFontStyle s : {fsItalic, fsUnderline, fsStrikeOut})
    if (c.Contains(s)) style.Include(s);
  font_->SetStyle(style);
  return true;
}

// ============================================================================ file names ======

AnsiString iDialogJoinChoice(const AnsiString& Folder, const AnsiString& Name) {
  // A name starting with '/' is returned unchanged; otherwise it is joined with exactly one slash:
  // ("/data", "a.txt") and ("/data/", "a.txt") both give "/data/a.txt", and ("", "a.txt") gives
  // "/a.txt".
  if (!Name.empty() && Name[0] == '/') return Name;
  AnsiString dir = Folder;
  if (dir.empty() || dir.back() != '/') dir += "/";
  return dir + Name;
}

AnsiString iSaveDialogFileName(const AnsiString& FileName, TStrings* Patterns, int32_t FilterIndex,
                               AnsiString& ReturnExt) {
  // Patterns holds entries such as "*.csv" and FilterIndex is 1-based; an index outside them
  // leaves ReturnExt empty and the name unchanged.
  ReturnExt.clear();
  if (FilterIndex >= 1 && FilterIndex <= Patterns->Count())
    ReturnExt = Patterns->Strings(FilterIndex - 1).substr(1);
  if (ReturnExt.empty() || ReturnExt == ".*") return FileName;
  const AnsiString ext = ExtractFileExt(FileName);
  // With patterns "*.csv" and "*.txt" and index 1: "log" gives "log.csv", "log.CSV" stays as it
  // is, and "log.txt" matches the other pattern and becomes "log.txt.csv".
  if (!ext.empty()) {
    for (int32_t i = 0; i < Patterns->Count(); ++i)
      if (SameText(Patterns->Strings(i), "*" + ext)) {
        if (i == FilterIndex - 1) return FileName;
        break;
      }
  }
  return FileName + ReturnExt;
}

// ============================================================================ open ============

TiOpenDialog::TiOpenDialog(TComponent* AOwner)
    : TComponent(AOwner), files_(std::make_unique<TStringList>()) {}

TiOpenDialog::~TiOpenDialog() = default;

bool TiOpenDialog::Execute() {
  // Cleared first, so a refused or cancelled run leaves an empty list.
  files_->Clear();
  if (!OwnerForm(this)) return false;
  auto dialog = std::make_unique<TOpenDialog>(nullptr);
  dialog->SetFilter(filter_);
  dialog->SetFilterIndex(1);
  // At most the first 260 characters of the stored name reach the dialog.
  dialog->SetFileName(fileName_.substr(0, 260));
  dialog->SetInitialDir(".");
  dialog->SetDefaultExt(defaultExt_);
  TOpenOptions options{ofHideReadOnly, ofPathMustExist};
  if (fileMustExist_) options.Include(ofFileMustExist);
  if (multiSelect_) options = options + TOpenOptions{ofExplorer, ofAllowMultiSelect};
  dialog->SetOptions(options);
  if (!dialog->Execute()) return false;
  if (!multiSelect_) {
    fileName_ = dialog->GetFileName();
    files_->Add(fileName_);
    return true;
  }
  // The folder comes from the dialog's first file name, expanded; each listed entry is joined to
  // it unless it is already absolute, and fileName_ becomes the first entry.
  const AnsiString folder = ExtractFileDir(ExpandFileName(dialog->GetFileName()));
  TStrings* chosen = dialog->GetFiles();
  for (int32_t i = 0; i < chosen->Count(); ++i) files_->Add(iDialogJoinChoice(folder, chosen->Strings(i)));
  // When the dialog lists no files, its file name stands in as the single choice.
  if (files_->Count() == 0) files_->Add(iDialogJoinChoice(folder, dialog->GetFileName()));
  fileName_ = files_->Strings(0);
  return true;
}

// ============================================================================ save ============

TiSaveDialog::TiSaveDialog(TComponent* AOwner)
    : TComponent(AOwner), patterns_(std::make_unique<TStringList>()) {}

TiSaveDialog::~TiSaveDialog() = default;

bool TiSaveDialog::Execute() {
  if (!OwnerForm(this)) return false;
  auto dialog = std::make_unique<TSaveDialog>(nullptr);
  dialog->SetFilter(filter_);
  dialog->SetFilterIndex(filterIndex_);
  dialog->SetFileName(fileName_.substr(0, 260));
  dialog->SetInitialDir(".");
  dialog->SetDefaultExt(defaultExt_);
  dialog->SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist});
  if (!dialog->Execute()) return false;
  TStringList patterns;
  // Keeps only the '|'-separated entries that start with '*', in order: "CSV
  // (*.csv)|*.csv|Text|*.txt" gives "*.csv" and "*.txt". Looping while start <= size also reads
  // the entry after the last bar; an empty filter yields one empty entry, which is skipped.
  size_t start = 0;
  while (start <= filter_.size()) {
    size_t bar = filter_.find('|', start);
    if (bar == AnsiString::npos) bar = filter_.size();
    const AnsiString entry = filter_.substr(start, bar - start);
    if (!entry.empty() && entry[0] == '*') patterns.Add(entry);
    start = bar + 1;
  }
  AnsiString ext;
  const AnsiString chosen =
      iSaveDialogFileName(dialog->GetFileName(), &patterns, dialog->GetFilterIndex(), ext);
  // The pattern's extension makes a name the dialog did not ask about.
  if (chosen != dialog->GetFileName() && !ConfirmReplace(chosen)) return false;
  // Only reached once any confirmation passed; a refused replace returns above and leaves every
  // field as it was.
  filterIndex_ = dialog->GetFilterIndex();
  patterns_->Assign(&patterns);
  returnExt_ = ext;
  fileName_ = chosen;
  return true;
}

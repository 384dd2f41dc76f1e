#include "fuzz/support/Definitions.h"

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/SameValues.h"
#include "platform/data/DBGrids.h"
#include "platform/data/DBTables.h"
#include "platform/runtime/FormText.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ImgList.h"

namespace fuzz {

const TClassInfo& TFuzzPictureBox::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TFuzzPictureBox, TGraphicControl>("TFuzzPictureBox")
                                     .Object("Picture", &TFuzzPictureBox::GetPicture,
                                             &TFuzzPictureBox::SetPicture);
  return info;
}

TFuzzPictureBox::TFuzzPictureBox(TComponent* AOwner) : TGraphicControl(AOwner), picture_(new TPicture) {}

TFuzzPictureBox::~TFuzzPictureBox() { delete picture_; }

void TFuzzPictureBox::Paint() {
  if (TGraphic* g = picture_->GetGraphic()) GetCanvas()->StretchDraw(GetClientRect(), g);
}

// Queries are left out: their SQL, read from a definition, could reach any file.
void RegisterDefinitionClasses() {
  static const bool done = [] {
    RegisterClasses({&TForm::ClassInfo(), &TPanel::ClassInfo(), &TPaintBox::ClassInfo(), &TTimer::ClassInfo(),
                     &TDrawGrid::ClassInfo(), &TStringGrid::ClassInfo(), &TDBGrid::ClassInfo(),
                     &TDatabase::ClassInfo(), &TTable::ClassInfo(),
                     &TDataSource::ClassInfo(), &TImageList::ClassInfo(), &TFuzzPictureBox::ClassInfo()});
    return true;
  }();
  (void)done;
}

void ReadDefinition(const AnsiString& Definition) {
  StartUi();
  RegisterDefinitionClasses();
  // Both forms start with no caption: naming a form gives it its name as caption, which a
  // definition that stores no caption would leave in place.
  TForm* form = NewForm("FuzzForm");
  form->SetCaption("");
  AnsiString written;
  try {
    ReadComponentText(Definition, form, "fuzz");
    PumpUi();
    written = WriteComponentText(form);
  } catch (const Exception&) {
    FreeForm(form);
    return;
  }

  // The first form stays for the comparison, under another name: the second takes the written one.
  form->SetName("FuzzFormRead");
  TForm* again = NewForm("FuzzForm");
  again->SetCaption("");
  AnsiString rewritten;
  try {
    ReadComponentText(written, again, "written");
    PumpUi();
    rewritten = WriteComponentText(again);
  } catch (const Exception& e) {
    FreeForm(again);
    FreeForm(form);
    Fail("the written definition does not read back: " + e.Message + "\n" + written);
  }
  // What was read from the input comes back from what was written, value by value.
  // The forms' own names differ, and a form's caption follows its name while they are alike.
  std::string differs =
      DifferentValue(form, again, true, [](const AnsiString& Path) { return Path == "Name" || Path == "Caption"; });
  if (differs.empty()) differs = DifferentComponentValue(form, again);
  FreeForm(again);
  FreeForm(form);
  if (!differs.empty()) Fail("a value does not read back as it was: " + differs + "\n" + written);
  if (rewritten != written)
    Fail("the written definition reads back as another:\n" + written + "\n----\n" + rewritten);
}

void DrawGraphic(TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  TBitmap target;
  target.SetSize(48, 32);
  TCanvas* canvas = target.GetCanvas();
  canvas->Draw(2, 2, Graphic);
  canvas->StretchDraw(Rect(0, 0, 48, 32), Graphic);
  canvas->StretchDraw(Rect(40, 30, 1, 1), Graphic);
}

}  // namespace fuzz

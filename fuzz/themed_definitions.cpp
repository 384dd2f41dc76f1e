// Window definitions holding the theme engine, the themed frame and the themed controls (the
// stored "ThemeClass", radio items, status panels, page sheets, button data): read into real
// windows, shown and painted, written back as text; what was written must read back, and after
// one more pass write the same text again.
#include <algorithm>

#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/FormText.h"
#include "platform/ui/Forms.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemecheckboxs.h"
#include "themes/ksthemecomboboxs.h"
#include "themes/ksthemeedits.h"
#include "themes/ksthemeengine.h"
#include "themes/ksthemeforms.h"
#include "themes/ksthemegroupboxs.h"
#include "themes/ksthemelabels.h"
#include "themes/ksthemelistboxs.h"
#include "themes/ksthemescrollbars.h"
#include "themes/ksthemespeedbuttons.h"
#include "themes/ksthemespinbuttons.h"
#include "themes/ksthemespinedit.h"
#include "themes/ksthemestatusbar.h"
#include "themes/ksthemetabs.h"

namespace {

// Shown and painted: a bad stored value may be refused by the reader, but once read it must draw.
void ThemedDefsShow(TForm* form) {
  form->SetBounds(0, 0, std::clamp(form->Width(), 1, 320), std::clamp(form->Height(), 1, 240));
  form->Show();
  fuzz::PumpUi();
  form->Repaint();
  fuzz::PumpUi();
  form->Hide();
  fuzz::PumpUi();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartUi();
  RegisterThemeClasses();
  RegisterClasses({&TTeThemeEngine::ClassInfo(), &TTeThemeForm::ClassInfo(), &TTeThemeButton::ClassInfo(),
                   &TTeThemeCheckBox::ClassInfo(), &TTeThemeRadioButton::ClassInfo(),
                   &TTeThemeComboBox::ClassInfo(), &TTeThemeEdit::ClassInfo(), &TTeThemeGroupBox::ClassInfo(),
                   &TTeThemeRadioGroup::ClassInfo(), &TTeThemeLabel::ClassInfo(), &TTeThemeListBox::ClassInfo(),
                   &TTeThemeScrollBar::ClassInfo(), &TTeThemeSpeedButton::ClassInfo(),
                   &TTeThemeSpinButton::ClassInfo(), &TTeThemeSpinEdit::ClassInfo(),
                   &TTeThemeStatusBar::ClassInfo(), &TTeThemeTabControl::ClassInfo(),
                   &TTeThemePageControl::ClassInfo(), &TTeCustomTabSheet::ClassInfo()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 32768) return 0;
  const AnsiString text = fuzz::Bytes(data, size);
  TForm* form = fuzz::NewForm("ThemedForm");
  AnsiString written;
  try {
    ReadComponentText(text, form, "fuzz");
    ThemedDefsShow(form);
    written = WriteComponentText(form);
  } catch (const Exception&) {
    fuzz::FreeForm(form);
    return 0;
  }
  fuzz::FreeForm(form);

  // A stored theme that names nothing leaves the engine's own and is written under its name; read
  // back, that theme is applied and recolours the form once.  From there on the text is fixed.
  AnsiString previous = written;
  for (int pass = 0; pass < 2; ++pass) {
    TForm* again = fuzz::NewForm("ThemedForm");
    AnsiString rewritten;
    try {
      ReadComponentText(previous, again, "written");
      rewritten = WriteComponentText(again);
    } catch (const Exception& e) {
      fuzz::FreeForm(again);
      fuzz::Fail("the written definition does not read back: " + e.Message + "\n" + previous);
    }
    fuzz::FreeForm(again);
    if (pass == 1 && rewritten != previous)
      fuzz::Fail("the written definition reads back as another:\n" + previous + "\n----\n" + rewritten);
    previous = rewritten;
  }
  return 0;
}

// The platform's own boxes and dialogs follow the system's language through the message
// catalogue, whether or not the system has that language's locale installed.
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/display/Display.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"
#include "platform/ui/Consts.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/ui/edits/EditHarness.h"
#include "tests/support/TestOutput.h"

namespace dialogs_test {
namespace {

using namespace ui_test;

class DialogLanguage : public UiTest {
 protected:
  // The variables read for the language. Their order is also the index into saved_, so the two
  // arrays must stay the same length.
  static constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // saved_[i] holds kVariables[i] as it was at SetUp. It stays empty when the variable was unset,
  // so TearDown can tell a value to put back from a variable to remove.
  std::optional<std::string> saved_[4];
  void SetUp() override {
    UiTest::SetUp();
    // Values are copied into std::string at once, because a pointer from getenv may not survive
    // later setenv or unsetenv calls.
    for (int i = 0; i < 4; ++i)
      if (const char* v = std::getenv(kVariables[i])) saved_[i] = v;
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i)
      saved_[i] ? setenv(kVariables[i], saved_[i]->c_str(), 1) : unsetenv(kVariables[i]);
    // Reloading after the restore keeps texts loaded under a test's language from carrying into
    // the next test.
    ReloadUiTexts();
    UiTest::TearDown();
  }
  // The environment as a user's session sets it (nullptr: unset).
  static void Speak(const char* Lang, const char* Language = nullptr, const char* LcAll = nullptr) {
    // All four are cleared first, so a value inherited from the real session cannot outrank the
    // case. LC_MESSAGES is never set here, so it stays unset in every case.
    for (const char* v : kVariables) unsetenv(v);
    if (Lang) setenv("LANG", Lang, 1);
    if (Language) setenv("LANGUAGE", Language, 1);
    if (LcAll) setenv("LC_ALL", LcAll, 1);
    // The reload comes after every variable is in place, so the dialogs and UiText built next read
    // the new language.
    ReloadUiTexts();
  }
  // Collects the captions of the form's direct TButton controls, in control order, and skips every
  // other control. A Yes/No box therefore gives its two button captions in order.
  static std::vector<AnsiString> Captions(TForm* Form) {
    std::vector<AnsiString> out;
    for (int32_t i = 0; i < Form->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TButton*>(Form->Controls(i))) out.push_back(b->GetCaption());
    return out;
  }
};

TEST_F(DialogLanguage, BoxesSpeakTheSessionsLanguage) {
  // Each row holds LANG, LANGUAGE and LC_ALL as Speak sets them, then the expected caption and
  // Yes/No captions. For example, en_US with LANGUAGE=de expects German. de_DE with LC_ALL=C
  // expects English. With LANGUAGE=de, LANG=C expects English but C.UTF-8 expects German.
  struct Case {
    const char *lang, *language, *lcAll;
    const char *caption, *yes, *no;
  } cases[] = {
      {"de_DE.UTF-8", nullptr, nullptr, "Warnung", "&Ja", "&Nein"},
      {"de_AT.UTF-8", nullptr, nullptr, "Warnung", "&Ja", "&Nein"},
      {"en_US.UTF-8", "de", nullptr, "Warnung", "&Ja", "&Nein"},
      {"de_DE.UTF-8", nullptr, "C", "Warning", "&Yes", "&No"},
      {"C", "de", nullptr, "Warning", "&Yes", "&No"},
      {"C.UTF-8", nullptr, nullptr, "Warning", "&Yes", "&No"},
      {"C.UTF-8", "de", nullptr, "Warnung", "&Ja", "&Nein"},
      {"en_GB.UTF-8", nullptr, nullptr, "Warning", "&Yes", "&No"},
      {nullptr, nullptr, nullptr, "Warning", "&Yes", "&No"},
  };
  for (const Case& c : cases) {
    // The trace shows LANG and LANGUAGE, with "-" for unset. LC_ALL is not part of it.
    SCOPED_TRACE(std::string(c.lang ? c.lang : "-") + " " + (c.language ? c.language : "-"));
    Speak(c.lang, c.language, c.lcAll);
    // The message text "?" is never checked; only the caption and the buttons are.
    TForm* box = CreateMessageDialog("?", mtWarning, {mbYes, mbNo});
    EXPECT_EQ(box->GetCaption(), c.caption);
    EXPECT_EQ(Captions(box), (std::vector<AnsiString>{c.yes, c.no}));
    // Each pass frees its box, so the next case builds a fresh one under its own variables.
    box->Free();
  }
}

// The question before a file is replaced, the PDF printer's texts and the file dialog's own
// controls, in German (with umlauts as single-byte text); screenshots of the boxes and the dialog.
TEST_F(DialogLanguage, FileQuestionsAndDialogsInGerman) {
  Speak("de_DE.UTF-8");
  const std::string file = testing::TempDir() + "dialog_language.PAR";
  // The file must exist so that ConfirmReplace asks its question at all.
  std::ofstream(file) << "kept";
  // answer_ is the reply the recorded box gives. mrNo makes ConfirmReplace keep the file and
  // return false.
  answer_ = mrNo;
  EXPECT_FALSE(ConfirmReplace(file));
  ASSERT_EQ(boxes_.size(), 1u);
  // The literal is split after the hex escape because a hex escape runs on through every following
  // hex digit, and the next letter would be read as part of it.
  EXPECT_EQ(boxes_[0].Text, file +
                                " ist bereits vorhanden.\nM\xF6"
                                "chten Sie die Datei ersetzen?");
  EXPECT_EQ(boxes_[0].Caption, "Warnung");
  // No is the default, so pressing Enter does not replace the file.
  EXPECT_EQ(boxes_[0].DefaultButton, mbNo);
  EXPECT_EQ(PrintedFilesText({"/tmp/a.pdf"}), "Die PDF-Datei wurde gespeichert unter\n/tmp/a.pdf");
  std::remove(file.c_str());
  // The boxes as a user sees them, for people to look at.
  const struct {
    // A message box request: the first is the recorded replace question, the second is built from
    // PrintedFilesText with an empty caption.
    const char* png;
    TMessageBoxRequest box;
  } shown[] = {{"dialog-de-replace.png", boxes_[0]},
               {"dialog-de-pdf-saved.png",
                {PrintedFilesText({"/home/user/Dokumente/Run1.pdf"}), "", mtInformation, {mbOK}, mbOK}}};
  // Rebuilds each request as a real dialog, shows it and saves it as a PNG under OutputPath.
  for (const auto& s : shown) {
    TForm* box = CreateMessageDialog(s.box.Text, s.box.DlgType, s.box.Buttons, s.box.DefaultButton);
    ShowForm(box);
    SaveWindowPng(box->Handle(), OutputPath(s.png));
    box->Free();
  }

  TSaveDialog save(nullptr);
  save.SetTitle(UiText("Save the PDF file as"));
  save.SetFilter(UiText("PDF files (*.pdf)") + "|*.pdf");
  // mrNone leaves the dialog to its own modal loop, where the idle handler below reads and closes
  // it.
  dialogAnswer_ = [](TObject*) { return mrNone; };
  AnsiString caption, okCaption, cancelCaption;
  // OnIdle runs inside the modal loop. Until RunningForm returns the form it does nothing, and
  // setting done to false keeps idle calls coming. Once the form is there, it saves the picture,
  // reads the captions and cancels.
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    if (TForm* f = save.RunningForm()) {
      SaveWindowPng(f->Handle(), OutputPath("dialog-de-save.png"));
      caption = f->GetCaption();
      okCaption = static_cast<TButton*>(f->FindComponent("OkButton"))->GetCaption();
      cancelCaption = static_cast<TButton*>(f->FindComponent("CancelButton"))->GetCaption();
      f->SetModalResult(mrCancel);
    }
  });
  // Execute returns false because the idle handler cancels the form.
  EXPECT_FALSE(save.Execute());
  // The lambda holds references to this test's locals, so it must not stay installed past the
  // test.
  Application->OnIdle = nullptr;
  EXPECT_EQ(caption, "PDF-Datei speichern unter");
  EXPECT_EQ(okCaption, "&Speichern");
  EXPECT_EQ(cancelCaption, "Abbrechen");
}

// The colour and font dialogs, the printer's failure and the file messages of the runtime, as a
// user meets them in German; a file message keeps the reason after the file's name.
TEST_F(DialogLanguage, ColourFontPrintingAndFileTextsInGerman) {
  Speak("de_DE.UTF-8");
  const struct {
    const char *english, *german;
  } texts[] = {
      {"Color", "Farbe"},
      {"&Basic colors:", "&Grundfarben:"},
      {"&Custom colors:", "&Benutzerdefinierte Farben:"},
      {"Bl&ue:", "Bla&u:"},
      {"&Add to Custom Colors", "&Farbe hinzuf\xFCgen"},
      {"Enter a number from 0 to 255.", "Geben Sie eine Zahl von 0 bis 255 ein."},
      {"&Font:", "&Schriftart:"},
      {"Font st&yle:", "Schrifts&til:"},
      {"Bold Italic", "Fett Kursiv"},
      {"Stri&keout", "&Durchgestrichen"},
      {"White", "Wei\xDF"},
      {"Size must be a number between %d and %d.",
       "Die Gr\xF6\xDF"
       "e muss eine Zahl zwischen %d und %d sein."},
      {"Printing failed:", "Das Drucken ist fehlgeschlagen:"},
      {"Cannot create file \"%s\".", "Die Datei kann nicht erstellt werden: \"%s\"."},
      {"Not a regular file", "Keine gew\xF6hnliche Datei"},
  };
  // Streaming the English key after the check names the text that failed.
  for (const auto& t : texts) EXPECT_EQ(UiText(t.english), t.german) << t.english;

  // The folder does not exist, so opening fails with ENOENT.
  const std::string missing = testing::TempDir() + "no-such-folder/file.PAR";
  AnsiString message;
  try {
    TFileStream stream(missing, fmOpenRead);
  } catch (const EFOpenError& e) {
    message = e.Message;
  }
  // The message is the translated lead-in, the quoted path, ". " and the system's text for the
  // errno.
  EXPECT_EQ(message,
            "Die Datei kann nicht ge\xF6"
            "ffnet werden: \"" +
                missing + "\". " + SysErrorMessage(ENOENT));
  // FileErrorReason takes back only the part after the quoted file name.
  EXPECT_EQ(FileErrorReason(message), SysErrorMessage(ENOENT));

  // The dialogs themselves, for people to look at.
  dialogAnswer_ = [](TObject*) { return mrNone; };
  TColorDialog colour(nullptr);
  TFontDialog font(nullptr);
  // fdEffects makes the font dialog include its effects part in the picture.
  font.Options.Include(fdEffects);
  const struct {
    TCommonDialog* dialog;
    const char *png, *caption;
  } shown[] = {{&colour, "dialog-de-colour.png", "Farbe"}, {&font, "dialog-de-font.png", "Schriftart"}};
  for (const auto& d : shown) {
    // Declared inside the loop, so each dialog starts from an empty caption and one that never
    // comes up fails its check.
    AnsiString caption;
    Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
      done = false;
      if (TForm* f = d.dialog->RunningForm()) {
        SaveWindowPng(f->Handle(), OutputPath(d.png));
        caption = f->GetCaption();
        f->SetModalResult(mrCancel);
      }
    });
    EXPECT_FALSE(d.dialog->Execute());
    Application->OnIdle = nullptr;
    EXPECT_EQ(caption, d.caption);
  }
}

}  // namespace
}  // namespace dialogs_test

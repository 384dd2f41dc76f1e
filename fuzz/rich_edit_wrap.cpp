// The rich edit's line layout at narrow widths: a document (rich or plain text) laid out in an edit
// of a width the input picks, then edited by a script the input holds (typing, removing, line
// breaks, formats, widths).  After each step the lines kept must be those of the same document
// laid out afresh; plain text in one format must break where the memo breaks it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RichEdit.h"

namespace {

// Exposes where the edit puts each character (full coordinates, not the 16-bit message's).
class TWrapProbe : public TRichEdit {
 public:
  using TRichEdit::TRichEdit;
  TPoint At(int32_t Index) { return PosFromChar(Index); }
  int32_t HeightAt(int32_t Index) { return CaretHeight(Index); }
};

struct TWrapLine {
  int32_t Start, Length, X, Y, Height;
  bool operator==(const TWrapLine& O) const {
    return Start == O.Start && Length == O.Length && X == O.X && Y == O.Y && Height == O.Height;
  }
};

std::vector<TWrapLine> WrapLinesOf(TCustomEdit* e, TWrapProbe* probe) {
  std::vector<TWrapLine> out;
  const int32_t count = int32_t(e->Perform(EM_GETLINECOUNT, 0, 0));
  const TPoint origin = probe ? probe->At(0) : TPoint{};
  for (int32_t i = 0; i < count; ++i) {
    const int32_t start = int32_t(e->Perform(EM_LINEINDEX, WPARAM(i), 0));
    TWrapLine l{start, int32_t(e->Perform(EM_LINELENGTH, WPARAM(start), 0)), 0, 0, 0};
    if (probe) {
      const TPoint p = probe->At(start);
      l.X = p.X - origin.X;
      l.Y = p.Y - origin.Y;
      l.Height = probe->HeightAt(start);
    }
    out.push_back(l);
  }
  return out;
}

void WrapCheckFresh(TWrapProbe* edit, TWrapProbe* fresh, const char* after) {
  fresh->SetBounds(edit->Left(), fresh->Top(), edit->Width(), edit->Height());
  fresh->SetDocument(edit->GetDocument());
  // Both scrolled fully left: lines narrower than an aligned view stay put while others scroll.
  for (TWrapProbe* e : {edit, fresh}) e->Perform(EM_LINESCROLL, WPARAM(intptr_t(-(1 << 16))), 0);
  if (!(WrapLinesOf(edit, edit) == WrapLinesOf(fresh, fresh)))
    fuzz::Fail(std::string("the lines kept after ") + after + " are not those laid out afresh");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartUi();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  const int32_t width = 4 + data[0] % 160;
  const uint8_t flags = data[1];
  AnsiString doc, script;
  fuzz::SplitAtNul(data + 2, size - 2, doc, script);

  TForm* form = TCustomForm::CreateNew<TForm>(Application);
  form->SetBounds(0, 0, 400, 300);
  auto* edit = new TWrapProbe(form);
  auto* fresh = new TWrapProbe(form);
  auto* memo = new TMemo(form);
  for (TCustomMemo* m : std::initializer_list<TCustomMemo*>{edit, fresh, memo}) {
    m->SetParent(form);
    m->SetBounds(0, 0, width, 120);
    m->SetScrollBars(ssNone);
    m->SetAlignment((flags & 3) == 1 ? taRightJustify : (flags & 3) == 2 ? taCenter : taLeftJustify);
  }
  form->Show();
  const bool rich = doc.compare(0, 5, "{\\rtf") == 0;
  bool read = true;
  try {
    if (rich)
      edit->SetRichText(doc);
    else
      edit->SetText(doc);
  } catch (const Exception&) {
    read = false;
  }
  if (read) {
    // One format, no NUL: the memo in the same font breaks the same text at the same places
    // (short texts only: the memo measures the rest of a paragraph at every break).
    if (!rich && doc.size() <= 512 && doc.find('\0') == AnsiString::npos) {
      memo->GetFont()->SetName(edit->GetDefAttributes()->GetName());
      memo->GetFont()->SetSize(edit->GetDefAttributes()->GetSize());
      memo->SetText(doc);
      std::vector<TWrapLine> a = WrapLinesOf(edit, nullptr), b = WrapLinesOf(memo, nullptr);
      if (!(a == b)) fuzz::Fail("the rich edit breaks plain text elsewhere than the memo");
    }
    WrapCheckFresh(edit, fresh, "reading");
    int64_t sinceCheck = 0;
    const char* last = "reading";
    // The script: three bytes a step.
    for (size_t i = 0; i + 2 < script.size() && i < 3 * 64; i += 3) {
      const uint8_t op = uint8_t(script[i]), a = uint8_t(script[i + 1]), b = uint8_t(script[i + 2]);
      const int32_t len = int32_t(edit->GetText().size());
      const int32_t at = len > 0 ? a % (len + 1) : 0;
      const char* what = "typing";
      switch (op % 6) {
        case 0:
          edit->SetSelStart(at);
          edit->SetSelLength(0);
          SendMessageA(edit->Handle(), WM_CHAR, WPARAM(b % 3 == 0 ? '\r' : 'a' + b % 26), 0);
          break;
        case 1:
          what = "removing";
          edit->SetSelStart(at);
          edit->SetSelLength(b % 8);
          edit->SetSelText("");
          break;
        case 2:
          what = "inserting breaks";
          edit->SetSelStart(at);
          edit->SetSelLength(0);
          edit->SetSelText(b % 3 == 0 ? "\r" : b % 3 == 1 ? "\n" : "\r\n");
          break;
        case 3:
          what = "a format";
          edit->SetSelStart(at);
          edit->SetSelLength(b % 16);
          edit->GetSelAttributes()->SetSize(6 + b % 30);
          break;
        case 4:
          what = "inserting words";
          edit->SetSelStart(at);
          edit->SetSelLength(0);
          edit->SetSelText(AnsiString(size_t(1 + b % 12), char('k' + b % 8)) + (b & 1 ? " " : ""));
          break;
        default:
          what = "a new width";
          edit->SetBounds(0, 0, 4 + b % 160, 120);
          break;
      }
      fuzz::PumpUi();
      // Comparing is quadratic (every line's place is asked of both edits): on a long document at a
      // narrow width, compare every few steps and after the last, so an input stays within seconds.
      const int64_t lines = edit->Perform(EM_GETLINECOUNT, 0, 0);
      const int64_t stride = 1 + lines * int64_t(edit->GetText().size()) / 100000;
      last = what;
      if (++sinceCheck >= stride) {
        WrapCheckFresh(edit, fresh, what);
        sinceCheck = 0;
      }
    }
    if (sinceCheck > 0) WrapCheckFresh(edit, fresh, last);
  }
  form->Free();
  fuzz::PumpUi();
  return 0;
}

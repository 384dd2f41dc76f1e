/*
 * Tests the binary value writer and reader and the component streaming built on them. Written runs
 * a lambda against a TWriter over a fresh string stream and returns the bytes it left there. Hex
 * turns those bytes into spaced upper-case pairs, so byte-level expectations can be written as
 * text. MakeTree builds a two-gadget tree whose values cover every kind the streaming handles, and
 * the round-trip and truncation tests both reuse it. Tests that create classes from their names in
 * the stream call RegisterTestClasses first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/runtime/Strings.h"
#include "tests/platform/runtime/TestComponents.h"

namespace {

// Each byte becomes two digits, high nibble first, with one space between bytes and none at either
// end. For example, bytes 0x0A 0x02 give "0A 02", and empty input gives an empty string.
std::string Hex(const AnsiString& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Iterating as unsigned char keeps bytes above 0x7F in 0..255, so the shift and mask index
  // digits within its sixteen entries.
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The writer lives in its own scope, so it is gone before DataString is read and the returned
// bytes are whatever the stream holds after its destruction.
AnsiString Written(const std::function<void(TWriter&)>& write) {
  TStringStream stream;
  {
    TWriter writer(&stream);
    write(writer);
  }
  return stream.DataString();
}

// A root holding two gadgets, the second inside the first, with a value of every kind.
std::unique_ptr<TTestRoot> MakeTree() {
  // Both gadgets are owned by root, but Inner's parent is First. The two gadgets name each other
  // as buddy, so reading has to resolve a reference to a component that comes later in the stream.
  auto root = std::make_unique<TTestRoot>(nullptr);
  root->SetName("Root");
  auto* g = new TTestGadget(root.get());
  g->SetName("First");
  g->SetParentComponent(root.get());
  g->SetCaption("It's");
  g->Count = -70000;
  g->Precise = 1.0L / 3;
  g->Small = 0.1f;
  g->Shape = shTriangle;
  g->Visible = false;
  g->Styles = {stBold, stUnderline};
  g->Big = -(int64_t(1) << 40);
  g->Letter = '#';
  g->Wide = u"\u03a9mega";
  g->Value = Variant("text");
  g->GetFont()->Name = "Mono";
  g->GetFont()->SetSize(12);
  // The first item sets only Caption and the second only Width, so each item stores a different
  // property.
  static_cast<TTestItem*>(g->GetItems()->Add())->Caption = "one";
  static_cast<TTestItem*>(g->GetItems()->Add())->Width = 80;
  g->GetLines()->Add("alpha");
  // The empty line checks that a blank entry survives; the round trip expects "alpha\r\n\r\n".
  g->GetLines()->Add("");
  // Both events are bound to methods of root; after reading, the test calls them to show they were
  // bound again to the copy's root.
  g->OnChange = TNotifyEvent(root.get(), &TTestRoot::GadgetChange);
  g->OnCount = TEvent<TObject*, int32_t&>(root.get(), &TTestRoot::GadgetCount);
  g->extra = {1, -2, 300};
  // The explicit length of 3 keeps the zero byte, which a plain literal would end the string at.
  g->blob = AnsiString("\x00\xFF\x10", 3);
  auto* inner = new TTestGadget(root.get());
  inner->SetName("Inner");
  inner->SetParentComponent(g);
  inner->SetBuddy(g);
  inner->Ratio = 2.5;
  // First's buddy is set only after Inner exists, which completes the mutual reference.
  g->SetBuddy(inner);
  return root;
}

// Integers take the smallest width that holds them, with payload bytes low byte first. -128 fits
// one byte (80), 128 needs two (80 00), -32769 is below the two-byte range so it takes four, and
// 1<<32 takes eight.
TEST(FilerValues, SmallestEncodingsAndValueTypeBytes) {
  struct Case {
    const char* what;
    std::function<void(TWriter&)> write;
    const char* bytes;
  } cases[] = {
      {"int8", [](TWriter& w) { w.WriteInteger(-128); }, "02 80"},
      {"int16", [](TWriter& w) { w.WriteInteger(128); }, "03 80 00"},
      {"int32", [](TWriter& w) { w.WriteInteger(-32769); }, "04 FF 7F FF FF"},
      {"int64", [](TWriter& w) { w.WriteInteger(int64_t(1) << 32); }, "13 00 00 00 00 01 00 00 00"},
      {"short string", [](TWriter& w) { w.WriteString("ab"); }, "06 02 61 62"},
      {"identifier", [](TWriter& w) { w.WriteIdent("clRed"); }, "07 05 63 6C 52 65 64"},
      {"special identifiers",
       [](TWriter& w) {
         // The four special identifiers each come out as a single byte with no text, whatever
         // their case ("TRUE", "Null").
         for (auto s : {"false", "TRUE", "nil", "Null"}) w.WriteIdent(s);
       },
       "08 09 0D 00"},
      {"list",
       [](TWriter& w) {
         // List begin, one boolean and list end give three single bytes in all.
         w.WriteListBegin();
         w.WriteBoolean(true);
         w.WriteListEnd();
       },
       "01 09 00"},
      {"binary", [](TWriter& w) { w.WriteBinary("\x01\x02", 2); }, "0A 02 00 00 00 01 02"},
      {"wide string", [](TWriter& w) { w.WriteWideString(u"\u20ac"); }, "12 01 00 00 00 AC 20"},
      {"single", [](TWriter& w) { w.WriteSingle(1.0f); }, "0F 00 00 80 3F"},
      {"currency", [](TWriter& w) { w.WriteCurrency(1.5); }, "10 98 3A 00 00 00 00 00 00"},
      {"extended 1", [](TWriter& w) { w.WriteFloat(1.0L); }, "05 00 00 00 00 00 00 00 80 FF 3F"},
      {"extended -2.5", [](TWriter& w) { w.WriteFloat(-2.5L); }, "05 00 00 00 00 00 00 00 A0 00 C0"},
      {"extended 0", [](TWriter& w) { w.WriteFloat(0.0L); }, "05 00 00 00 00 00 00 00 00 00 00"},
      {"prefix",
       [](TWriter& w) {
         // Flags and child position together take three bytes; the position is written because
         // ffChildPos is among the flags.
         w.WritePrefix({ffInherited, ffChildPos}, 2);
       },
       "F3 02 02"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Written(c.write)), c.bytes) << c.what;

  // A one-byte length holds at most 255, so 300 characters force the four-byte length form: 300 is
  // 0x12C, written as 2C 01 00 00. WriteStr takes only the short form and throws instead.
  AnsiString longText(300, 'x');
  AnsiString l = Written([&](TWriter& w) { w.WriteString(longText); });
  EXPECT_EQ(Hex(l.substr(0, 5)), "0C 2C 01 00 00");  // vaLString, 300
  EXPECT_THROW(Written([&](TWriter& w) { w.WriteStr(longText); }), EWriteError);
}

// Each value goes to ten bytes and back, and must compare exactly equal, including extremes, the
// smallest denormal and infinity.
TEST(FilerValues, ExtendedFloatsKeepEveryBit) {
  long double values[] = {1.0L / 3,
                          -0.1L,
                          1e-4940L,
                          1e4930L,
                          std::numeric_limits<long double>::denorm_min(),
                          -std::numeric_limits<long double>::infinity(),
                          123456789.0L};
  for (long double v : values) {
    unsigned char bytes[10];
    ExtendedToBytes(v, bytes);
    EXPECT_EQ(BytesToExtended(bytes), v);
  }
  unsigned char bytes[10];
  // NaN never compares equal to itself, so it is checked with isnan instead.
  ExtendedToBytes(std::nanl(""), bytes);
  EXPECT_TRUE(std::isnan(BytesToExtended(bytes)));
}

// The values are written twice because the failed ReadInteger moves past its value: ReadInt64 then
// reads the second copy and ReadFloat gets 7. If it did not, ReadFloat would meet 1<<40 instead.
TEST(FilerValues, ReaderTakesEveryEncodingItAccepts) {
  TStringStream stream(Written([](TWriter& w) {
    w.WriteInteger(-5);
    w.WriteInteger(int64_t(1) << 40);
    w.WriteInteger(int64_t(1) << 40);
    w.WriteInteger(7);  // as a float
    w.WriteString(AnsiString(300, 'y'));
    w.WriteWideString(u"\u20ac");  // as single-byte text
    w.WriteIdent("True");
    w.WriteSingle(0.5f);
  }));
  TReader r(&stream);
  EXPECT_EQ(r.ReadInteger(), -5);
  EXPECT_THROW(r.ReadInteger(), EReadError);  // does not fit
  EXPECT_EQ(r.ReadInt64(), int64_t(1) << 40);
  EXPECT_EQ(r.ReadFloat(), 7.0L);
  EXPECT_EQ(r.ReadString(), AnsiString(300, 'y'));
  EXPECT_EQ(r.ReadString(), "\x80");
  // The identifier is refused as a string but left unread, since ReadBoolean reads it next.
  EXPECT_THROW(r.ReadString(), EReadError);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadFloat(), 0.5L);
}

TEST(ComponentStreams, RoundTripOfATreeWithEveryKindOfValue) {
  RegisterTestClasses();
  auto original = MakeTree();
  TStringStream stream;
  WriteComponent(&stream, original.get());
  // The stream opens with the four-byte signature.
  EXPECT_EQ(stream.DataString().substr(0, 4), "TPF0");

  stream.SetPosition(0);
  EventLog().clear();
  std::unique_ptr<TComponent> copy(ReadComponent(&stream, nullptr));
  // After the read the position equals the size, so the reader consumed the whole record and no
  // more.
  EXPECT_EQ(stream.Position(), stream.Size());
  auto* root = dynamic_cast<TTestRoot*>(copy.get());
  ASSERT_NE(root, nullptr);
  // The copy and the original give the same text form, which compares the whole tree before the
  // single fields are checked.
  EXPECT_EQ(WriteComponentText(root), WriteComponentText(original.get()));

  auto* g = root->First;  // the published field followed the name
  ASSERT_NE(g, nullptr);
  auto* inner = static_cast<TTestGadget*>(root->FindComponent("Inner"));
  EXPECT_EQ(g->GetCaption(), "It's");
  EXPECT_EQ(g->Count, -70000);
  EXPECT_EQ(g->Precise, 1.0L / 3);
  EXPECT_EQ(g->Small, 0.1f);
  EXPECT_EQ(g->Shape, shTriangle);
  EXPECT_FALSE(g->Visible);
  EXPECT_EQ(g->Styles, (TStyles{stBold, stUnderline}));
  EXPECT_EQ(g->Big, -(int64_t(1) << 40));
  EXPECT_EQ(g->Letter, '#');
  EXPECT_EQ(g->Wide, u"\u03a9mega");
  EXPECT_EQ(g->Value.AsString(), "text");
  EXPECT_EQ(g->GetFont()->Name, "Mono");
  EXPECT_EQ(g->GetFont()->GetSize(), 12);
  ASSERT_EQ(g->GetItems()->Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(g->GetItems()->Items(0))->Caption, "one");
  EXPECT_EQ(static_cast<TTestItem*>(g->GetItems()->Items(1))->Width, 80);
  EXPECT_EQ(g->GetLines()->GetText(), "alpha\r\n\r\n");
  EXPECT_EQ(g->extra, (std::vector<int32_t>{1, -2, 300}));
  EXPECT_EQ(g->blob, AnsiString("\x00\xFF\x10", 3));
  EXPECT_EQ(g->GetBuddy(), inner);
  EXPECT_EQ(inner->GetBuddy(), g);
  EXPECT_EQ(inner->GetParentComponent(), g);
  EXPECT_EQ(inner->Ratio, 2.5);
  int32_t n = 0;
  // OnCount adds one to n and OnChange counts on root->changes, showing that both events reached
  // the copy's root.
  g->OnCount(g, n);
  g->OnChange(g);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(root->changes, 1);
  // First's entry already names Inner as its buddy, though Inner is logged after it, so references
  // were resolved before any Loaded call.
  EXPECT_EQ(EventLog(), (std::vector<std::string>{"Loaded Root", "Loaded First caption=It's buddy=Inner",
                                                  "Loaded Inner caption= buddy=First"}));
}

TEST(ComponentStreams, WhatIsWrittenFollowsStoredAndDefaults) {
  TTestGadget g(nullptr);
  g.SetName("G");
  AnsiString fresh = WriteComponentText(&g);
  // Declared defaults (the floats Ratio and Precise among them), empty strings, unassigned events
  // and stored(false) stay out; Shape's constructor value differs from its declared default, so
  // it is written, and so are the font's name, a string without a declared default, and Small, a
  // float without one.
  EXPECT_EQ(fresh,
            "object G: TTestGadget\r\n  Small = 0.0s\r\n  Shape = shSquare\r\n  Font.Name = 'Sans'\r\n  Items = "
            "<>\r\nend\r\n");
  g.Shape = shCircle;  // the declared default: not written, reads back as the constructor's shSquare
  g.Ratio = 1.5;       // its stored predicate says no
  g.Precise = 2.5L;
  // Secret is left out of the text; back was never assigned it, so it keeps the 7 it already held.
  g.Secret = 1;
  g.Count = 3;
  g.GetFont()->SetSize(9);
  AnsiString text = WriteComponentText(&g);
  EXPECT_EQ(text,
            "object G: TTestGadget\r\n  Count = 3\r\n  Precise = 2.5\r\n  Small = 0.0s\r\n  Font.Name = 'Sans'\r\n"
            "  Font.Size = 9\r\n  Items = <>\r\nend\r\n");
  // A float at 0 that its constructor sets otherwise must come back 0, not the constructor's
  // value: with no declared default it is written whatever it holds.
  TTestGadget back(nullptr);
  back.Small = 4;
  // Precise is set to 7 beforehand so the written 2.5 is seen to replace it.
  back.Precise = 7;
  ReadComponentText(text, &back);
  EXPECT_EQ(back.Shape, shSquare);
  EXPECT_EQ(back.Secret, 7);
  EXPECT_EQ(back.Count, 3);
  EXPECT_EQ(back.Small, 0);
  EXPECT_EQ(back.Precise, 2.5L);
}

// Count, the font name and the lines equal the ancestor's, so only Caption is written. With no
// name set, the header has no name part.
TEST(ComponentStreams, AncestorLeavesOutWhatItAlreadyHas) {
  TTestGadget ancestor(nullptr), g(nullptr);
  ancestor.Count = 4;
  ancestor.GetFont()->Name = "Mono";
  ancestor.GetLines()->Add("x");
  g.Count = 4;
  g.GetFont()->Name = "Mono";
  g.GetLines()->Add("x");
  g.SetCaption("own");
  TStringStream stream;
  TWriter writer(&stream);
  writer.SetRootAncestor(&ancestor);
  writer.WriteRootComponent(&g);
  stream.SetPosition(0);
  EXPECT_EQ(ObjectBinaryToText(stream.DataString()), "object TTestGadget\r\n  Caption = 'own'\r\nend\r\n");
}

// Three records are written back to back. Each ReadComponent stops at the end of its own record,
// so the next one starts where it left off.
TEST(ComponentStreams, RecordsFollowOneAnotherInOneStream) {
  TStringStream stream;
  for (int i = 1; i <= 3; ++i) {
    TTestGadget g(nullptr);
    g.Count = i;
    WriteComponent(&stream, &g);
  }
  stream.SetPosition(0);
  for (int i = 1; i <= 3; ++i) {
    TTestGadget g(nullptr);
    ReadComponent(&stream, &g);
    EXPECT_EQ(g.Count, i);
  }
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(ComponentStreams, DefinedPropertiesAreAskedForOncePerValueMet) {
  TTestGadget g(nullptr);
  g.extra = {1};
  g.blob = "b";
  TStringStream stream;
  WriteComponent(&stream, &g);
  // Writing asks for the defined properties once, whatever their number.
  EXPECT_EQ(g.defineCalls, 1);
  stream.SetPosition(0);
  TTestGadget back(nullptr);
  ReadComponent(&stream, &back);
  EXPECT_EQ(back.defineCalls, 2);  // once for "Extra", once for "Blob"
}

TEST(ComponentStreams, DamagedStreamsRaiseAndCreateNothing) {
  RegisterTestClasses();
  auto original = MakeTree();
  TStringStream full;
  WriteComponent(&full, original.get());
  AnsiString bytes = full.DataString();
  // Every truncation of the stream: a clean error, no component left behind.
  for (size_t n = 0; n < bytes.size(); ++n) {
    TStringStream cut(bytes.substr(0, n));
    TTestRoot root(nullptr);
    EXPECT_THROW(ReadComponent(&cut, &root), EReadError) << n;
    // A failed read leaves no children behind and clears the loading state of the root it was
    // given.
    EXPECT_EQ(root.ComponentCount(), 0) << n;
    EXPECT_FALSE(root.ComponentState().Contains(csLoading)) << n;
  }
  EXPECT_EQ(LiveGadgets(), 2);  // the original's
  // A stored length far beyond the data is refused before anything is allocated.
  AnsiString huge = Written([](TWriter& w) { w.WriteValue(vaLString); });
  // Read low byte first, these four bytes give 2147483647 as the length, while no text follows.
  huge += AnsiString("\xFF\xFF\xFF\x7F", 4);
  TStringStream s(huge);
  TReader r(&s);
  EXPECT_THROW(r.ReadString(), EReadError);
}

// Gadgets nested depth deep, each inside the one before, in the binary form.
AnsiString NestedGadgets(int depth) {
  return Written([&](TWriter& w) {
    w.WriteSignature();
    w.WriteComponentHeader({}, 0, "TTestRoot", "Root");
    w.WriteListEnd();
    for (int i = 0; i < depth; ++i) {
      w.WriteComponentHeader({}, 0, "TTestGadget", "G" + IntToStr(i));
      w.WriteListEnd();
    }
    for (int i = 0; i <= depth; ++i) w.WriteListEnd();
  });
}

TEST(ComponentStreams, NestingIsBoundedBeforeTheStackIs) {
  RegisterTestClasses();
  {
    // Exactly MaxNesting levels are accepted and create one gadget per level.
    TStringStream fits(NestedGadgets(TReader::MaxNesting));
    TTestRoot root(nullptr);
    ReadComponent(&fits, &root);
    EXPECT_EQ(root.ComponentCount(), TReader::MaxNesting);
  }
  for (int depth : {TReader::MaxNesting + 1, 60000}) {
    TStringStream deep(NestedGadgets(depth));
    TTestRoot root(nullptr);
    EXPECT_NE(MessageOf<EReadError>([&] { ReadComponent(&deep, &root); }).find("Nesting too deep"),
              std::string::npos);
    EXPECT_EQ(root.ComponentCount(), 0);
    // No gadget outlives the refused read, so the partly built ones were freed.
    EXPECT_EQ(LiveGadgets(), 0);
    // The text form of such a stream is refused the same way.
    EXPECT_THROW(ObjectBinaryToText(NestedGadgets(depth)), EReadError);
  }
  // Nested lists that are skipped rather than read.
  AnsiString lists = Written([](TWriter& w) {
    // 60000 list begins with no ends; SkipValue has to refuse by its depth limit, without
    // recursing through every level.
    for (int i = 0; i < 60000; ++i) w.WriteListBegin();
  });
  TStringStream s(lists);
  TReader r(&s);
  EXPECT_THROW(r.SkipValue(), EReadError);
}

}  // namespace

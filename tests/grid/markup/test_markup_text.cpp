// The markup text routines: plain text, colours, control tags, escapes and line breaks.
#include <gtest/gtest.h>

#include "grid/AsgHTMLE.h"

namespace {

TEST(MarkupText, MarkupToTextDropsTagsAndTurnsBreaksIntoLines) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {"a <B>bold</B> word", "a bold word"},
      {"one<br>two<BR>three<Br>", "one\r\ntwo\r\nthree\r\n"},
      {"above<hr>below", "above\r\nbelow"},
      {"x < y and more", "x < y and more"},
      {"<B>x</B> < y", "x < y"},
      {"a &amp; b", "a &amp; b"},
      {"", ""},
  };
  // The cases show that a "<" that starts no tag is kept, entities such as &amp; are not decoded,
  // and <br> in any case and <hr> become CRLF.
  for (const auto& c : cases) EXPECT_EQ(MarkupToText(c.In), c.Out) << c.In;
}

TEST(MarkupText, HexColoursAndTheFortyNames) {
  // A markup colour is written in the order red, green, blue, but TColor keeps the bytes the other
  // way round: "#0080FF" becomes 0xFF8000.
  EXPECT_EQ(HexToColor("#0080FF"), TColor(0xFF8000));
  EXPECT_EQ(HexToColor("#FF0000"), TColor(0x0000FF));
  // Only one pair is given, so it lands in the low byte and the missing pairs count as 0; a single
  // hex digit likewise reads as 0.
  EXPECT_EQ(HexToColor("#12"), TColor(0x12)) << "missing pairs read as 0";
  EXPECT_EQ(HexPairToInt("A"), 0);
  EXPECT_EQ(HexPairToInt("7F"), 127);
  const struct {
    const char* Name;
    uint32_t Value;
  } names[] = {
      {"clred", 0x0000FF},
      {"clblack", 0},
      {"clblue", 0xFF0000},
      {"clgreen", 0x008000},
      {"claqua", 0xFFFF00},
      {"clyellow", 0x00FFFF},
      {"clfuchsia", 0xFF00FF},
      {"clwhite", 0xFFFFFF},
      {"clsilver", 0xC0C0C0},
      {"clgray", 0x808080},
      {"clolive", 0x008080},
      {"clnavy", 0x800000},
      {"clpurple", 0x800080},
      {"clteal", 0x808000},
      {"clmaroon", 0x000080},
      {"cllime", 0x00FF00},
      {"clbackground", 0xFF000001},
      {"clactivecaption", 0xFF000002},
      {"clinactivecaption", 0xFF000003},
      {"clmenu", 0xFF000004},
      {"clwindow", 0xFF000005},
      {"clwindowframe", 0xFF000006},
      {"clmenutext", 0xFF000007},
      {"clwindowtext", 0xFF000008},
      {"clcaptiontext", 0xFF000009},
      {"clactiveborder", 0xFF00000A},
      {"clinactiveborder", 0xFF00000B},
      {"clappworkspace", 0xFF00000C},
      {"clhighlight", 0xFF00000D},
      {"clhighlighttext", 0xFF00000E},
      {"clbtnface", 0xFF00000F},
      {"clbtnshadow", 0xFF000010},
      {"clgraytext", 0xFF000011},
      {"clbtntext", 0xFF000012},
      {"clinactivecaptiontext", 0xFF000013},
      {"clbtnhighlight", 0xFF000014},
      {"cl3ddkshadow", 0xFF000015},
      {"cl3dlight", 0xFF000016},
      {"clinfotext", 0xFF000017},
      {"clinfobk", 0xFF000018},
  };
  // The first sixteen names are fixed colours; the other twenty-four are system colours,
  // 0xFF000000 plus an index from 1 to 24.
  for (const auto& n : names) EXPECT_EQ(uint32_t(ColorNameToColor(n.Name)), n.Value) << n.Name;
  EXPECT_EQ(ColorNameToColor("clRed"), TColor(0)) << "names compare exactly";
  EXPECT_EQ(ColorNameToColor("nocolour"), TColor(0));
}

TEST(MarkupText, ControlTagsAreReadAndRewrittenByID) {
  AnsiString type, id, width, value;
  // Attribute names match in any case; the type is upper-cased, the ID is kept as written, and
  // &lt; and &GT; in the value are decoded whatever their case.
  ParseControlTag("<CONTROL type=\"check\" Id=\"Mixed\" value=\"a&lt;b&GT;c\" WIDTH=\"40\">", type, id, width,
                  value);
  EXPECT_EQ(type, "CHECK");
  EXPECT_EQ(id, "Mixed");
  EXPECT_EQ(width, "40");
  EXPECT_EQ(value, "a<b>c");
  ParseControlTag("<CONTROL TYPE=EDIT ID=\"x>", type, id, width, value);
  EXPECT_EQ(type, "") << "an unquoted value is not read";
  EXPECT_EQ(id, "");
  EXPECT_EQ(value, "");

  AnsiString text =
      "A <CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"old\" WIDTH=\"50\"> and "
      "<control type=\"combo\" width=\"60\" id=\"e2\" value=\"keep\"> end";
  // Only the tag with ID e2 is rewritten, with upper-case names in the order ID, VALUE, WIDTH,
  // TYPE, an upper-cased type and "<" escaped as &lt;.
  EXPECT_TRUE(SetControlValue(text, "e2", "x<y"));
  EXPECT_EQ(text,
            "A <CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"old\" WIDTH=\"50\"> and "
            "<CONTROL ID=\"e2\" VALUE=\"x&lt;y\" WIDTH=\"60\" TYPE=\"COMBO\"> end");
  const AnsiString before = text;
  EXPECT_FALSE(SetControlValue(text, "E1", "new")) << "IDs compare case-sensitively";
  EXPECT_EQ(text, before);
}

TEST(MarkupText, ControlValuesReadBackAsTheyWereWritten) {
  // Values that once ended the quoted value early, were taken for another attribute, or lost an
  // escape on the way back.
  const char* const values[] = {"a\"b",          "\"",          "TYPE=\"BUTTON\"", "x width=\"5\" y", "&lt;",
                                "&amp;lt;",       "<>&\"'",       "ID=\"other\"",   "VALUE=\"z\"",     "&quot;",
                                "",               "plain text",   "a > b < c",      "&",               "&#60;"};
  // Each value is written into a fresh EDIT tag and parsed back, so none of them may end the
  // quoted value or look like another attribute.
  for (const char* v : values) {
    AnsiString text = "x <CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"old\" WIDTH=\"80\"> y";
    ASSERT_TRUE(SetControlValue(text, "e", v)) << v;
    const size_t at = text.find("<CONTROL"), gt = text.find('>', at);
    ASSERT_NE(gt, AnsiString::npos) << text;
    // The first ">" after "<CONTROL" must still close the tag, so a ">" inside a value must come
    // out escaped.
    EXPECT_EQ(text.substr(gt + 1), " y") << "the tag ends where it did: " << text;
    AnsiString type, id, width, value;
    ParseControlTag(text.substr(at, gt - at + 1), type, id, width, value);
    EXPECT_EQ(value, v) << text;
    EXPECT_EQ(type, "EDIT") << text;
    EXPECT_EQ(id, "e") << text;
    EXPECT_EQ(width, "80") << text;
    // Written again over itself, the control is still found by its ID.
    EXPECT_TRUE(SetControlValue(text, "e", v)) << text;
  }
  // Markup written before values were escaped this way reads as it did.
  AnsiString type, id, width, value;
  // Raw "&" and escapes in mixed case still read back, as "fish & chips <2>".
  ParseControlTag("<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"fish & chips &LT;2&gt;\" WIDTH=\"60\">", type, id,
                  width, value);
  EXPECT_EQ(value, "fish & chips <2>");
  EXPECT_EQ(type, "COMBO");
}

TEST(MarkupText, EscapesBreaksAndSearches) {
  EXPECT_EQ(EscapeAngles("<a>b<"), "&lt;a&gt;b&lt;");
  EXPECT_EQ(UnescapeAngles("&LT;a&gt;b&lt;"), "<a>b<");
  EXPECT_EQ(UnescapeAngles(EscapeAngles("<<>>")), "<<>>");
  // With true, CRLF and a lone CR each become one <BR> and a lone LF is dropped, so "c\nd" gives
  // "cd"; with false, every break is dropped.
  EXPECT_EQ(LineBreaksToMarkup("a\r\nb\rc\nd", true), "a<BR>b<BR>cd");
  EXPECT_EQ(LineBreaksToMarkup("a\r\nb", false), "ab");
  // Only the first "<#...>" loses its angle brackets; the second stays as it was.
  EXPECT_EQ(StripHashTag("x <#1> y <#2>"), "x #1 y <#2>");
  // A "<#" with no closing ">" still loses its "<".
  EXPECT_EQ(StripHashTag("<#open"), "#open");
  // The position is 1-based: "bR" matches "Br" at 3 in "a<Br>", and 0 means not found.
  EXPECT_EQ(PosNoCase("bR", "a<Br>"), 3);
  EXPECT_EQ(PosNoCase("zz", "abc"), 0);
  AnsiString s = "one TWO two";
  // Only the first match in any case, "TWO", is replaced, so the later "two" stays.
  EXPECT_TRUE(ReplaceFirstNoCase("two", "2", s));
  EXPECT_EQ(s, "one 2 two");
  EXPECT_FALSE(ReplaceFirstNoCase("three", "3", s));
}

}  // namespace

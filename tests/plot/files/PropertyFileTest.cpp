// The plot's "Plot Config" and annotation files: everything a configured plot publishes comes
// back, and a file of another type or with impossible counts changes nothing.
#include "platform/runtime/Lists.h"
#include "platform/runtime/Strings.h"
#include "plot/iPlotAnnotation.h"
#include "plot/iPlotDataCursor.h"
#include "plot/iPlotLabel.h"
#include "plot/iPlotLimit.h"
#include "plot/iPlotTable.h"
#include "tests/plot/files/FilesTestSupport.h"

namespace {

// Fixture whose Path puts a bare file name inside the temporary directory held by Temp, so each
// test reads and writes its own files.
class PlotPropertyFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* Name) const { return Temp.Path(Name); }
  // Away from every default, in the plot and in objects of most kinds.
  static void Configure(TiPlot& P) {
    P.SetOuterMarginLeft(9);
    P.SetHintsPause(700);
    P.SetBackGroundGradientEnabled(true);
    P.SetBackGroundGradientStartColor(0x123456);
    P.SetPrintMarginTop(2.5);
    P.SetPrintDocumentName("Run 7");
    P.SetUserCanAddRemoveChannels(true);
    P.SetDataFileFormat(ipdffCompactInterval);
    P.SetDataFileColumnSeparator(ipdfcsComma);
    P.SetLogBufferSize(12);
    P.GetHintsFont()->SetSize(13);
    P.SetTitleText("Volts and amps");
    // The new Y axis is named "Amps" so that the channel below can bind to it by name; after the
    // round trip the test checks that the channel points at Y axis 1 itself.
    P.GetYAxis(P.AddYAxis())->SetName("Amps");
    TiPlotChannelCustom* c = P.GetChannel(P.AddChannel());
    c->SetTitleText("Current");
    c->SetColor(0x00FF00);
    c->SetMarkersVisible(true);
    c->SetDataStyle(ipdsCompact);
    c->SetRingBufferSize(100);
    c->SetYAxisName("Amps");
    P.GetXAxis(0)->SetMin(-5);
    P.GetXAxis(0)->SetSpan(20);
    // Only the first limit moves away from its defaults; the second is added only to make
    // LimitCount 2.
    P.GetLimit(P.AddLimit())->SetLine1Position(3.5);
    P.AddLimit();
    P.AddTable();
    P.GetLabel(P.AddLabel())->SetCaption("second label");
    P.AddDataCursor();
  }
  TChannelTempDir Temp;
};

TEST_F(PlotPropertyFileTest, AConfiguredPlotComesBackWhole) {
  TiPlot source(nullptr);
  Configure(source);
  // Counts OnAfterSaveProperties calls; one save must fire it exactly once.
  int saved = 0;
  source.OnAfterSaveProperties = TNotifyEvent::Lambda([&](TObject*) { ++saved; });
  source.SavePropertyFile(Path("a.cfg"));
  EXPECT_EQ(saved, 1);

  TStringList lines;
  lines.LoadFromFile(Path("a.cfg"));
  // The type line must come first, so a ChannelCount line found at index 0 or below means the file
  // is malformed.
  ASSERT_GT(lines.Count(), 20);
  EXPECT_EQ(lines.Strings(0), "File Type = Plot Config");
  const int32_t counts = lines.IndexOf("ChannelCount = 2");
  ASSERT_GT(counts, 0);
  const char* const block[] = {"XAxisCount = 1",    "YAxisCount = 2",      "ToolBarCount = 1",
                               "LegendCount = 1",   "TableCount = 1",      "LabelCount = 2",
                               "DataViewCount = 1", "DataCursorCount = 2", "LimitCount = 2"};
  // The nine other counts must follow ChannelCount on consecutive lines in exactly this order,
  // e.g. "YAxisCount = 2" at counts + 2.
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(lines.Strings(counts + 1 + i), block[i]);
  EXPECT_GE(lines.IndexOf("Channel1.TitleText = Current"), 0);
  // The plot's own Name and a "Width = 500" line must not be written.
  EXPECT_LT(lines.IndexOf("Name = " + source.GetName()), 0);
  EXPECT_LT(lines.IndexOf("Width = 500"), 0);

  TiPlot target(nullptr);
  // The file has no AnnotationCount, yet this annotation is gone after the load, so loading a
  // config clears annotations.
  target.AddAnnotation();
  std::string events;
  target.OnBeforeLoadProperties = TNotifyEvent::Lambda([&](TObject*) { events += "before "; });
  target.OnAfterLoadProperties = TNotifyEvent::Lambda([&](TObject*) { events += "after"; });
  target.LoadPropertyFile(Path("a.cfg"));
  EXPECT_EQ(events, "before after");
  target.SavePropertyFile(Path("b.cfg"));
  // Saving the loaded plot must reproduce the first file byte for byte, which checks every written
  // property in one comparison.
  EXPECT_EQ(TChannelTempDir::Read(Path("b.cfg")), TChannelTempDir::Read(Path("a.cfg")));

  EXPECT_EQ(target.ChannelCount(), 2);
  EXPECT_EQ(target.LimitCount(), 2);
  EXPECT_EQ(target.AnnotationCount(), 0);
  EXPECT_EQ(target.GetTitleText(), "Volts and amps");
  EXPECT_EQ(target.GetLabel(1)->GetCaption(), "second label");
  EXPECT_EQ(target.GetHintsFont()->GetSize(), 13);
  EXPECT_EQ(target.GetChannel(1)->GetDataStyle(), ipdsCompact);
  EXPECT_EQ(target.GetChannel(1)->GetRingBufferSize(), 100);
  // The channel's Y axis reference is rebuilt from the saved name to the second axis object, not
  // kept as a bare name.
  EXPECT_EQ(target.GetChannel(1)->GetYAxis(), target.GetYAxis(1));
  EXPECT_EQ(target.GetDataFileFormat(), ipdffCompactInterval);

  // A second load replaces the objects again rather than adding to them.
  target.LoadPropertyFile(Path("a.cfg"));
  EXPECT_EQ(target.LimitCount(), 2);
  EXPECT_EQ(target.LabelCount(), 2);
}

// Each case starts from a plot with one default channel, one limit and one annotation, so
// unchanged counts of 1 show that nothing from the bad file was applied.
TEST_F(PlotPropertyFileTest, ForeignOrImpossibleFilesChangeNothing) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  // The third case shows that the type check ignores case, so the failure comes from ChannelCount;
  // its valid LimitCount = 1 still must not be applied, so counts are checked before any object
  // changes.
  const Case cases[] = {
      {"File Type = TiKnob\r\nChannelCount = 0\r\n", "Incompatible Plot Configuration File Type"},
      {"ChannelCount = 0\r\n", "Incompatible Plot Configuration File Type"},
      {"File Type = plot config\r\nLimitCount = 1\r\nChannelCount = 5000\r\n",
       "Invalid ChannelCount 5000 (0 to 1000 expected)"},
      {"File Type = Plot Config\r\nLimitCount = -1\r\n", "Invalid LimitCount -1 (0 to 1000 expected)"},
      {"File Type = Plot Config\r\nLimitCount = many\r\n", "'many' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    TiPlot plot(nullptr);
    plot.AddLimit();
    plot.AddAnnotation();
    TChannelTempDir::Write(Path("bad.cfg"), c.Text);
    EXPECT_EQ(MessageOf([&] { plot.LoadPropertyFile(Path("bad.cfg")); }),
              std::string("Error Loading Properties - ") + c.Message);
    EXPECT_EQ(plot.ChannelCount(), 1);
    EXPECT_EQ(plot.LimitCount(), 1);
    EXPECT_EQ(plot.AnnotationCount(), 1);
  }
}

// A file of nothing but counts at their limit: ten thousand objects, each named on its way in.
// This took minutes while every rename went to every object and each limit then looked its axes
// up by name; references by name still follow renames.
TEST_F(PlotPropertyFileTest, EveryCountAtTheLimitLoads) {
  std::string text = "File Type = Plot Config\r\n";
  for (const char* kind : {"Channel", "XAxis", "YAxis", "ToolBar", "Legend", "Table", "Label", "DataView",
                           "DataCursor", "Limit"})
    text += std::string(kind) + "Count = 1000\r\n";
  TChannelTempDir::Write(Path("many.cfg"), text);
  TiPlot plot(nullptr);
  plot.LoadPropertyFile(Path("many.cfg"));
  // Ten kinds at 1000 each make the ten thousand objects; 1000 is the highest count accepted.
  for (const int32_t count : {plot.ChannelCount(), plot.XAxisCount(), plot.YAxisCount(), plot.ToolBarCount(),
                              plot.LegendCount(), plot.TableCount(), plot.LabelCount(), plot.DataViewCount(),
                              plot.DataCursorCount(), plot.LimitCount()})
    EXPECT_EQ(count, 1000);
  // Loaded channels are named with a one-based number: index 999 gives "Channel 1000".
  EXPECT_EQ(plot.GetChannel(999)->GetName(), "Channel 1000");

  const AnsiString firstX = plot.GetXAxis(0)->GetName();
  // A limit loaded without its own axis settings refers to the first X axis by that axis's name.
  ASSERT_EQ(plot.GetLimit(999)->GetXAxisName(), firstX);
  ASSERT_EQ(plot.GetChannel(999)->GetXAxis(), plot.GetXAxis(0));  // a channel follows the axis it found
  // Renaming the axis must carry over to the stored names in both the limit and the channel.
  plot.GetXAxis(0)->SetName("Volts");
  EXPECT_EQ(plot.GetLimit(999)->GetXAxisName(), "Volts");
  EXPECT_EQ(plot.GetChannel(999)->GetXAxisName(), "Volts");
  // The cursor stores a channel name; after FindChannel resolves it and the channel is renamed,
  // the cursor's stored name must change with it.
  const AnsiString cursorChannel = plot.GetDataCursor(0)->GetChannelName();
  TiPlotChannelCustom* followed = plot.FindChannel(cursorChannel);
  ASSERT_NE(followed, nullptr);
  followed->SetName("Amps");
  EXPECT_EQ(plot.GetDataCursor(0)->GetChannelName(), "Amps");
}

// A value an object refuses is reported, after every object of the file is in place.
TEST_F(PlotPropertyFileTest, ARefusedValueStillLeavesTheObjects) {
  TiPlot source(nullptr);
  Configure(source);
  source.SavePropertyFile(Path("a.cfg"));
  AnsiString text = TChannelTempDir::Read(Path("a.cfg"));
  // 19 is the length of "OuterMarginLeft = 9", so only the value turns into the non-numeric "x".
  text.replace(text.find("OuterMarginLeft = 9"), 19, "OuterMarginLeft = x");
  TChannelTempDir::Write(Path("a.cfg"), text);
  TiPlot target(nullptr);
  const std::string message = MessageOf([&] { target.LoadPropertyFile(Path("a.cfg")); });
  // rfind from position 0 checks only for the prefix; the detail after it is not pinned.
  EXPECT_EQ(message.rfind("Error Loading Properties - ", 0), 0u) << message;
  // Both counts from the file are applied even though a later value failed.
  EXPECT_EQ(target.ChannelCount(), 2);
  EXPECT_EQ(target.LimitCount(), 2);
}

TEST_F(PlotPropertyFileTest, AnnotationsComeBackWhole) {
  TiPlot source(nullptr);
  // Each annotation gets its own text, X and brush colour, so the two saved blocks differ.
  for (int i = 0; i < 2; ++i) {
    TiPlotAnnotation* a = source.GetAnnotation(source.AddAnnotation());
    a->SetText("note " + IntToStr(i));
    a->SetX(1.5 + i);
    a->SetBrushColor(0x0000FF + i);
  }
  source.SaveAnnotationsToFile(Path("a.ano"));
  const std::string saved = TChannelTempDir::Read(Path("a.ano"));
  // An annotation file starts with the count and has no File Type line; properties are prefixed by
  // the zero-based index.
  EXPECT_EQ(saved.rfind("AnnotationCount = 2\r\nAnnotation0.", 0), 0u);

  TiPlot target(nullptr);
  // This annotation is replaced, not added to: the count after the load is 2, not 3.
  target.AddAnnotation();
  target.LoadAnnotationsFromFile(Path("a.ano"));
  ASSERT_EQ(target.AnnotationCount(), 2);
  EXPECT_EQ(target.GetAnnotation(1)->GetText(), "note 1");
  target.SaveAnnotationsToFile(Path("b.ano"));
  EXPECT_EQ(TChannelTempDir::Read(Path("b.ano")), saved);

  // An out-of-range count is rejected and the two loaded annotations stay.
  TChannelTempDir::Write(Path("c.ano"), "AnnotationCount = 100000\r\n");
  EXPECT_EQ(MessageOf([&] { target.LoadAnnotationsFromFile(Path("c.ano")); }),
            "Error Loading Annotations - Invalid AnnotationCount 100000 (0 to 1000 expected)");
  EXPECT_EQ(target.AnnotationCount(), 2);
  // Saving into a directory that does not exist reports an error that begins with the saving
  // prefix.
  EXPECT_EQ(MessageOf([&] {
              target.SaveAnnotationsToFile(Temp.Dir + "/no/such/dir.ano");
            }).rfind("Error Saving Annotations - ", 0),
            0u);
}

}  // namespace

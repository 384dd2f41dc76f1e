// The visual-styles binding through the platform's injectable provider: reference counting,
// the table of entry points, and the switch between visual-style drawing and the classic look.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "themed_controls/te_winxp.h"

namespace {

// vsCalls records each call the fake IsAppThemed and IsThemeActive receive, in order, so a test
// can check which of them VisualStylesActive asked and in what order; SetUp clears it.
std::vector<std::string> vsCalls;
// FakeIsAppThemed returns this value; SetUp puts it back to TRUE so a test that turns it off does
// not carry over into the next.
BOOL vsAppThemed = TRUE;

BOOL FakeIsAppThemed() {
  vsCalls.push_back("IsAppThemed");
  return vsAppThemed;
}
BOOL FakeIsThemeActive() {
  vsCalls.push_back("IsThemeActive");
  return TRUE;
}
// Gives a non-null handle without opening anything; the tests here only compare this function's
// address with the bound table.
HTHEME FakeOpenThemeData(HWND, LPCWSTR) { return reinterpret_cast<HTHEME>(1); }

// Each test starts with the binding unloaded and a count of 0, and leaves it as it found it.
class TeVisualStyles : public testing::Test {
 protected:
  // base_ keeps the count found before the test so TearDown can give it back; Drain then brings
  // the count to 0, so each test starts unloaded.
  void SetUp() override {
    base_ = VisualStyleApiRefCount();
    Drain();
    vsCalls.clear();
    vsAppThemed = TRUE;
  }
  // Releases down to zero, removes the provider, then loads base_ times, so a count of 2 found at
  // SetUp is 2 again afterwards.
  void TearDown() override {
    Drain();
    RemoveVisualStylesProvider();
    for (int i = 0; i < base_; ++i) LoadVisualStyleApi();
  }
  static void Drain() {
    while (VisualStyleApiRefCount() > 0) ReleaseVisualStyleApi();
  }
  // Sets only three entry points; the test below expects six named members to stay empty and every
  // other cell to be filled.
  static TVisualStylesProvider FullProvider() {
    TVisualStylesProvider p;
    p.OpenThemeData = &FakeOpenThemeData;
    p.IsAppThemed = &FakeIsAppThemed;
    p.IsThemeActive = &FakeIsThemeActive;
    return p;
  }
  int base_ = 0;
};

// With no provider, each load reports failure yet still raises the count, here to 2.
TEST_F(TeVisualStyles, WithoutTheLibraryTheCountStillMovesAndStylesAreOff) {
  EXPECT_FALSE(LoadVisualStyleApi());
  EXPECT_FALSE(LoadVisualStyleApi());
  EXPECT_EQ(VisualStyleApiRefCount(), 2);
  EXPECT_FALSE(VisualStyleApiLoaded());
  EXPECT_FALSE(VisualStylesActive());
  EXPECT_EQ(VisualStyleApi().OpenThemeData, nullptr);
  ReleaseVisualStyleApi();
  ReleaseVisualStyleApi();
  // The third release finds the count at 0 and leaves it there.
  ReleaseVisualStyleApi();  // below zero is refused
  EXPECT_EQ(VisualStyleApiRefCount(), 0);
}

// The first release leaves one user, so the binding stays; the second frees it and empties the
// cells.
TEST_F(TeVisualStyles, ProviderIsBoundUnderTheCountAndFreedAtZero) {
  InstallVisualStylesProvider(FullProvider());
  ASSERT_TRUE(LoadVisualStyleApi());
  ASSERT_TRUE(LoadVisualStyleApi());
  EXPECT_EQ(VisualStyleApi().OpenThemeData, &FakeOpenThemeData);
  EXPECT_TRUE(VisualStylesActive());
  EXPECT_EQ(vsCalls, (std::vector<std::string>{"IsAppThemed", "IsThemeActive"}));
  // Every name the library exports fills its cell; the members this provider left out stay empty.
  const std::set<std::string> leftOut = {"CloseThemeData",   "DrawThemeBackground",      "DrawThemeText",
                                         "GetThemePartSize", "GetThemeBackgroundRegion", "GetThemeSysColor"};
  for (int i = 0; i < kTeVisualStyleEntryCount; ++i)
    EXPECT_EQ(VisualStyleApi().Cells[i] == nullptr, leftOut.count(VisualStyleEntryName(i)) == 1)
        << VisualStyleEntryName(i);
  ReleaseVisualStyleApi();
  EXPECT_TRUE(VisualStyleApiLoaded()) << "one user is left";
  ReleaseVisualStyleApi();
  EXPECT_FALSE(VisualStyleApiLoaded());
  EXPECT_EQ(VisualStyleApi().OpenThemeData, nullptr);
  EXPECT_EQ(VisualStyleApi().Cells[0], nullptr);
  EXPECT_FALSE(VisualStylesActive());
}

// Turning vsAppThemed off after the load shows VisualStylesActive stops as soon as IsAppThemed
// returns FALSE.
TEST_F(TeVisualStyles, ThemeActiveIsNotAskedWhenTheApplicationIsNotThemed) {
  InstallVisualStylesProvider(FullProvider());
  ASSERT_TRUE(LoadVisualStyleApi());
  vsAppThemed = FALSE;
  EXPECT_FALSE(VisualStylesActive());
  EXPECT_EQ(vsCalls, std::vector<std::string>{"IsAppThemed"});
}

// The null member becomes a null cell, and VisualStylesActive is false even though IsAppThemed
// returns TRUE.
TEST_F(TeVisualStyles, AMissingEntryIsAnEmptyCellAndCountsAsNotActive) {
  TVisualStylesProvider p = FullProvider();
  p.IsThemeActive = nullptr;
  InstallVisualStylesProvider(p);
  ASSERT_TRUE(LoadVisualStyleApi());
  EXPECT_EQ(VisualStyleApi().IsThemeActive, nullptr);
  EXPECT_FALSE(VisualStylesActive());
  int isThemeActive = -1;
  // Finds the index by name, so the check does not depend on where IsThemeActive sits in the
  // table.
  for (int i = 0; i < kTeVisualStyleEntryCount; ++i)
    if (std::strcmp(VisualStyleEntryName(i), "IsThemeActive") == 0) isThemeActive = i;
  ASSERT_GE(isThemeActive, 0);
  EXPECT_EQ(VisualStyleApi().Cells[isThemeActive], nullptr);
}

TEST_F(TeVisualStyles, TableNamesFollowTheBindingOrder) {
  struct Case {
    int index;
    const char* name;
  } cases[] = {{0, "OpenThemeData"},         {4, "GetThemeBackgroundContentRect"}, {5, "GetThemePartSize"},
               {35, "IsThemeActive"},        {36, "IsAppThemed"},                  {45, "EnableTheming"}};
  for (const Case& c : cases) EXPECT_STREQ(VisualStyleEntryName(c.index), c.name) << c.index;
  // One past the last index yields nullptr.
  EXPECT_EQ(VisualStyleEntryName(kTeVisualStyleEntryCount), nullptr);
}

}  // namespace

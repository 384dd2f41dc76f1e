// The system look: colours, metrics, edges, frame controls, icons and printer DCs.
#include <cstring>

#include "GdiTestUtil.h"
#include "platform/os/gdi/Icons.h"
#include "platform/os/gdi/Printer.h"
#include "platform/runtime/Exceptions.h"

namespace {

// Converts a COLORREF, which keeps red in its low byte, into the 0x00RRGGBB order that
// Canvas32::rgb reads, so RGB(255, 255, 225) = 0xE1FFFF becomes 0xFFFFE1.
uint32_t Px(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

TEST(Look, FixedSystemColoursAndMetrics) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
  EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), 0u);
  // An index past the colour table answers 0 rather than failing.
  EXPECT_EQ(GetSysColor(99), 0u);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // The brush for a system colour is shared: asking twice gives one handle, and DeleteObject on it
  // leaves a live brush behind.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  DeleteObject(face);
  EXPECT_EQ(GetObjectType(face), OBJ_BRUSH);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
  // SetSystemMetric changes the metric for everything that runs later, so the old value is read
  // first and put back once the check is done.
  int old = GetSystemMetrics(SM_CXSCREEN);
  SetSystemMetric(SM_CXSCREEN, 800);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  SetSystemMetric(SM_CXSCREEN, old);
  // FillRect takes a system colour index plus one in place of a brush.
  Canvas32 c(2, 2);
  RECT r{0, 0, 2, 2};
  FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1));
  EXPECT_EQ(c.rgb(0, 0), Px(GetSysColor(COLOR_INFOBK)));
}

TEST(Look, EdgesInTheFourThreeDColours) {
  Canvas32 c(10, 10);
  RECT r{0, 0, 10, 10};
  // BF_ADJUST moves the rectangle in by the two-pixel edge, so 0..10 becomes 2..8; a raised edge
  // draws its outer left ring in 3DLIGHT and its inner one in BTNHIGHLIGHT, the right side in
  // DKSHADOW then BTNSHADOW, and BF_MIDDLE fills the inside with the face.
  EXPECT_TRUE(DrawEdge(c.dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
  EXPECT_EQ(r, (RECT{2, 2, 8, 8}));
  EXPECT_EQ(c.rgb(0, 5), Px(GetSysColor(COLOR_3DLIGHT)));
  EXPECT_EQ(c.rgb(1, 5), Px(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(c.rgb(9, 5), Px(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_EQ(c.rgb(8, 5), Px(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(c.rgb(5, 5), Px(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(c.rgb(9, 0), Px(GetSysColor(COLOR_3DDKSHADOW)));  // the corner goes to the bottom-right colour
  RECT s{0, 0, 10, 10};
  // A sunken edge swaps the sides: shadow colours on the left and top, the highlight on the right.
  DrawEdge(c.dc, &s, EDGE_SUNKEN, BF_RECT);
  EXPECT_EQ(c.rgb(0, 5), Px(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(c.rgb(1, 5), Px(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_EQ(c.rgb(9, 5), Px(GetSysColor(COLOR_BTNHIGHLIGHT)));
}

TEST(Look, FrameControlGlyphsArePureBlackOnAFace) {
  struct Case {
    UINT type, state;
  } cases[] = {{DFC_CAPTION, DFCS_CAPTIONCLOSE},
               {DFC_CAPTION, DFCS_CAPTIONMIN},
               {DFC_CAPTION, DFCS_CAPTIONMAX},
               {DFC_CAPTION, DFCS_CAPTIONRESTORE},
               {DFC_CAPTION, DFCS_CAPTIONHELP},
               {DFC_SCROLL, DFCS_SCROLLUP},
               {DFC_SCROLL, DFCS_SCROLLCOMBOBOX},
               {DFC_MENU, DFCS_MENUARROW},
               {DFC_MENU, DFCS_MENUCHECK},
               {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
               {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED},
               {DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED | DFCS_FLAT}};
  for (const Case& k : cases) {
    Canvas32 c(16, 16);  // a fresh DIB: all pixels 0
    RECT r{0, 0, 16, 16};
    EXPECT_TRUE(DrawFrameControl(c.dc, &r, k.type, k.state));
    int glyph = 0, untouched = 0;
    // The canvas starts all zero, so a pixel still zero in all four bytes is either black ink or
    // never drawn; a count below half of the 12 x 12 inside proves that the face covered the rest.
    for (int y = 2; y < 14; ++y)
      for (int x = 2; x < 14; ++x) glyph += c.at(x, y) == 0 && c.rgb(x, y) == 0;
    // Any pixel with a nonzero alpha byte means the control wrote alpha, which it must not do.
    for (int i = 0; i < 256; ++i) untouched += c.bits[i] >> 24 != 0;
    EXPECT_GT(glyph, 2) << k.type << " " << k.state;
    EXPECT_LT(glyph, 12 * 12 / 2) << k.type << " " << k.state;  // a glyph, not a black face
    EXPECT_EQ(untouched, 0);
    if (k.type == DFC_MENU) {
      // Menu glyphs sit on white instead of the button face.
      EXPECT_EQ(c.rgb(0, 0), 0xFFFFFFu);
    }
  }
  // The push button adjusts the rectangle to its inside.
  Canvas32 c(20, 20);
  RECT r{0, 0, 20, 20};
  // DFCS_ADJUSTRECT hands back the push button's inside, two pixels in from each side.
  DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  EXPECT_EQ(r, (RECT{2, 2, 18, 18}));
}

TEST(Look, Icons) {
  // With no module, LoadIcon returns one shared handle, and DestroyIcon leaves it usable.
  HICON app = LoadIcon(nullptr, IDI_APPLICATION);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(LoadIcon(nullptr, IDI_APPLICATION), app);
  DestroyIcon(app);
  EXPECT_NE(GetIconSurface(app), nullptr);  // the shared icon survives
  // Colour and mask: white mask bits are transparent.
  HBITMAP color = CreateBitmap(2, 1, 1, 32, nullptr), mask = CreateBitmap(2, 1, 1, 1, nullptr);
  GetBitmapSurface(color)->Pixels[0] = 0x0000FF;
  GetBitmapSurface(color)->Pixels[1] = 0x00FF00;
  // The mask is black for pixel 0 and white for pixel 1, so only pixel 0 of the colour bitmap
  // shows.
  GetBitmapSurface(mask)->Pixels[1] = 0xFFFFFF;
  ICONINFO info;
  info.hbmColor = color;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  Canvas32 c(4, 1);
  c.Fill(0x777777);
  // Zero widths take the icon's own 2 x 1 size, so drawn from x = 1 it covers pixels 1 and 2, and
  // pixel 2 keeps the grey because its mask bit is white.
  DrawIconEx(c.dc, 1, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(c.rgb(1, 0), 0x0000FFu);
  EXPECT_EQ(c.rgb(2, 0), 0x777777u);
  // Through the .ico bytes the opaque pixel comes back with alpha 0xFF and the masked one with
  // alpha 0.
  std::vector<uint8_t> file = IconToIcoFile(icon);
  HICON back = CreateIconFromIcoFile(file.data(), file.size(), 32);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(GetIconSurface(back)->Pixels[0], 0xFF0000FFu);
  EXPECT_EQ(GetIconSurface(back)->Pixels[1] >> 24, 0u);
  HICON big = static_cast<HICON>(CopyImage(back, IMAGE_ICON, 16, 8, 0));
  EXPECT_EQ(GetIconSurface(big)->Width, 16);
  for (HICON h : {icon, back, big}) DestroyIcon(h);
  DeleteObject(color);
  DeleteObject(mask);
  std::vector<uint8_t> junk(10, 1);
  // Bytes that do not form an icon file throw EInvalidGraphic rather than answer nullptr.
  EXPECT_THROW(CreateIconFromIcoFile(junk.data(), junk.size(), 32), EInvalidGraphic);
}

// Keeps the documents a printer DC hands over.
struct FakeService : IPrintService {
  // Each document handed over, in the order it came.
  std::vector<TPrintDocument> docs;
  bool PrintDocument(const TPrintDocument& d) override {
    docs.push_back(d);
    return true;
  }
};

TEST(Look, PrinterPagesReachThePrintService) {
  auto service = std::make_shared<FakeService>();
  TPrinterDeviceInfo dev;
  // At 150 dpi these pixels are an 8.5 x 11 inch page with a printable area of 1200 x 1500 set 25
  // and 30 pixels in.
  dev.DpiX = dev.DpiY = 150;
  dev.PhysicalWidth = 1275, dev.PhysicalHeight = 1650, dev.OffsetX = 25, dev.OffsetY = 30;
  dev.PrintableWidth = 1200, dev.PrintableHeight = 1500;
  HDC dc = CreatePrinterDC(dev, service);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 1275);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 30);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1200);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  DOCINFOA doc;
  doc.lpszDocName = "Report";
  EXPECT_GT(StartDocA(dc, &doc), 0);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(StartPage(dc), 1);
    if (page == 0) SelectObject(dc, blue);  // the second page keeps the brush
    Rectangle(dc, 100, 100, 600, 400);
    EXPECT_EQ(EndPage(dc), 1);
  }
  EXPECT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);
  DeleteObject(blue);
  // The whole document, both pages in it, reaches the service only once, after EndDoc.
  ASSERT_EQ(service->docs.size(), 1u);
  ASSERT_EQ(service->docs[0].Pages.size(), 2u);
  EXPECT_EQ(service->docs[0].Title, "Report");
  TSurface page(120, 150);  // a tenth of the printable area
  ASSERT_TRUE(RenderPrintPage(service->docs[0].Pages[1], page));
  // The rectangle at 100..600 by 100..400 device pixels lands at 10..60 by 10..40 on this
  // tenth-size page, so (35, 25) is inside and blue on the second page too, while (5, 5) is bare
  // white paper.
  EXPECT_EQ(page.Row(25)[35] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(page.Row(5)[5] & 0xFFFFFF, 0xFFFFFFu);
}

// A service that prints page by page gets each page as it ends, never the whole document; a
// document given up is dropped unfinished.
struct PageByPageService : IPrintService {
  struct Job : IPrintJob {
    // A pointer back to the service, so that the job can write to its log; the destructor marks
    // with "-" when the DC lets the job go.
    PageByPageService* owner;
    explicit Job(PageByPageService* o) : owner(o) {}
    ~Job() override { owner->log += "-"; }
    bool AddPage(const std::vector<uint8_t>& page) override {
      // "?" would show a page that arrived with no bytes.
      owner->log += page.empty() ? "?" : "p";
      return true;
    }
    bool Finish() override {
      owner->log += "f";
      return true;
    }
  };
  std::string log;
  std::unique_ptr<IPrintJob> StartDocument(const TPrintDocument& d) override {
    log += "s:" + d.Title + ";";
    return std::make_unique<Job>(this);
  }
  // Logs "whole", which none of the expected logs contain, so a call here would fail the test.
  bool PrintDocument(const TPrintDocument&) override {
    log += "whole";
    return true;
  }
};

TEST(Look, PrinterPagesReachAPageByPageServiceAsTheyEnd) {
  auto service = std::make_shared<PageByPageService>();
  TPrinterDeviceInfo dev;
  HDC dc = CreatePrinterDC(dev, service);
  DOCINFOA doc;
  doc.lpszDocName = "Run";
  ASSERT_GT(StartDocA(dc, &doc), 0);
  // StartDocA opens the job at once, before any page.
  EXPECT_EQ(service->log, "s:Run;");
  for (int page = 0; page < 2; ++page) {
    StartPage(dc);
    Rectangle(dc, 100, 100, 600, 400);
    EXPECT_EQ(EndPage(dc), 1);
  }
  // Each EndPage has already passed its page on.
  EXPECT_EQ(service->log, "s:Run;pp");
  EXPECT_EQ(EndDoc(dc), 1);
  // EndDoc finishes the job and then lets it go.
  EXPECT_EQ(service->log, "s:Run;ppf-");
  service->log.clear();
  StartDocA(dc, &doc);
  StartPage(dc);
  EndPage(dc);
  StartPage(dc);
  // The second page was started but never ended, so only the first page was sent, and the job is
  // let go without Finish.
  EXPECT_EQ(AbortDoc(dc), 1);
  EXPECT_EQ(service->log, "s:Run;p-") << "dropped, not finished";
  DeleteDC(dc);
}

}  // namespace

#include "platform/os/gdi/VisualStyles.h"
#include "platform/os/kernel/Kernel.h"

namespace {

// A provider that reports styles on and paints backgrounds red.
BOOL Yes() { return TRUE; }
// Only the "Button" class gets a theme; the handle 1 serves as a non-null token.
HTHEME Open(HWND, LPCWSTR cls) {
  return std::u16string(cls) == u"Button" ? reinterpret_cast<HTHEME>(1) : nullptr;
}
HRESULT Close(HTHEME) { return S_OK; }
// Ignores the part, state and clip, and fills the given rectangle red.
HRESULT Paint(HTHEME, HDC dc, int, int, const RECT* rc, const RECT*) {
  HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, rc, b);
  DeleteObject(b);
  return S_OK;
}

TEST(Look, VisualStylesAreOffUnlessAProviderIsInstalled) {
  // Without a provider there is no theme, no uxtheme module, and theme colours fall back to the
  // system colours.
  EXPECT_FALSE(IsThemeActive());
  EXPECT_EQ(OpenThemeData(nullptr, u"Button"), nullptr);
  EXPECT_EQ(LoadLibrary("uxtheme.dll"), nullptr);
  EXPECT_EQ(GetThemeSysColor(nullptr, COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
  TVisualStylesProvider p;
  p.IsAppThemed = Yes;
  p.IsThemeActive = Yes;
  p.OpenThemeData = Open;
  p.CloseThemeData = Close;
  p.DrawThemeBackground = Paint;
  InstallVisualStylesProvider(p);
  // Found by name, as code that binds the library at run time does.
  HMODULE m = LoadLibrary("UXTHEME.DLL");
  ASSERT_NE(m, nullptr);
  // GetProcAddress's result goes through a plain function pointer type before the cast to the real
  // signature.
  auto active =
      reinterpret_cast<BOOL (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(m, "IsThemeActive")));
  ASSERT_NE(active, nullptr);
  EXPECT_TRUE(active());
  // GetThemeSysColor is not handed out by name even with a provider installed.
  EXPECT_EQ(GetProcAddress(m, "GetThemeSysColor"), nullptr);
  FreeLibrary(m);
  HTHEME t = OpenThemeData(nullptr, u"Button");
  ASSERT_NE(t, nullptr);
  Canvas32 c(4, 4);
  RECT r{0, 0, 2, 2};
  // The rectangle 0..2 holds pixel (1, 1), which Paint turned red.
  EXPECT_EQ(DrawThemeBackground(t, c.dc, 1, 1, &r, nullptr), S_OK);
  EXPECT_EQ(c.rgb(1, 1), 0xFF0000u);
  CloseThemeData(t);
  // Removing the provider brings back the off state, so later tests see no styles.
  RemoveVisualStylesProvider();
  EXPECT_FALSE(IsThemeActive());
  EXPECT_EQ(LoadLibrary("uxtheme.dll"), nullptr);
}

}  // namespace

// The shell: opening through a stubbed opener (argument vectors, never a shell), dropped files,
// the in-process notification icon, version information, file information and help.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/os/gdi/Icons.h"
#include "platform/os/shell/ShellAPI.h"
#include "platform/runtime/Files.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the test temp directory, keyed by process id, with a stub
// opener script in it that ShellExecute runs through PL_OPENER; Recorded reads back what the stub
// received, and TearDown drops both the variable and the folder.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("shell-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Records its arguments one per line, then fails when asked to.
    opener = dir / "opener.sh";
    // The arguments go to a .tmp file that is then renamed, so Recorded never reads a half-written
    // list; a first argument containing "fail" makes the stub exit 4.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                          << (dir / "args").string() << ".tmp\"\nmv \"" << (dir / "args").string()
                          << ".tmp\" \"" << (dir / "args").string()
                          << "\"\ncase \"$1\" in *fail*) exit 4;; esac\nexit 0\n";
    // Without the execute bit the opener cannot be started at all, and each open would fail.
    fs::permissions(opener, fs::perms::owner_all);
    setenv("PL_OPENER", opener.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PL_OPENER");
    fs::remove_all(dir);
  }
  // The arguments the opener got, once it wrote them.
  std::vector<std::string> Recorded() {
    fs::path args = dir / "args";
    // Polls up to 200 times at 10 ms, about two seconds, because the opener may finish after
    // ShellExecute has returned.
    for (int i = 0; i < 200 && !fs::exists(args); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(args);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Removing the file makes the next call wait for a fresh write instead of reading this one
    // again.
    fs::remove(args);
    return lines;
  }
  // Turns the returned HINSTANCE into a number; following the Win32 convention, values above 32
  // mean success and smaller ones are error codes.
  static intptr_t Open(const std::string& target, const char* verb = "open") {
    return reinterpret_cast<intptr_t>(
        ShellExecute(nullptr, verb, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  }
  fs::path dir, opener;
};

TEST_F(ShellTest, OpensWithOneArgumentThatNoShellInterprets) {
  // A file name full of quotes, a semicolon and command substitutions; the opener must get it as
  // one argument, and the touch commands in it must never run.
  std::string odd = (dir / "a b \"c\" ; touch pwned $(touch pwned2) 'q'.txt").string();
  std::ofstream(odd) << "x";
  std::string web = "https://example.com/?q=a b;c&d=$(x)";
  for (const std::string& target : {odd, web, std::string("mailto:someone@example.com")}) {
    EXPECT_GT(Open(target), 32) << target;
    EXPECT_EQ(Recorded(), std::vector<std::string>{target});
  }
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists("pwned2"));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  // Relative to the folder given.
  std::ofstream(dir / "doc.txt") << "x";
  // The null verb means the default action; "doc.txt" is resolved against the given folder, so the
  // opener receives the full path.
  EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecute(nullptr, nullptr, "doc.txt", nullptr, dir.c_str(), 1)),
            32);
  EXPECT_EQ(Recorded(), std::vector<std::string>{(dir / "doc.txt").string()});
}

// Names and addresses in the program's text reach the system and the opener as it spells them.
TEST_F(ShellTest, NamesBeyondAsciiOpenAsTheSystemSpellsThem) {
  const fs::path folder = dir /
                          "B\xC3\xBC"
                          "cher \xCE\x94";  // Bücher Δ
  const fs::path file = folder / "M\xC3\xBCller.txt";
  fs::create_directories(folder);
  std::ofstream(file) << "x";
  const AnsiString shownFolder = FileNameFromSys(folder.string());
  // FileNameFromSys gives the name in the program's own text; the opener must still get the
  // system's byte spelling back.
  EXPECT_GT(Open(FileNameFromSys(file.string())), 32);
  EXPECT_EQ(Recorded(), std::vector<std::string>{file.string()});
  // A bare name in the single-byte text, resolved inside the converted folder, reaches the same
  // file.
  EXPECT_GT(reinterpret_cast<intptr_t>(
                ShellExecute(nullptr, nullptr, "M\xFCller.txt", nullptr, shownFolder.c_str(), 1)),
            32);
  EXPECT_EQ(Recorded(), std::vector<std::string>{file.string()});
  EXPECT_GT(Open("https://example.com/M\xFCller"), 32);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"https://example.com/M\xC3\xBCller"});
  SHFILEINFOA info;
  ASSERT_NE(SHGetFileInfoA(shownFolder.c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES), 0u);
  EXPECT_EQ(info.dwAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY_SHELL));
}

// Each case checks how a kind of failure becomes a code: a missing or empty target, an unsupported
// verb, an unhandled scheme, and the stub's exit 4 from the "fail" file.
TEST_F(ShellTest, FailuresAnswerSystemCodes) {
  std::ofstream(dir / "fail.txt") << "x";
  struct Case {
    std::string target;
    const char* verb;
    intptr_t code;
  } cases[] = {
      {(dir / "missing.txt").string(), "open", ERROR_FILE_NOT_FOUND},
      {"", "open", ERROR_FILE_NOT_FOUND},
      {(dir / "fail.txt").string(), "print", SE_ERR_NOASSOC},
      {"javascript:alert(1)", "open", SE_ERR_NOASSOC},
      {"smb://server/share", "open", SE_ERR_NOASSOC},
      {(dir / "fail.txt").string(), "open", SE_ERR_ACCESSDENIED},
  };
  for (const Case& c : cases) EXPECT_EQ(Open(c.target, c.verb), c.code) << c.target << " " << c.verb;
  // An opener path that does not exist counts as having no association, not as a missing file.
  setenv("PL_OPENER", (dir / "no-such-opener").c_str(), 1);
  std::ofstream(dir / "doc.txt") << "x";
  EXPECT_EQ(Open((dir / "doc.txt").string()), SE_ERR_NOASSOC) << "no opener";
}

HWND ShellTestWindow(HWND parent) {
  // The static initialiser registers the window class once for all tests that call this.
  static const char* name = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ShellTestWindow";
    RegisterClass(&wc);
    return "ShellTestWindow";
  }();
  // A child sits visible at (10, 20) inside its parent; a top-level window is a popup at (100,
  // 50).
  return CreateWindowEx(0, name, "", parent ? WS_CHILD | WS_VISIBLE : WS_POPUP, parent ? 10 : 100,
                        parent ? 20 : 50, 200, 100, parent, nullptr, nullptr, nullptr);
}

TEST(ShellDrop, FilesDroppedOnAChildReachTheAcceptingParent) {
  HWND top = ShellTestWindow(nullptr);
  HWND child = ShellTestWindow(top);
  EXPECT_FALSE(DropFilesOnWindow(child, {"/tmp/x"}, POINT{1, 1})) << "nobody accepts files yet";
  DragAcceptFiles(top, TRUE);
  // The drop lands on the child but is delivered to top, the nearest window that accepts files.
  ASSERT_TRUE(DropFilesOnWindow(child, {"/tmp/caf\xC3\xA9.txt", "/tmp/b", "/tmp/\xCE\x94.txt"}, POINT{5, 6}));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, top, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
  auto drop = reinterpret_cast<HDROP>(m.wParam);
  // Passing index 0xFFFFFFFF asks for the number of files instead of a name.
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 3u);
  char name[8];
  // A null buffer returns the full length: 5 bytes of "/tmp/", 3 of "caf", 1 byte for the
  // converted character and 4 of ".txt", which makes 13.
  EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 13u);
  // An 8-byte buffer holds 7 characters and the terminator.
  EXPECT_EQ(DragQueryFile(drop, 0, name, sizeof name), 7u) << "cut to the buffer";
  EXPECT_STREQ(name, "/tmp/ca");
  char full[64];
  DragQueryFile(drop, 0, full, sizeof full);
  EXPECT_STREQ(full, "/tmp/caf\xE9.txt") << "names in the single-byte code page";
  DragQueryFile(drop, 2, full, sizeof full);
  EXPECT_STREQ(full,
               "/tmp/\x81"
               "000394.txt")
      << "what the page lacks escaped";
  // Index 3 is past the three dropped files, so nothing is copied.
  EXPECT_EQ(DragQueryFile(drop, 3, full, sizeof full), 0u);
  POINT pt;
  EXPECT_TRUE(DragQueryPoint(drop, &pt));
  // The child-relative point (5, 6) is moved by the child's offset (10, 20) into top's
  // coordinates, giving (15, 26).
  EXPECT_EQ(pt.X, 15);
  EXPECT_EQ(pt.Y, 26);
  DragFinish(drop);
  DragAcceptFiles(top, FALSE);
  EXPECT_FALSE(DropFilesOnWindow(child, {"/tmp/x"}, POINT{1, 1}));
  DestroyWindow(top);
}

TEST(ShellNotifyIcon, KeptInProcessAndClicked) {
  HWND w = ShellTestWindow(nullptr);
  NOTIFYICONDATA d;
  d.hWnd = w;
  d.uID = 3;
  d.uFlags = NIF_MESSAGE | NIF_TIP;
  d.uCallbackMessage = 1388;
  std::memset(d.szTip, 'x', sizeof d.szTip);  // not terminated: at most 63 taken
  EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &d)) << "never added";
  EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d));
  NOTIFYICONDATA got;
  ASSERT_TRUE(GetNotifyIcon(w, 3, got));
  EXPECT_EQ(std::string(got.szTip), std::string(63, 'x'));
  std::strcpy(d.szTip, "Ready");
  d.uFlags = NIF_TIP;
  EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
  ASSERT_TRUE(GetNotifyIcon(w, 3, got));
  EXPECT_STREQ(got.szTip, "Ready");
  EXPECT_EQ(got.uCallbackMessage, 1388u) << "kept from before";
  // A simulated double click is posted as the callback message, with the icon id in wParam and the
  // mouse message in lParam.
  ASSERT_TRUE(ClickNotifyIcon(w, 3, WM_LBUTTONDBLCLK));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, w, 1388, 1388, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(m.lParam, LPARAM(WM_LBUTTONDBLCLK));
  EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_FALSE(GetNotifyIcon(w, 3, got));
  DestroyWindow(w);
}

TEST(ShellVersion, ProgramAndCommonControls) {
  struct Case {
    std::string file;
    DWORD ms;
  } cases[] = {{"/proc/self/exe", 0x00010000},
               {"comctl32.dll", 0x00060000},
               {"C:\\WINDOWS\\COMCTL32.DLL", 0x00060000}};
  for (const Case& c : cases) {
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSize(c.file.c_str(), &handle);
    ASSERT_GT(size, 0u) << c.file;
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfo(c.file.c_str(), handle, size, block.data()));
    void* p = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &p, &len));
    auto* fixed = static_cast<VS_FIXEDFILEINFO*>(p);
    // The fixed block must carry the standard VS_FIXEDFILEINFO signature.
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, c.ms) << c.file;
  }
  // A null handle pointer is accepted here.
  std::vector<char> block(GetFileVersionInfoSize("comctl32.dll", nullptr));
  GetFileVersionInfo("comctl32.dll", 0, DWORD(block.size()), block.data());
  void* p = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\FileVersion", &p, &len));
  EXPECT_STREQ(static_cast<char*>(p), "6.0.0.0");
  EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\Nothing", &p, &len));
  // A file with no version resource reports size 0 and sets the last error.
  EXPECT_EQ(GetFileVersionInfoSize("/etc/hostname", nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST(ShellInfo, DisplayNameGenericIconAndNoHelp) {
  SHFILEINFOA info;
  ASSERT_NE(SHGetFileInfoA("/tmp/", 0, &info, sizeof info,
                           SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_ICON | SHGFI_SMALLICON),
            0u);
  // With a trailing slash the display name is still the last path element.
  EXPECT_STREQ(info.szDisplayName, "tmp");
  EXPECT_STREQ(info.szTypeName, "File folder");
  ASSERT_NE(info.hIcon, nullptr);
  EXPECT_EQ(GetIconSurface(info.hIcon)->Width, 16);
  DestroyIcon(info.hIcon);
  // A file that does not exist fails unless SHGFI_USEFILEATTRIBUTES is passed, in which case the
  // name comes from the path alone.
  EXPECT_EQ(SHGetFileInfoA("/no/such/file.txt", 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
  EXPECT_NE(
      SHGetFileInfoA("/no/such/file.txt", 0, &info, sizeof info, SHGFI_DISPLAYNAME | SHGFI_USEFILEATTRIBUTES),
      0u);
  EXPECT_STREQ(info.szDisplayName, "file.txt");
  EXPECT_EQ(SHGetFileInfoA("/tmp", 0, &info, sizeof info, SHGFI_SYSICONINDEX), 0u) << "no system image list";
  SetLastError(0);
  // Help files are never found, so WinHelp fails with ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(WinHelp(nullptr, "ROdude.rir", HELP_CONTEXTPOPUP, 5));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace

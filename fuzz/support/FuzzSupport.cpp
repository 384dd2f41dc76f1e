/*
 * Gives every harness process its own temporary folder, made on first use and removed at exit only
 * by the process that made it, with the configuration folder pointed inside it. Folder() keeps the
 * one FuzzFolder as a function-local static, so TempFolder and TempPath create it lazily. StartUi
 * sets up the headless display, the application and a fixed clock once, and NewForm, PumpUi and
 * FreeForm use that application, so it must run first. Fail prints its message and aborts.
 */
#include "fuzz/support/FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/display/Display.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/Forms.h"

namespace fuzz {

namespace {

struct FuzzFolder {
  std::string path;
  pid_t owner;
  FuzzFolder() : owner(::getpid()) {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the trailing six X's in place, so the template must be a writable buffer;
    // with no folder no harness can run, hence the abort.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pl-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = tmpl;
    ::setenv("PL_CONFIG_DIR", (path + "/config").c_str(), 1);
  }
  ~FuzzFolder() {
    // libFuzzer's fork mode runs children: each removes only its own folder.
    if (::getpid() != owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

FuzzFolder& Folder() {
  static FuzzFolder folder;
  return folder;
}

}  // namespace

const std::string& TempFolder() { return Folder().path; }

std::string TempPath(const std::string& name) { return TempFolder() + "/" + name; }

void WriteTempFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  if (!out) Fail("cannot write " + path);
}

void StartUi() {
  // Set before the work, so a second call returns at once instead of starting the display again.
  static bool started = false;
  if (started) return;
  started = true;
  ::setenv("PL_DISPLAY", "headless", 1);
  ::setenv("PL_HEADLESS_SIZE", "320x240", 1);
  // Static so the clock and its scope last for the whole process rather than ending when StartUi
  // returns.
  static TFakeClock clock(100000);
  static TClockScope scope(clock);
  StartDisplay(TDisplayKind::Headless);
  Application->Initialize();
  // An exception that escapes a window's message handling would wait in a message box for a user
  // who is not there: it is a finding, kept with its input.
  Application->OnException = TExceptionEvent::Lambda(
      [](TObject*, Exception* e) { Fail("an exception reached the application: " + std::string(e->Message)); });
}

void PumpUi() { Application->ProcessMessages(); }

TForm* NewForm(const AnsiString& name) {
  TForm* form = TCustomForm::CreateNew<TForm>(Application);
  form->SetName(name);
  return form;
}

void FreeForm(TForm* form) {
  // The pump still runs for a null form.
  if (form) form->Free();
  PumpUi();
}

void SplitAtNul(const uint8_t* data, size_t size, AnsiString& first, AnsiString& second) {
  size_t i = 0;
  while (i < size && data[i] != 0) ++i;
  first = Bytes(data, i);
  second = i < size ? Bytes(data + i + 1, size - i - 1) : AnsiString();
}

void Fail(const std::string& what) {
  // Flushed first because abort does not flush streams.
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz

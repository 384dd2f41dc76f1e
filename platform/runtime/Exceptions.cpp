/*
 * Holds the process-wide exception handler and the text lookup, and reports exceptions through
 * them. The handler lives in a function-local static guarded by its own mutex.
 * ApplicationHandleException copies the handler under that mutex and calls the copy outside it.
 * When no handler is set, it writes the message to standard error instead. The lookup is an atomic
 * function pointer, so PlatformText may run on any thread.
 */
#include "platform/runtime/Exceptions.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/runtime/Strings.h"
#include "platform/runtime/Threads.h"

namespace {

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

TExceptionHandler& Handler() {
  static TExceptionHandler handler;
  return handler;
}

// Set once while the program starts; read by any thread that builds a message.
std::atomic<TTextLookup> platformTextLookup{nullptr};

}  // namespace

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler) {
  std::lock_guard<std::mutex> g(HandlerLock());
  return std::exchange(Handler(), std::move(handler));
}

void ApplicationHandleException(TObject* Sender, std::exception_ptr E) {
  if (!E) return;
  // The handler may show a box: inside its modal loop the main thread may wait for a worker that
  // waits for the call making this report.
  std::function<void()> later = [Sender, E] { ApplicationHandleException(Sender, E); };
  if (DeferWhileWorkerWaits(later)) return;
  TExceptionHandler handler;
  {
    std::lock_guard<std::mutex> g(HandlerLock());
    // Copied so the call runs without the lock: std::mutex is not recursive, and a handler that
    // installs another handler would otherwise lock it twice.
    handler = Handler();
  }
  try {
    if (handler) return handler(Sender, E);
    try {
      std::rethrow_exception(E);
    } catch (const Exception& e) {
      WriteErrorLine(e.Message);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "Unknown exception\n");
    }
  } catch (...) {
  }
}

void WriteErrorLine(const AnsiString& Text) {
  std::fprintf(stderr, "%s\n", AnsiNameToShownUtf8(Text).c_str());
}

AnsiString FileErrorReason(const AnsiString& Message) {
  AnsiString reason = Message;
  const size_t quote = Message.find('"');
  // Example: "Cannot open file "a.txt". Access denied." first keeps "Access denied."; the loop
  // below then drops the final point.
  if (const size_t end = Message.rfind("\". ");
      quote != AnsiString::npos && end != AnsiString::npos && end > quote)
    reason = Message.substr(end + 3);
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

void SetPlatformTextLookup(TTextLookup Lookup) { platformTextLookup.store(Lookup); }

AnsiString PlatformText(const char* Text) {
  const TTextLookup lookup = platformTextLookup.load();
  return lookup ? lookup(Text) : AnsiString(Text);
}

AnsiString PlatformText(const char* Text, const AnsiString& Value) {
  AnsiString text = PlatformText(Text);
  if (const size_t at = text.find("%s"); at != AnsiString::npos) text.replace(at, 2, Value);
  return text;
}

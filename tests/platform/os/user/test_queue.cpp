// Message queues: retrieval order and filters, WM_QUIT, timers on the fake clock, messages sent
// across threads, and Synchronize calls served by the loop.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/runtime/Threads.h"
#include "tests/platform/os/user/Harness.h"
#include "tests/support/Watchdog.h"

using namespace user_test;

namespace {

class QueueTest : public UserTest {};

TEST_F(QueueTest, RetrievalOrderAndFilters) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 50, 50));
  SetFocus(w);
  Pump();
  SetTimer(w, 5, 10, nullptr);
  clock_.Advance(20);
  InvalidateRect(w, nullptr, TRUE);
  InputKey('K', true);
  PostMessage(w, WM_USER + 1, 0, 0);
  PostMessage(w, WM_USER + 2, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, w, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  ASSERT_TRUE(PeekMessage(&m, w, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  std::vector<UINT> order;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN, WM_PAINT, WM_TIMER}))
      << "posted, then input, then paint, then timers";
  PostQuitMessage(3);
  PostMessage(w, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) << "WM_QUIT passes every filter";
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  PostQuitMessage(4);
  EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0)) << "posted messages come before WM_QUIT";
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 4u);
  InputKey('K', false);
}

TEST_F(QueueTest, ThreadMessagesHaveNoWindow) {
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 7, 8);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(intptr_t(-1)), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.wParam, 7u);
}

int g_procTicks = 0;
void CountTicks(HWND, UINT, UINT_PTR, DWORD) { ++g_procTicks; }

TEST_F(QueueTest, TimersFollowTheClockAndFireOnceWhenLate) {
  HWND w = MakeWindow(WS_POPUP, Bounds(0, 0, 10, 10));
  SetTimer(w, 1, 100, nullptr);
  auto ticks = [&] {
    Log().clear();
    Pump();
    return Messages({WM_TIMER}, w).size();
  };
  clock_.Advance(99);
  EXPECT_EQ(ticks(), 0u);
  clock_.Advance(1);
  EXPECT_EQ(ticks(), 1u);
  clock_.Advance(1000);
  EXPECT_EQ(ticks(), 1u) << "a late timer fires once";
  clock_.Advance(60);
  SetTimer(w, 1, 100, nullptr);  // setting it again restarts it
  clock_.Advance(60);
  EXPECT_EQ(ticks(), 0u);
  clock_.Advance(40);
  EXPECT_EQ(ticks(), 1u);
  EXPECT_TRUE(KillTimer(w, 1));
  clock_.Advance(500);
  EXPECT_EQ(ticks(), 0u);
  EXPECT_FALSE(KillTimer(w, 1));
  UINT_PTR id = SetTimer(nullptr, 0, 50, CountTicks);
  EXPECT_NE(id, 0u);
  g_procTicks = 0;
  clock_.Advance(50);
  Pump();
  EXPECT_EQ(g_procTicks, 1);
  KillTimer(nullptr, id);
}

// The queue keeps the earliest due time between looks: a timer set, shortened or killed after a
// look must still fire exactly when it is due.
TEST_F(QueueTest, TimersChangedBetweenLooksFireWhenDue) {
  HWND w = MakeWindow(WS_POPUP, Bounds(0, 0, 10, 10));
  auto fired = [&] {
    Log().clear();
    Pump();
    std::vector<WPARAM> ids;
    for (const TLogged& m : Messages({WM_TIMER}, w)) ids.push_back(m.WParam);
    return ids;
  };
  using Ids = std::vector<WPARAM>;
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 2, 300, nullptr);
  clock_.Advance(10);
  EXPECT_EQ(fired(), Ids{});
  SetTimer(w, 2, 20, nullptr);  // now due before timer 1
  clock_.Advance(19);
  EXPECT_EQ(fired(), Ids{});
  clock_.Advance(1);
  EXPECT_EQ(fired(), Ids{2});
  KillTimer(w, 2);
  clock_.Advance(69);
  EXPECT_EQ(fired(), Ids{}) << "timer 1 is due at 100";
  clock_.Advance(1);
  EXPECT_EQ(fired(), Ids{1});
  SetTimer(w, 3, 10, nullptr);
  KillTimer(w, 1);
  clock_.Advance(10);
  EXPECT_EQ(fired(), Ids{3});
  KillTimer(w, 3);
  clock_.Advance(1000);
  EXPECT_EQ(fired(), Ids{});
}

TEST_F(QueueTest, TimerOfADestroyedWindowStops) {
  HWND w = MakeWindow(WS_POPUP, Bounds(0, 0, 10, 10));
  SetTimer(w, 9, 10, nullptr);
  DestroyWindow(w);
  clock_.Advance(100);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

// Serves the main thread's queue until done is set or a second passed.
void PumpUntil(const std::atomic<bool>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  MSG m;
  while (!done && std::chrono::steady_clock::now() < until) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

struct SinkWindow {
  HWND Wnd = nullptr;
  std::atomic<int> Handled{0};
  std::atomic<bool> SawCrossThread{false};
  std::atomic<bool> ReplyEarly{false};
  std::atomic<bool> SenderWentOn{false};
  void WndProc(TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      SawCrossThread = InSendMessage() != FALSE;
      if (ReplyEarly) {
        ReplyMessage(77);
        // The sender goes on while this handler still runs.
        for (int i = 0; i < 5000 && !SenderWentOn; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      Handled += int(m.WParam);
      m.Result = LRESULT(m.WParam) * 10;
      return;
    }
    m.Result = DefWindowProc(Wnd, m.Msg, m.WParam, m.LParam);
  }
};

TEST_F(QueueTest, SendFromAnotherThreadBlocksUntilHandledOnTheOwningThread) {
  SinkWindow sink;
  sink.Wnd = AllocateHWnd(TWndMethod(&sink, &SinkWindow::WndProc));
  std::atomic<bool> done{false};
  LRESULT answer = 0;
  int handledWhenAnswered = -1;
  std::thread worker([&] {
    answer = SendMessage(sink.Wnd, WM_USER + 1, 4, 0);
    handledWhenAnswered = sink.Handled;
    done = true;
  });
  PumpUntil(done);
  worker.join();
  EXPECT_EQ(answer, 40);
  EXPECT_EQ(handledWhenAnswered, 4);
  EXPECT_TRUE(sink.SawCrossThread);
  EXPECT_FALSE(InSendMessage());
  EXPECT_EQ(SendMessage(sink.Wnd, WM_USER + 1, 1, 0), 10);
  EXPECT_FALSE(sink.SawCrossThread) << "a send on the same thread is a direct call";
  DeallocateHWnd(sink.Wnd);
}

TEST_F(QueueTest, ReplyMessageReleasesTheSenderBeforeTheHandlerEnds) {
  SinkWindow sink;
  sink.Wnd = AllocateHWnd(TWndMethod(&sink, &SinkWindow::WndProc));
  sink.ReplyEarly = true;
  std::atomic<bool> done{false};
  LRESULT answer = 0;
  std::thread worker([&] {
    answer = SendMessage(sink.Wnd, WM_USER + 1, 2, 0);
    sink.SenderWentOn = true;
    done = true;
  });
  PumpUntil(done);
  worker.join();
  EXPECT_EQ(answer, 77);
  EXPECT_EQ(sink.Handled, 2);
  DeallocateHWnd(sink.Wnd);
}

// A window of a class of its own on a thread of its own, served until Stop.
class WorkerWindow {
 public:
  WorkerWindow(const char* className, WNDPROC proc) {
    std::promise<HWND> made;
    thread_ = std::thread([this, &made, className, proc] {
      WNDCLASS wc;
      wc.lpfnWndProc = proc;
      wc.lpszClassName = className;
      RegisterClass(&wc);
      HWND own = CreateWindowEx(0, className, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      made.set_value(own);
      MSG m;
      while (!stop_) {
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      }
      DestroyWindow(own);
    });
    Wnd = made.get_future().get();
  }
  ~WorkerWindow() { Stop(); }
  WorkerWindow(const WorkerWindow&) = delete;
  WorkerWindow& operator=(const WorkerWindow&) = delete;
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  HWND Wnd = nullptr;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(QueueTest, ThreadsSendingToEachOtherDoNotDeadlock) {
  // The worker owns a window; while the main thread waits for it, the worker's handler sends
  // back to a window of the main thread, which is served during the wait.
  HWND mainWnd = MakeWindow(WS_POPUP, Bounds(0, 0, 10, 10));
  OnMessage(mainWnd, [](HWND, UINT msg, WPARAM w, LPARAM, LRESULT& r) {
    if (msg != WM_USER + 5) return false;
    r = LRESULT(w) + 1;
    return true;
  });
  WorkerWindow worker("EchoClass", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 4) return SendMessage(reinterpret_cast<HWND>(l), WM_USER + 5, w, 0) * 2;
    return DefWindowProc(h, m, w, l);
  });
  EXPECT_EQ(SendMessage(worker.Wnd, WM_USER + 4, 20, reinterpret_cast<LPARAM>(mainWnd)), 42);
  worker.Stop();
  EXPECT_EQ(SendMessage(worker.Wnd, WM_USER + 4, 1, 0), 0) << "a window of an ended thread answers nothing";
}

// Calls a worker queues for the main thread while it waits for the worker's reply are served
// every one, also those queued while the wait is between serving the calls and sleeping again.
TEST_F(QueueTest, ASendServesEveryCallTheHandlerQueues) {
  TWatchdog watchdog(std::chrono::seconds(120), "a send waiting past a queued Synchronize call");
  std::atomic<int> served{0};
  WorkerWindow worker("SyncingClass", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != WM_USER + 6) return DefWindowProc(h, m, w, l);
    auto* count = reinterpret_cast<std::atomic<int>*>(l);
    TThread::Synchronize(nullptr, [count] { ++*count; });
    TThread::Synchronize(nullptr, [count] { ++*count; });
    return 1;
  });
  int answered = 0;
  for (int i = 0; i < 5000; ++i)
    answered += int(SendMessage(worker.Wnd, WM_USER + 6, 0, reinterpret_cast<LPARAM>(&served)));
  worker.Stop();
  EXPECT_EQ(answered, 5000);
  EXPECT_EQ(served, 10000);
}

class SyncThread : public TThread {
 public:
  SyncThread() : TThread(true) {}
  std::atomic<bool> Ran{false};

 protected:
  void Execute() override {
    Synchronize([this] {
      Ran = IsMainThread();
      PostQuitMessage(0);
    });
  }
};

TEST_F(QueueTest, GetMessageServesSynchronizeCalls) {
  SyncThread t;
  t.Resume();
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  t.WaitFor();
  EXPECT_TRUE(t.Ran);
}

// A call queued while the loop is between serving the calls and going to sleep must still wake
// it: a worker that synchronises again the moment its last call returns lands there often.
class BusySyncThread : public TThread {
 public:
  BusySyncThread() : TThread(true) {}
  std::atomic<int> Served{0};

 protected:
  void Execute() override {
    for (int i = 0; i < kCalls; ++i) Synchronize([this] { ++Served; });
    Synchronize([] { PostQuitMessage(0); });
  }

 public:
  static constexpr int kCalls = 20000;
};

TEST_F(QueueTest, GetMessageWakesForEveryCallQueuedWhileItLooks) {
  TWatchdog watchdog(std::chrono::seconds(120), "GetMessage sleeping past a queued Synchronize call");
  BusySyncThread t;
  t.Resume();
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  t.WaitFor();
  EXPECT_EQ(t.Served, BusySyncThread::kCalls);
}

}  // namespace

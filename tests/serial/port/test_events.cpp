// The event thread and the dispatch of line events: where handlers run, in what order, what a
// handler's exception does, Close while a delivery waits, and a device that goes away.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/os/comm/Comm.h"
#include "platform/os/comm/PtyPair.h"
#include "platform/os/kernel/KernelObjects.h"
#include "tests/serial/SerialTestUtil.h"
#include "tests/support/Watchdog.h"
#include "tools/instrument_sim/core/PtySimulator.h"

namespace {

using namespace serial_test;

// Opens the dispatch routine to the tests.
class TDispatchPort : public TComPort {
 public:
  using TComPort::DispatchComEvents;
  using TComPort::TComPort;
};

class Events : public ::testing::Test {
 protected:
  void SetUp() override { port.SetPort(fake.Name()); }
  TFakeScope fake;
  TDispatchPort port{nullptr};
};

// Deliveries in the modes that run handlers without windows.
class EventModes : public Events, public ::testing::WithParamInterface<TSyncMethod> {};

TEST_F(Events, TheDispatchRoutineHandlesABatchInItsFixedOrder) {
  port.SetEvents({});
  port.Open();
  fake->PushInput("abc");
  fake->SetModemLines(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON);
  fake->AddLineEvents({.Frame = 1});
  TEventLog log(port);
  port.DispatchComEvents(AllComEvents);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"Error:1", "RxChar:3", "TxEmpty", "Break", "Ring", "CTS:1",
                                                  "DSR:1", "RxFlag", "RLSD:1", "Rx80Full"}));
  // Nothing queued and no errors: OnRxChar and OnError stay quiet.
  AnsiString s;
  port.ReadStr(s, 10);
  port.DispatchComEvents({evRxChar, evError});
  EXPECT_TRUE(log.Take().empty());
}

TEST_P(EventModes, ReceivedBytesAreAnnouncedWithCountsThatAddUp) {
  port.SetSyncMethod(GetParam());
  std::mutex lock;
  std::string received;
  int counted = 0;
  bool onMainThread = true;
  port.OnRxChar = TRxCharEvent::Lambda([&](TObject*, int32_t count) {
    AnsiString s;
    port.ReadStr(s, count);
    std::lock_guard<std::mutex> g(lock);
    received += s;
    counted += count;
    onMainThread = onMainThread && IsMainThread();
  });
  auto got = [&] {
    std::lock_guard<std::mutex> g(lock);
    return received;
  };
  port.Open();
  fake->PushInput("abc");
  ASSERT_TRUE(PumpUntil([&] { return got().size() >= 3; }));
  fake->PushInput("defgh");
  ASSERT_TRUE(PumpUntil([&] { return got().size() >= 8; }));
  port.Close();
  EXPECT_EQ(received, "abcdefgh");
  EXPECT_EQ(counted, 8);
  EXPECT_EQ(onMainThread, GetParam() == smThreadSync);
}

TEST_P(EventModes, AHandlersExceptionGoesToTheApplicationAndDeliveryGoesOn) {
  THandlerScope handler;
  port.SetSyncMethod(GetParam());
  std::atomic<int> calls{0};
  port.OnRxChar = TRxCharEvent::Lambda([&](TObject*, int32_t) {
    AnsiString s;
    port.ReadStr(s, 100);
    if (++calls == 1) throw EConvertError("'1.5x' is not a valid floating point value");
  });
  port.Open();
  fake->PushInput("1.5x\n");
  ASSERT_TRUE(PumpUntil([&] { return !handler.Messages().empty(); }));
  fake->PushInput("2\n");
  ASSERT_TRUE(PumpUntil([&] { return calls == 2; }));
  EXPECT_EQ(handler.Messages(), std::vector<std::string>{"'1.5x' is not a valid floating point value"});
  EXPECT_TRUE(handler.AllOnMainThread());
  port.Close();
}

TEST_P(EventModes, CloseFromAHandlerTheThreadWaitsForIsRefused) {
  THandlerScope handler;
  port.SetSyncMethod(GetParam());
  std::atomic<bool> done{false};
  port.OnRxChar = TRxCharEvent::Lambda([&](TObject*, int32_t) {
    try {
      port.Close();
    } catch (const EInvalidOperation&) {
      done = true;
    }
  });
  port.Open();
  fake->PushInput("x");
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  EXPECT_TRUE(port.GetConnected());
  port.Close();
  EXPECT_FALSE(port.GetConnected());
  EXPECT_TRUE(handler.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, EventModes, ::testing::Values(smThreadSync, smNone));

TEST_F(Events, OnlyTheChosenEventsAreWatched) {
  TEventLog log(port);
  port.SetEvents({evRxChar});
  port.Open();
  fake->SetModemLines(MS_CTS_ON);
  fake->PushInput("z");
  ASSERT_TRUE(PumpUntil([&] { return log.Received() == 1; }));
  port.Close();
  // Open and Close still report the lines: CTS off before the change, off again at Close.
  EXPECT_EQ(log.Only({"CTS"}), (std::vector<std::string>{"CTS:0", "CTS:0"}));

  fake->SetModemLines(0);
  port.SetEvents(AllComEvents);
  port.Open();
  log.Take();
  fake->SetModemLines(MS_CTS_ON);
  ASSERT_TRUE(PumpUntil([&] { return !log.Only({"CTS"}).empty(); }));
  EXPECT_EQ(log.Only({"CTS"}), std::vector<std::string>{"CTS:1"});
  port.Close();
}

TEST_F(Events, SyncMethodCannotChangeWhileOpen) {
  port.Open();
  try {
    port.SetSyncMethod(smNone);
    FAIL() << "changed while open";
  } catch (const EComPort& e) {
    EXPECT_EQ(e.Code, 14);
    EXPECT_EQ(e.WinCode, -1);
    EXPECT_EQ(e.Message, "Cannot set property while connected");
  }
  EXPECT_EQ(port.GetSyncMethod(), smThreadSync);
  port.SetSyncMethod(smThreadSync);  // the same value: nothing
  port.Close();
  port.SetSyncMethod(smNone);
  EXPECT_EQ(port.GetSyncMethod(), smNone);
}

TEST_F(Events, CloseRunsADeliveryThatIsWaitingAndThenEnds) {
  std::atomic<int> waiting{0};
  SetMainThreadWakeup([&] { ++waiting; });
  TEventLog log(port);
  port.SetEvents({evRxChar});
  port.Open();
  log.Take();
  fake->PushInput("pending");
  bool queued = PumpUntil([&] { return waiting > 0; }, 3000, [] { Sleep(1); });
  SetMainThreadWakeup(nullptr);
  ASSERT_TRUE(queued);
  port.Close();
  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"CTS:0", "DSR:0", "RLSD:0", "BeforeClose", "RxChar:7", "AfterClose"}));
}

// A busy UI thread: what arrives while a batch waits for it joins that batch, so the thread is
// called once, and the batch runs its steps in the fixed order.
TEST_F(Events, EventsArrivingWhileABatchWaitsJoinIt) {
  std::atomic<int> queued{0};
  SetMainThreadWakeup([&] { ++queued; });
  TEventLog log(port);
  port.Open();
  log.Take();
  fake->PushInput("ab");
  bool waiting = PumpUntil([&] { return queued > 0; }, 3000, [] { Sleep(1); });
  fake->AddLineEvents({.Frame = 1});
  fake->PushInput("cd");
  // The event thread has taken in the bytes (and with them the error) before the UI thread looks.
  bool drained = PumpUntil([&] { return fake->InputQueued() == 0; }, 3000, [] { Sleep(1); });
  Sleep(50);
  ASSERT_TRUE(PumpUntil([&] { return log.Received() == 4; }));
  PumpUntil([] { return false; }, 100);
  SetMainThreadWakeup(nullptr);
  ASSERT_TRUE(waiting);
  ASSERT_TRUE(drained);
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"Error:1", "RxChar:4"}));
  port.Close();
}

// What arrives while the handlers of a batch run is handled right after them, in the same call to
// the UI thread, in its own pass: no second hand-over each way.  The handlers still see every
// byte, in order, one pass after the other.
TEST_F(Events, EventsArrivingWhileHandlersRunFollowInTheSameCall) {
  std::atomic<int> queued{0};
  SetMainThreadWakeup([&] { ++queued; });
  std::vector<std::string> seen;
  bool drained = true;
  port.SetEvents({evRxChar});
  port.OnRxChar = TRxCharEvent::Lambda([&](TObject*, int32_t count) {
    AnsiString s;
    port.ReadStr(s, count);
    seen.push_back(s);
    if (seen.size() > 1) return;
    fake->PushInput("cd");
    // The event thread takes the bytes in and then waits for this call to end.
    drained = PumpUntil([&] { return fake->InputQueued() == 0; }, 3000, [] { Sleep(1); });
    Sleep(50);
  });
  port.Open();
  fake->PushInput("ab");
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
  PumpUntil([] { return false; }, 100);
  SetMainThreadWakeup(nullptr);
  ASSERT_TRUE(drained);
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"ab", "cd"}));
  port.Close();
}

// What arrives once the UI thread has taken a batch goes out in the next one, without waiting for
// more to arrive.
TEST_F(Events, EventsArrivingWhileABatchRunsGoOutNext) {
  std::vector<std::string> received;
  port.SetEvents({evRxChar});
  port.OnRxChar = TRxCharEvent::Lambda([&](TObject*, int32_t count) {
    AnsiString s;
    port.ReadStr(s, count);
    received.push_back(s);
    if (received.size() == 1) {
      fake->PushInput("next");
      // The event thread sees it while this handler still runs.
      PumpUntil([&] { return fake->InputQueued() == 0; }, 3000, [] { Sleep(1); });
    }
  });
  port.Open();
  fake->PushInput("first");
  ASSERT_TRUE(PumpUntil([&] { return received.size() >= 2; }));
  port.Close();
  EXPECT_EQ(received, (std::vector<std::string>{"first", "next"}));
}

// Process time spent over a stretch of pumping.
double CpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

TEST(EventThread, AHungUpLineIsReportedOnceWithoutSpinningAndStillCloses) {
  THandlerScope handler;
  TPtySimulator sim;
  TComPort port(nullptr);
  port.SetPort(sim.DevicePath());
  TEventLog log(port);
  port.Open();
  port.WriteStr("*IDN?\n");
  ASSERT_TRUE(PumpUntil([&] { return log.Received() > 0; }));
  sim.HangUp();
  ASSERT_TRUE(PumpUntil([&] { return !handler.Messages().empty(); }));
  double before = CpuMs();
  PumpUntil([] { return false; }, 300);
  EXPECT_LT(CpuMs() - before, 150.0) << "the event thread spins";
  EXPECT_EQ(handler.Messages(),
            std::vector<std::string>{"21/1167: WaitForEvent method failed (win error code: 1167)"});
  EXPECT_THROW(port.WriteStr("x"), EComPort);
  port.Close();
  EXPECT_FALSE(port.GetConnected());
}

// The event thread leaves the line out of its wait while the port's input queue is full.  Once
// the program has read the queue (with the port's reads, which return what is queued at once),
// bytes that come later reach the handlers.
TEST(EventThread, BytesArrivingAfterAFullQueueWasReadReachTheHandlers) {
  THandlerScope handler;
  TPtyPair pty;
  TComPort port(nullptr);
  port.SetPort(pty.SlavePath());
  bool reading = false;
  size_t handled = 0;
  port.OnRxChar = TRxCharEvent::Lambda([&](TObject*, int32_t count) {
    if (!reading) return;
    AnsiString got;
    handled += size_t(port.ReadStr(got, count));
  });
  port.Open();
  // Exactly a full queue, and nothing behind it on the line.
  const std::string chunk(4096, 'x');
  size_t sent = 0;
  ASSERT_TRUE(PumpUntil([&] {
    if (sent < 65536) {
      const ssize_t n = ::write(pty.Master(), chunk.data(), std::min(chunk.size(), 65536 - sent));
      if (n > 0) sent += size_t(n);
    }
    return sent == 65536 && port.InputCount() == 65536;
  }));
  // The last batch has run and the thread waits again, the queue still full.
  PumpUntil([] { return false; }, 50);
  AnsiString queued;
  ASSERT_EQ(port.ReadStr(queued, 65536), 65536);
  reading = true;
  ASSERT_TRUE(pty.Send("MEAS:VOLT?\n"));
  EXPECT_TRUE(PumpUntil([&] { return handled == 11; }, 3000)) << "handled " << handled;
  port.Close();
}

// For the length of a scope, while armed, the waits of threads other than the main one fail as
// ppoll fails for more descriptors than the process may hold (EINVAL).
class TFailingWaitsScope {
 public:
  TFailingWaitsScope() {
    failed_ = 0;
    previous_ = SetWaitFault(&Fault);
  }
  ~TFailingWaitsScope() {
    SetWaitFault(previous_);
    armed_ = false;
  }
  void Arm(bool on) { armed_ = on; }
  // The waits failed so far.
  int Failed() const { return failed_.load(); }

 private:
  static int Fault() {
    if (!armed_.load() || IsMainThread()) return 0;
    ++failed_;
    return EINVAL;
  }
  static inline std::atomic<bool> armed_{false};
  static inline std::atomic<int> failed_{0};
  TWaitFault previous_ = nullptr;
};

// A port on a pseudo-terminal whose handlers run on the event thread.  Nothing is read: each
// count is all that is queued, so the last one tells how much arrived.
class FailingWaits : public ::testing::Test {
 protected:
  void SetUp() override {
    port.SetPort(pty.SlavePath());
    port.SetSyncMethod(smNone);
    port.SetEvents({evRxChar});
    port.OnRxChar = TRxCharEvent::Lambda([this](TObject*, int32_t count) { queued = count; });
    port.Open();
    ASSERT_TRUE(pty.Send("a"));
    ASSERT_TRUE(PumpUntil([&] { return queued == 1; }));
  }
  // A byte wakes the thread, whose waits then fail (the one that would announce the byte too);
  // true once the failure was reported and the thread has tried a few more times.
  bool FailWaitsAfterAByte() {
    faults.Arm(true);
    return pty.Send("b") && PumpUntil([&] { return !handler.Messages().empty(); }) &&
           PumpUntil([&] { return faults.Failed() >= 3; });
  }
  TFailingWaitsScope faults;
  THandlerScope handler;
  TPtyPair pty;
  TComPort port{nullptr};
  std::atomic<int> queued{0};
};

// A wait that fails for a while is reported once; the thread tries again until it works, and
// the bytes that come afterwards reach the handlers.
TEST_F(FailingWaits, TheFailureIsReportedOnceAndDeliveryGoesOnOnceWaitsWork) {
  EXPECT_TRUE(FailWaitsAfterAByte());
  faults.Arm(false);
  ASSERT_TRUE(pty.Send("cd"));
  EXPECT_TRUE(PumpUntil([&] { return queued == 4; })) << queued;
  EXPECT_EQ(handler.Messages(),
            std::vector<std::string>{"21/87: WaitForEvent method failed (win error code: 87)"});
  EXPECT_TRUE(handler.AllOnMainThread());
  port.Close();
  EXPECT_FALSE(port.GetConnected());
}

// Close ends a thread whose waits still fail.
TEST_F(FailingWaits, CloseEndsAThreadWhoseWaitsStillFail) {
  ASSERT_TRUE(FailWaitsAfterAByte());
  TWatchdog watchdog(std::chrono::seconds(10), "Close while the event thread's waits fail");
  port.Close();
  EXPECT_FALSE(port.GetConnected());
}

// A port class that takes the transmitter-empty event in its own hook.
class THookedPort : public TComPort {
 public:
  using TComPort::TComPort;
  std::atomic<int> txEmpty{0};

 protected:
  void DoTxEmpty() override { ++txEmpty; }
};

// Each command written brings a transmitter-empty event; one that nothing handles wakes no UI
// thread by itself but joins the next batch, so a handler assigned after the write still hears of
// it (after the bytes of that batch, in the fixed order).  One with a handler, or taken by a hook
// of the port's class, goes out at once.
TEST(TransmitterEmpty, NothingHandlesItTheUiThreadSleepsAndTheNextBatchCarriesIt) {
  TFakeScope fake;
  std::atomic<int> queued{0};
  SetMainThreadWakeup([&] { ++queued; });
  {
    TComPort port(nullptr);
    port.SetPort(fake.Name());
    port.Open();
    port.WriteStr("MEAS:VOLT?\n");
    EXPECT_EQ(fake->TakeOutput(), "MEAS:VOLT?\n");
    Sleep(50);  // the event thread has seen the event
    EXPECT_EQ(queued, 0);
    TEventLog log(port);
    fake->PushInput("1.5\n");
    ASSERT_TRUE(PumpUntil([&] { return log.Only({"TxEmpty"}).size() == 1; }));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"RxChar:4", "TxEmpty"}));
    PumpUntil([] { return false; }, 100);  // the hook runs after the call was queued
    EXPECT_EQ(queued, 1);
    port.Close();
  }
  {
    TComPort port(nullptr);
    port.SetPort(fake.Name());
    TEventLog log(port);
    port.Open();
    port.WriteStr("x");
    EXPECT_TRUE(PumpUntil([&] { return !log.Only({"TxEmpty"}).empty(); }));
    port.Close();
  }
  {
    THookedPort port(nullptr);
    port.SetPort(fake.Name());
    port.Open();
    port.WriteStr("x");
    EXPECT_TRUE(PumpUntil([&] { return port.txEmpty > 0; }));
    port.Close();
  }
  SetMainThreadWakeup(nullptr);
}

// Sleeps that the other threads of the process woke from so far (the event thread's, here).
long OtherThreadsSleeps() {
  long sum = 0;
  const std::string self = std::to_string(CurrentThreadID());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == self) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) sum += std::stol(line.substr(24));
  }
  return sum;
}

// While nothing handles the transmitter-empty event the event thread does not even wake for it;
// a handler bound while the port is open hears of the first write that finds it at once, without
// waiting for a batch from the line, and of every write after it.
TEST(TransmitterEmpty, UnhandledWritesWakeNoThreadAndAHandlerBoundLaterHearsOfTheNextWrite) {
  TFakeScope fake;
  TComPort port(nullptr);
  port.SetPort(fake.Name());
  port.SetEvents({evRxChar, evTxEmpty});
  port.Open();
  Sleep(50);
  const long before = OtherThreadsSleeps();
  for (int i = 0; i < 20; ++i) {
    port.WriteStr("MEAS:VOLT?\n");
    Sleep(2);
  }
  EXPECT_LT(OtherThreadsSleeps() - before, 5) << "20 writes";
  EXPECT_EQ(fake->TakeOutput().size(), 20 * 11u);

  TEventLog log(port);
  port.WriteStr("x");
  ASSERT_TRUE(PumpUntil([&] { return !log.Only({"TxEmpty"}).empty(); }));
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"TxEmpty"}));
  for (int i = 0; i < 3; ++i) {
    port.WriteStr("y");
    EXPECT_TRUE(PumpUntil([&] { return !log.Only({"TxEmpty"}).empty(); })) << "write " << i;
    log.Take();
  }
  // Bytes still arrive as before.
  fake->PushInput("1.5\n");
  ASSERT_TRUE(PumpUntil([&] { return log.Received() == 4; }));
  port.Close();
}

}  // namespace

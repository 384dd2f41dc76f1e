// Worker threads and synchronous calls into the main (UI) thread.
//
// Thread contract:
// - The main thread is the thread that started the program.  It serves queued calls whenever it
//   runs CheckSynchronize: the window layer does so in every message loop, after the wake-up hook
//   (SetMainThreadWakeup) told it that a call is waiting.  TThread::WaitFor and the destructor
//   serve queued calls too when they run on the main thread, so a worker that synchronises while
//   the main thread stops it cannot deadlock.
// - Synchronize called on the main thread runs the call at once; called on any other thread it
//   blocks until the main thread has run it and re-raises there an exception the call raised.
// - Resume, Terminate and WaitFor may be called from any thread but the thread's own (WaitFor on
//   itself raises EThread).
// - A call that a worker waits for holds that worker until it returns, so nothing in it may wait
//   for the worker.  Error reports (ApplicationHandleException, which shows a box and runs its
//   modal loop) made during such a call are therefore kept and made right after it returned.
// - C++ destroys the derived part of an object before its base: a class whose Execute uses its
//   own members must stop the thread in its own destructor
//   (`if (!Suspended() && !Finished()) { Terminate(); WaitFor(); }`).
// - The process's end (exit, also by returning from main) first stops the main thread's calls:
//   from then on Synchronize raises EThread at once and Queue drops its call, and a call that a
//   worker waits for and the main thread has not taken is given up the same way.  Then every
//   running thread is told to terminate (Terminate, with TerminatedSet waking one that sleeps)
//   and waited for, up to kEndWaitMs, before the program's objects are destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/runtime/Events.h"
#include "platform/runtime/Object.h"

// A method of an object without arguments, as Synchronize takes it.
using TThreadMethod = TEvent<>;

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread : public TObject {
  PL_CLASS(TThread)
 public:
  // How long the process's end waits for its running threads.
  static constexpr int kEndWaitMs = 5000;

  // A thread created suspended starts with Resume (or Start).  One created running starts in
  // AfterConstruction, which the creator calls once the object is fully built (C++ cannot run a
  // derived Execute from the base constructor).
  explicit TThread(bool CreateSuspended);
  ~TThread() override;

  virtual void AfterConstruction();
  void Resume();
  void Start() { Resume(); }
  // Sets Terminated and calls TerminatedSet (from any thread).
  void Terminate();
  bool Terminated() const { return terminated_; }
  bool Finished() const { return finished_; }
  bool Suspended() const { return !started_; }
  // Waits until Execute has returned and gives ReturnValue.
  int32_t WaitFor();

  bool FreeOnTerminate = false;
  // Stored only: every thread runs at the system's normal priority.
  TThreadPriority Priority = tpNormal;
  // Runs on the main thread (through Synchronize) after Execute, with the thread as Sender.
  TNotifyEvent OnTerminate;

  // The kernel's thread id (0 before the thread started) and the thread's native handle.
  uint32_t ThreadID() const { return threadId_; }
  uintptr_t Handle() const { return handle_; }
  // What Execute raised, or null.
  std::exception_ptr FatalException() const { return fatalException_; }
  int32_t ReturnValue() const { return returnValue_; }

  // Runs method on the main thread and waits for it (see the contract at the top).
  void Synchronize(const TThreadMethod& method) { Synchronize(this, method); }
  void Synchronize(std::function<void()> method) { Synchronize(this, std::move(method)); }
  static void Synchronize(TThread* thread, const TThreadMethod& method);
  static void Synchronize(TThread* thread, std::function<void()> method);
  // Queues method for the main thread and returns at once; an exception it raises comes out of
  // the CheckSynchronize (or WaitFor) that ran it, and is dropped when a TThread destructor ran
  // it.  Called on the main thread, it runs method at once.
  static void Queue(TThread* thread, std::function<void()> method);

 protected:
  virtual void Execute() = 0;
  // Called by Terminate, on the calling thread: a thread that sleeps on something of its own
  // wakes there, so that it sees Terminated.
  virtual void TerminatedSet() {}
  // Runs OnTerminate; called on the main thread.
  virtual void DoTerminate();
  void SetReturnValue(int32_t value) { returnValue_ = value; }

 private:
  void Run(uint64_t entry);

  std::thread thread_;
  std::mutex startLock_;
  bool createSuspended_;
  std::atomic<bool> started_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::atomic<uint32_t> threadId_{0};
  uintptr_t handle_ = 0;
  std::exception_ptr fatalException_;
  int32_t returnValue_ = 0;
};

// The kernel's id of the main thread (on Linux the process id).
extern const uint32_t MainThreadID;
// The kernel's id of the calling thread (cached per thread).
uint32_t CurrentThreadID();
bool IsMainThread();

// The session ends (a terminate signal, the desktop gone): set from any thread, read by long work
// on the main thread (printing stops at its next page) and by what would wait for the user.
void SetSessionEnding(bool Ending);
bool SessionEnding();

// Runs the calls queued for the main thread; waits up to timeoutMs for one when none is waiting.
// Says whether any ran.  Only the main thread may call it (others get EThread).
bool CheckSynchronize(int32_t timeoutMs = 0);

// Synchronize in two steps, for a worker that watches other things until the main thread has
// taken the call: the constructor queues method as Synchronize does (on the main thread it runs
// at once), Wait blocks until it has run and raises again what it raised.  The call counts as
// one its worker waits for from the start (DeferWhileWorkerWaits), and it must not outlive what
// it uses: the destructor waits for it too (dropping its exception) when Wait was not called.
struct TSyncCallRecord;

class TPendingSynchronize {
 public:
  explicit TPendingSynchronize(std::function<void()> method);
  ~TPendingSynchronize();
  TPendingSynchronize(const TPendingSynchronize&) = delete;
  TPendingSynchronize& operator=(const TPendingSynchronize&) = delete;
  void Wait();

 private:
  std::shared_ptr<TSyncCallRecord> call_;
};

// The moment before a sleep: a thread that waits for another's hand-over (the main thread for a
// serial event, say) gives way in a loop for a short while before it sleeps, as long as its waits
// of late ended that soon, so that a quick back-and-forth (an instrument that answers within tens
// of microseconds) does not pay a sleeping processor's wake-up at every turn.  A wait that
// outlasts the window shuts the loop until a wait ends within it again, so slow conversations
// and idle programs cost nothing.  One per waiting place, used by its own thread only.
class TSpinBeforeSleep {
 public:
  static constexpr int64_t kWindowNs = 150'000;
  using TNowNs = int64_t (*)();

  // now: the monotonic clock in nanoseconds (a test gives its own).
  explicit TSpinBeforeSleep(TNowNs now = &SteadyNowNs) : now_(now) {}

  // Called as a wait begins: while the window is open, gives way in a loop until ready() or the
  // window passed.  True once ready() held, and the wait is over; false when the caller is to
  // sleep (at once for a wait that may not block: timeoutMs 0), and then to call Woke.
  template <class Ready>
  bool Spin(Ready&& ready, int timeoutMs) {
    began_ = now_();
    if (!open_ || timeoutMs == 0) return false;
    for (;;) {
      if (ready()) return true;
      if (now_() - began_ >= kWindowNs) break;
      GiveWay();
    }
    open_ = false;
    return false;
  }
  // Called after the sleep that followed a Spin.
  void Woke() { open_ = now_() - began_ <= kWindowNs; }

 private:
  static int64_t SteadyNowNs();
  static void GiveWay();
  TNowNs now_;
  int64_t began_ = 0;
  bool open_ = false;
};

// While the main thread runs a call that a worker waits for (Synchronize), keeps f, to run on the
// main thread as soon as no such call runs any more (the outermost one returned and its worker
// went on), and answers true.  False, with f left as it is, on another thread or when no such call
// runs.
bool DeferWhileWorkerWaits(std::function<void()>& f);

// Has the calling worker run on the processor where the main thread last took a call of its
// promptly, from its next Synchronize on, for the rest of its life.  For a worker that mostly
// sleeps and hands each event to the main thread (the serial event thread): the main thread's
// wake-up is then a switch on one processor rather than an interrupt to another, which on a
// virtual machine costs far more.  While the main thread takes calls late (busy elsewhere), the
// worker runs wherever its own affinity lets it, so that it never waits behind a busy main thread.
// Nothing changes where the system refuses the affinity.  Only workers call it (on the main thread
// it does nothing).
void FollowMainThreadProcessor();

// The window layer's way to be told that a call waits for the main thread; called on the queuing
// thread, right after the call was queued.  An empty function removes the hook.
void SetMainThreadWakeup(std::function<void()> wakeup);

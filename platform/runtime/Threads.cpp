// Sections: the main thread's call queue / TThread.
#include "platform/runtime/Threads.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TypInfo.h"

const uint32_t MainThreadID = uint32_t(getpid());

namespace {

// ============================================================ the main thread's call queue
//
// Every hand-over costs one wake-up at most: a thread that queues a call wakes the main thread
// only when it sleeps, and the main thread wakes the caller only when that one sleeps.  Both
// sleep on futex words of their own, so neither waits for the other's lock on the way back.

// Sleeps while word holds expected, at most until deadline (on the monotonic clock; none: null).
// False once the deadline has passed.
bool FutexWait(std::atomic<uint32_t>& word, uint32_t expected, const timespec* deadline) {
  long r = syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word),
                   deadline ? FUTEX_WAIT_BITSET_PRIVATE : FUTEX_WAIT_PRIVATE, expected, deadline, nullptr,
                   FUTEX_BITSET_MATCH_ANY);
  return r == 0 || errno != ETIMEDOUT;
}

void FutexWakeAll(std::atomic<uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace

// One call queued for the main thread.
struct TSyncCallRecord {
  enum : uint32_t { kRunning, kDone, kCallerAsleep };
  std::function<void()> method;
  bool waited = false;     // a Synchronize call, whose caller blocks until done
  int64_t followedAt = 0;  // when a worker that follows the main thread's processor queued it
  std::atomic<uint32_t> state{kRunning};
  std::exception_ptr error;  // written before the state becomes kDone

  // The caller sleeps at once: it gives the main thread its core, and the main thread's wake-up
  // of a sleeper costs no more than giving way in a loop would.
  void WaitDone() {
    for (;;) {
      uint32_t s = kRunning;
      if (state.compare_exchange_strong(s, kCallerAsleep) || s == kCallerAsleep)
        FutexWait(state, kCallerAsleep, nullptr);
      else if (s == kDone)
        return;
    }
  }
  void SetDone() {
    if (state.exchange(kDone) == kCallerAsleep) FutexWakeAll(state);
  }
};

namespace {

struct SyncQueue {
  std::mutex lock;
  std::deque<std::shared_ptr<TSyncCallRecord>> pending;
  // The process ends: the main thread takes no more calls (see CloseCallQueue).
  bool closed = false;
  // The waited calls the main thread runs now, innermost last.
  std::vector<std::shared_ptr<TSyncCallRecord>> running;
  // Moves on with every call queued and every thread end; the main thread sleeps on it.
  std::atomic<uint32_t> signal{0};
  std::atomic<bool> mainAsleep{false};
  // Shared, so that taking it under the lock copies a pointer, not the function.
  std::shared_ptr<const std::function<void()>> wakeup;
  TSpinBeforeSleep spin;  // the main thread's, in AwaitSignal
};

// Never destroyed: a worker may still queue while the process ends.
SyncQueue& queue() {
  static SyncQueue* q = new SyncQueue;
  return *q;
}

// The main thread's own: the calls it runs now that a worker waits for (more than one when a
// modal loop inside one serves another), and what waits for them to return.
struct WaitedCalls {
  int running = 0;
  std::vector<std::function<void()>> deferred;
};

WaitedCalls& waitedCalls() {
  static WaitedCalls w;
  return w;
}

// Runs what was deferred while workers waited; what it defers in turn (it may serve more waited
// calls in a modal loop) runs when those return, or here.
void RunDeferred(WaitedCalls& w) {
  while (w.running == 0 && !w.deferred.empty()) {
    std::function<void()> f = std::move(w.deferred.front());
    w.deferred.erase(w.deferred.begin());
    f();
  }
}

// Tells the main thread that a call was queued or a thread ended.
void Signal(SyncQueue& q, const std::shared_ptr<const std::function<void()>>& wakeup) {
  q.signal.fetch_add(1);
  if (q.mainAsleep.load()) FutexWakeAll(q.signal);
  if (wakeup) (*wakeup)();
}

// Adds a call and tells the main thread; returns with the call queued, or false once the
// process ends.
bool Post(const std::shared_ptr<TSyncCallRecord>& call) {
  SyncQueue& q = queue();
  std::shared_ptr<const std::function<void()>> wakeup;
  {
    std::lock_guard<std::mutex> g(q.lock);
    if (q.closed) return false;
    q.pending.push_back(call);
    wakeup = q.wakeup;
  }
  Signal(q, wakeup);
  return true;
}

// A waited call that the main thread will never take: its caller raises this.
void GiveUp(TSyncCallRecord& call) {
  call.error =
      std::make_exception_ptr(EThread("The program is ending: the call to the main thread was not made"));
  call.SetDone();
}

// The process ends: no call is taken from now on, and the calls waiting are given up (their
// workers go on), as are those the main thread runs when it is the one ending the process: it
// never returns to them.  The window layer's wake-up is not called again: the windows go too.
void CloseCallQueue() {
  SyncQueue& q = queue();
  std::deque<std::shared_ptr<TSyncCallRecord>> pending;
  {
    std::lock_guard<std::mutex> g(q.lock);
    q.closed = true;
    q.wakeup = nullptr;
    pending.swap(q.pending);
    if (IsMainThread()) pending.insert(pending.end(), q.running.begin(), q.running.end());
  }
  for (const std::shared_ptr<TSyncCallRecord>& call : pending)
    if (call->waited) GiveUp(*call);
}

// Wakes a main thread that waits in CheckSynchronize (a thread ended).
void KickMainThread() {
  SyncQueue& q = queue();
  std::shared_ptr<const std::function<void()>> wakeup;
  {
    std::lock_guard<std::mutex> g(q.lock);
    wakeup = q.wakeup;
  }
  Signal(q, wakeup);
}

// Sleeps until a call is queued, a thread ends or timeoutMs passed.
void AwaitSignal(SyncQueue& q, int32_t timeoutMs) {
  const uint32_t seen = q.signal.load();
  {
    std::lock_guard<std::mutex> g(q.lock);
    if (!q.pending.empty()) return;
  }
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += timeoutMs / 1000;
  deadline.tv_nsec += long(timeoutMs % 1000) * 1000000;
  if (deadline.tv_nsec >= 1000000000) {
    deadline.tv_sec++;
    deadline.tv_nsec -= 1000000000;
  }
  if (q.spin.Spin([&] { return q.signal.load() != seen; }, timeoutMs)) return;
  q.mainAsleep.store(true);
  while (q.signal.load() == seen && FutexWait(q.signal, seen, &deadline)) {
  }
  q.mainAsleep.store(false);
  q.spin.Woke();
}

// ============================================================ following the main thread's processor
//
// The main thread says where it took a follower's call, or that it took it late; each follower
// moves there (or back to its own affinity) before it queues its next call, so its affinity
// changes only when the main thread moved or turned busy, not at every hand-over.

// A call taken later than this after it was queued found the main thread busy.
constexpr int64_t kBusyMainThreadNs = 2'000'000;

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The processor the main thread took a follower's last call on; -1: taken late, or none yet.
std::atomic<int> g_mainProcessor{-1};

struct TFollower {
  bool on = false;
  cpu_set_t own;    // the worker's affinity before it followed
  int pinned = -1;  // the processor it runs on now; -1: its own affinity
};

thread_local TFollower t_follower;

void FollowMainThread(TFollower& f) {
  int cpu = g_mainProcessor.load(std::memory_order_relaxed);
  if (cpu >= CPU_SETSIZE || (cpu >= 0 && !CPU_ISSET(cpu, &f.own))) cpu = -1;
  if (cpu == f.pinned) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  if (cpu >= 0) CPU_SET(cpu, &one);
  if (sched_setaffinity(0, sizeof(cpu_set_t), cpu >= 0 ? &one : &f.own) != 0) {
    // Refused (a container's processor set, say): stay as the system has it.
    sched_setaffinity(0, sizeof(cpu_set_t), &f.own);
    f.on = false;
    return;
  }
  f.pinned = cpu;
}

// On the main thread, as it runs a follower's call.
void NoteMainThreadProcessor(const TSyncCallRecord& call) {
  if (call.followedAt == 0) return;
  const bool late = SteadyNs() - call.followedAt > kBusyMainThreadNs;
  g_mainProcessor.store(late ? -1 : sched_getcpu(), std::memory_order_relaxed);
}

// Queues method and tells the main thread; a waited call is waited for by its caller.
std::shared_ptr<TSyncCallRecord> QueueCall(std::function<void()> method, bool wait) {
  auto call = std::make_shared<TSyncCallRecord>();
  call->method = std::move(method);
  call->waited = wait;
  if (TFollower& f = t_follower; f.on && wait) {
    FollowMainThread(f);
    call->followedAt = SteadyNs();
  }
  if (!Post(call) && wait) GiveUp(*call);
  return call;
}

// ============================================================ running threads at the process's end

// Never destroyed, as the queue: threads leave it on their way out, also during the process's end.
// An entry's thread is null from the moment the thread finished (its object may go at once).
struct ThreadRegistry {
  struct TEntry {
    uint64_t id;
    TThread* thread;
  };
  std::mutex lock;
  std::condition_variable left;
  std::vector<TEntry> running;
  uint64_t lastId = 0;
};

ThreadRegistry& threadRegistry() {
  static ThreadRegistry* r = new ThreadRegistry;
  return *r;
}

uint64_t EnterRegistry(TThread* thread) {
  ThreadRegistry& r = threadRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  r.running.push_back({++r.lastId, thread});
  return r.lastId;
}

// finished: the thread's object is no longer to be touched; else the entry goes.
void LeaveRegistry(uint64_t id, bool finished) {
  ThreadRegistry& r = threadRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  auto e = std::find_if(r.running.begin(), r.running.end(), [&](const auto& x) { return x.id == id; });
  if (e == r.running.end()) return;
  if (finished)
    e->thread = nullptr;
  else
    r.running.erase(e);
  r.left.notify_all();
}

// Registered when the first thread starts, so it runs before the destruction of everything made
// before (the handles and devices a thread waits on are made before it starts).  A thread that
// ends the process itself is not waited for.
void EndThreadsAtExit() {
  CloseCallQueue();
  ThreadRegistry& r = threadRegistry();
  std::unique_lock<std::mutex> g(r.lock);
  const uint32_t self = CurrentThreadID();
  auto other = [&](const ThreadRegistry::TEntry& e) { return !e.thread || e.thread->ThreadID() != self; };
  for (const ThreadRegistry::TEntry& e : r.running)
    if (e.thread && other(e)) e.thread->Terminate();
  r.left.wait_for(g, std::chrono::milliseconds(TThread::kEndWaitMs),
                  [&] { return std::none_of(r.running.begin(), r.running.end(), other); });
}

}  // namespace

// The main thread's id is the process id, also in a forked child.
// Cached per thread: the message loops ask on every turn.
uint32_t CurrentThreadID() {
  thread_local const uint32_t id = uint32_t(syscall(SYS_gettid));
  return id;
}

bool IsMainThread() { return CurrentThreadID() == MainThreadID; }

namespace {
std::atomic<bool> sessionEnding{false};
}  // namespace

void SetSessionEnding(bool Ending) { sessionEnding.store(Ending); }
bool SessionEnding() { return sessionEnding.load(); }

void SetMainThreadWakeup(std::function<void()> wakeup) {
  SyncQueue& q = queue();
  auto shared = wakeup ? std::make_shared<const std::function<void()>>(std::move(wakeup)) : nullptr;
  std::lock_guard<std::mutex> g(q.lock);
  q.wakeup = std::move(shared);
}

void FollowMainThreadProcessor() {
  TFollower& f = t_follower;
  if (f.on || IsMainThread()) return;
  f.on = sched_getaffinity(0, sizeof(cpu_set_t), &f.own) == 0;
}

bool DeferWhileWorkerWaits(std::function<void()>& f) {
  if (!IsMainThread()) return false;
  WaitedCalls& w = waitedCalls();
  if (w.running == 0) return false;
  w.deferred.push_back(std::move(f));
  return true;
}

bool CheckSynchronize(int32_t timeoutMs) {
  if (!IsMainThread())
    throw EThread("CheckSynchronize called from thread " + std::to_string(CurrentThreadID()) +
                  ", which is NOT the main thread");
  SyncQueue& q = queue();
  if (timeoutMs > 0) AwaitSignal(q, timeoutMs);
  size_t count;
  {
    // Only the calls waiting now: a worker that synchronises without pause cannot hold us here.
    std::lock_guard<std::mutex> g(q.lock);
    count = q.pending.size();
  }
  bool ran = false;
  for (; count > 0; --count) {
    std::shared_ptr<TSyncCallRecord> call;
    {
      std::lock_guard<std::mutex> g(q.lock);
      if (q.pending.empty()) break;
      call = q.pending.front();
      q.pending.pop_front();
    }
    ran = true;
    if (!call->waited) {
      call->method();  // an exception goes to the loop that serves us
      continue;
    }
    NoteMainThreadProcessor(*call);
    WaitedCalls& w = waitedCalls();
    ++w.running;
    {
      std::lock_guard<std::mutex> g(q.lock);
      q.running.push_back(call);
    }
    try {
      call->method();
    } catch (...) {
      call->error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> g(q.lock);
      q.running.pop_back();
    }
    --w.running;
    call->SetDone();
    RunDeferred(w);
  }
  return ran;
}

// ============================================================ TSpinBeforeSleep

int64_t TSpinBeforeSleep::SteadyNowNs() { return SteadyNs(); }

// A thread that follows the waiter's processor (FollowMainThreadProcessor) runs in the gaps.
void TSpinBeforeSleep::GiveWay() { sched_yield(); }

// ============================================================ TThread

const TClassInfo& TThread::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TThread, TObject>("TThread");
  return info;
}

TThread::TThread(bool CreateSuspended) : createSuspended_(CreateSuspended) {}

void TThread::Terminate() {
  terminated_ = true;
  TerminatedSet();
}

TThread::~TThread() {
  if (thread_.joinable() && std::this_thread::get_id() == thread_.get_id()) {
    thread_.detach();  // FreeOnTerminate: the thread frees itself at its end
    return;
  }
  if (started_ && !finished_) {
    Terminate();
    for (bool done = false; !done;) {
      try {
        WaitFor();
        done = true;
      } catch (...) {
        // A queued call raised while we served it: a destructor cannot pass that on.
      }
    }
  }
  std::lock_guard<std::mutex> g(startLock_);
  if (thread_.joinable()) thread_.join();
}

void TThread::AfterConstruction() {
  if (!createSuspended_) Resume();
}

void TThread::Resume() {
  std::lock_guard<std::mutex> g(startLock_);
  if (started_) return;
  started_ = true;
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit(EndThreadsAtExit); });
  const uint64_t entry = EnterRegistry(this);
  try {
    thread_ = std::thread([this, entry] { Run(entry); });
  } catch (...) {
    LeaveRegistry(entry, false);
    throw;
  }
  handle_ = uintptr_t(thread_.native_handle());
  threadId_.wait(0);
}

void TThread::Run(uint64_t entry) {
  threadId_ = CurrentThreadID();
  threadId_.notify_all();
  if (!terminated_) {
    try {
      Execute();
    } catch (...) {
      fatalException_ = std::current_exception();
    }
  }
  try {
    if (OnTerminate) Synchronize(this, [this] { DoTerminate(); });
  } catch (...) {
    if (!fatalException_) fatalException_ = std::current_exception();
  }
  bool freeSelf = FreeOnTerminate;
  LeaveRegistry(entry, true);
  finished_ = true;
  finished_.notify_all();
  KickMainThread();
  if (freeSelf) delete this;
  // Last: the process's end waits for this.
  LeaveRegistry(entry, false);
}

void TThread::DoTerminate() { OnTerminate(this); }

int32_t TThread::WaitFor() {
  if (!started_) throw EThread("Cannot wait for a thread that was never started");
  if (threadId_ == CurrentThreadID()) throw EThread("A thread cannot wait for itself");
  if (IsMainThread()) {
    // Serve the calls the thread synchronises on its way out.
    while (!finished_) CheckSynchronize(100);
  } else {
    finished_.wait(false);
  }
  std::lock_guard<std::mutex> g(startLock_);
  if (thread_.joinable()) thread_.join();
  return returnValue_;
}

void TThread::Synchronize(TThread*, const TThreadMethod& method) {
  if (method) TPendingSynchronize([method] { method(); }).Wait();
}

void TThread::Synchronize(TThread*, std::function<void()> method) {
  TPendingSynchronize(std::move(method)).Wait();
}

void TThread::Queue(TThread*, std::function<void()> method) {
  if (!method) return;
  if (IsMainThread())
    method();
  else
    QueueCall(std::move(method), false);
}

// ============================================================ TPendingSynchronize

TPendingSynchronize::TPendingSynchronize(std::function<void()> method) {
  if (!method) return;
  if (IsMainThread()) {
    method();
    return;
  }
  call_ = QueueCall(std::move(method), true);
}

TPendingSynchronize::~TPendingSynchronize() {
  if (call_) call_->WaitDone();
}

void TPendingSynchronize::Wait() {
  if (!call_) return;
  std::shared_ptr<TSyncCallRecord> call = std::move(call_);
  call->WaitDone();
  // Taken over here, so that the exception lives and dies on this thread alone.
  std::exception_ptr error = std::move(call->error);
  if (error) std::rethrow_exception(error);
}

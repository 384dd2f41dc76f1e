// Message queues, one per thread: posting, sending (also across threads), retrieval in the
// original order, dispatch, translation of keys, WM_QUIT, timers and registered messages.
//
// Sections: queues and threads / calling window procedures / sending / posting / retrieval /
// waiting / dispatch and translation / timers / registered messages.
#include <algorithm>
#include <climits>

#include <unistd.h>

#include "platform/os/user/Internal.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Threads.h"

namespace user_internal {

// ============================================================================ queues, threads ===

namespace {

// Marks a sent message answered under the sender's lock and wakes the sender waiting in
// SendAcross. When ReplyMessage has already answered, the handler's later return (through
// ServeIncoming) finds Replied set and the first result stays.
void Reply(TSentMessage& rec, LRESULT result) {
  auto sender = rec.Sender;
  {
    std::lock_guard<std::mutex> lock(sender->Lock);
    if (rec.Replied) return;
    rec.Result = result;
    rec.Replied = true;
  }
  sender->Cond.notify_all();
}

// A thread ends: messages sent to it are answered 0 and posting to it fails from now on.
void RetireQueue(const std::shared_ptr<TThreadQueue>& q) {
  std::deque<std::shared_ptr<TSentMessage>> pending;
  {
    std::lock_guard<std::mutex> lock(q->Lock);
    // Dead is set under the same lock that SendAcross and PostTo take before they check it. After
    // the swap no sender can add a record, so each one already queued is answered here and later
    // senders get 0 or FALSE.
    q->Dead = true;
    pending.swap(q->Incoming);
  }
  // The replies run outside the queue lock, because Reply takes each sender's lock instead.
  for (auto& rec : pending) Reply(*rec, 0);
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.TableLock);
  // Once the entry is gone, PostThreadMessageA from other threads no longer finds this thread.
  s.Queues.erase(q->ThreadId);
}

// Holds the thread's queue. Its destructor runs when the thread ends and retires the queue, but
// only if CurrentQueuePtr ever created one.
struct TQueueHolder {
  std::shared_ptr<TThreadQueue> Q;
  ~TQueueHolder() {
    if (Q) RetireQueue(Q);
  }
};
thread_local TQueueHolder t_queue;

// Read atomically by WakeQueue on any thread. Its Wake interrupts the main thread when it is
// blocked in the display driver rather than on the queue's condition variable.
std::atomic<TDisplayDriver*> g_wakeDriver{nullptr};

// Added as the clock listener. It copies strong references under TableLock and wakes each queue
// after the lock is released, so WakeQueue never runs with TableLock held. Queues whose weak
// pointer expired are skipped.
void WakeAllQueues() {
  std::vector<std::shared_ptr<TThreadQueue>> queues;
  {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.TableLock);
    for (auto& [id, weak] : s.Queues)
      if (auto q = weak.lock()) queues.push_back(q);
  }
  for (auto& q : queues) WakeQueue(*q);
}

}  // namespace

void SetWakeDriver(TDisplayDriver* driver) { g_wakeDriver = driver; }

// Creates the calling thread's queue on first use and registers it by thread id. It installs the
// clock listener once per process and, on the main thread only, the hook that announces
// Synchronize calls.
std::shared_ptr<TThreadQueue> CurrentQueuePtr() {
  if (!t_queue.Q) {
    auto q = std::make_shared<TThreadQueue>();
    q->ThreadId = GetCurrentThreadId();
    q->IsMain = IsMainThread();
    {
      auto& s = State();
      std::lock_guard<std::mutex> lock(s.TableLock);
      s.Queues[q->ThreadId] = q;
    }
    static std::once_flag clockListener;
    std::call_once(clockListener, [] { AddClockListener(WakeAllQueues); });
    if (q->IsMain) {
      // The hook holds only a weak reference, so it does nothing once the queue has been released.
      std::weak_ptr<TThreadQueue> weak = q;
      SetMainThreadWakeup([weak] {
        if (auto p = weak.lock()) {
          // SyncPending is set before the wake, so the predicate in SendAcross and the check in
          // ServeSynchronize see it once the waiter runs.
          p->SyncPending = true;
          WakeQueue(*p);
        }
      });
    }
    t_queue.Q = q;
  }
  return t_queue.Q;
}

TThreadQueue& CurrentQueue() {
  if (t_queue.Q) return *t_queue.Q;
  return *CurrentQueuePtr();
}

// A null window gives false. The desktop counts as owned by every thread, and a window without a
// queue by none.
bool OnOwnerThread(const TWindow* w) {
  return w && (w->IsDesktop() || (w->Queue && w->Queue->ThreadId == GetCurrentThreadId()));
}

// Arrivals counts wakes. Waiters compare it with SeenArrivals, the value from their last look,
// instead of using a flag, so a wake that lands between a look and the wait is not lost.
void WakeQueue(TThreadQueue& q) {
  {
    std::lock_guard<std::mutex> lock(q.Lock);
    q.Arrivals++;
  }
  q.Cond.notify_all();
  // The main thread may be blocked in the driver's WaitEvents instead of on Cond, so the driver is
  // woken too.
  if (q.IsMain)
    if (TDisplayDriver* d = g_wakeDriver.load()) d->Wake();
}

uint64_t NowMs() { return Clock().MonotonicMs(); }

// Runs the calls other threads queued for the main thread, when the hook said there are some.
void ServeSynchronize(TThreadQueue& q) {
  // exchange clears the flag before CheckSynchronize runs. A call queued while it runs sets the
  // flag again and is served on the next pass.
  if (q.IsMain && q.SyncPending.exchange(false)) CheckSynchronize(0);
}

// ============================================================================ window procedures =

LRESULT CallProc(TWindow* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null window or procedure answers 0 without a call.
  if (!w || !w->Proc) return 0;
  // The window may be destroyed by its own procedure: keep the record alive for the callers.
  TWindowPtr keep = w->shared_from_this();
  return w->Proc(w->Handle, msg, wParam, lParam);
}

namespace {

// Handles the messages other threads sent to this one.
void ServeIncoming(TThreadQueue& q) {
  // Takes one record at a time under the lock and runs the procedure without holding it. The
  // procedure may therefore send or post, even to this thread, while it runs.
  for (;;) {
    std::shared_ptr<TSentMessage> rec;
    {
      std::lock_guard<std::mutex> lock(q.Lock);
      if (q.Incoming.empty()) return;
      rec = q.Incoming.front();
      q.Incoming.pop_front();
    }
    // The destructor pops Inbound and replies even if the procedure throws, so the sender's wait
    // ends. The answer stays 0 when no procedure was called.
    struct TAnswer {
      TThreadQueue& Q;
      TSentMessage& Rec;
      LRESULT Result = 0;
      ~TAnswer() {
        Q.Inbound.pop_back();
        Reply(Rec, Result);
      }
    } answer{q, *rec};
    // Inbound is the stack that InSendMessage and ReplyMessage read; its top is the record being
    // handled now.
    q.Inbound.push_back(rec.get());
    TWindow* w = FromHandle(rec->Wnd);
    // A handle that no longer names a window of this thread is answered 0 without a call.
    if (w && OnOwnerThread(w)) answer.Result = CallProc(w, rec->Msg, rec->WParam, rec->LParam);
  }
}

// Queues the record on the target's queue, wakes it, then blocks until Replied. A dead target
// answers 0 at once.
LRESULT SendAcross(TWindowPtr w, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto target = w->Queue;
  auto me = CurrentQueuePtr();
  auto rec = std::make_shared<TSentMessage>();
  rec->Wnd = w->Handle;
  rec->Msg = msg;
  rec->WParam = wParam;
  rec->LParam = lParam;
  rec->Sender = me;
  {
    std::lock_guard<std::mutex> lock(target->Lock);
    if (target->Dead) return 0;
    target->Incoming.push_back(rec);
  }
  WakeQueue(*target);
  // The window is not kept alive by this thread while it waits.
  w.reset();
  for (;;) {
    uint64_t seen;
    {
      std::unique_lock<std::mutex> lock(me->Lock);
      seen = me->Arrivals;
      // A call queued for the main thread after the last serving below is pending still, though
      // its arrival came before this look.
      me->Cond.wait(lock, [&] {
        // Wakes for the reply and for messages sent to this thread. On the main thread it also
        // wakes for any new arrival or a pending Synchronize call; other threads ignore posted
        // messages here.
        return rec->Replied || !me->Incoming.empty() ||
               (me->IsMain && (me->Arrivals != seen || me->SyncPending));
      });
      // The result is read after the loop, once the lock is released.
      if (rec->Replied) break;
    }
    // Serve what is sent to us meanwhile, so that two threads sending to each other go on.
    ServeIncoming(*me);
    ServeSynchronize(*me);
  }
  return rec->Result;
}

}  // namespace

}  // namespace user_internal

using namespace user_internal;

// ============================================================================ sending ==========

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Sends to the desktop or an unknown handle answer 0. A send to a window of this thread calls
  // its procedure directly; otherwise a strong reference is taken and the message crosses threads.
  TWindow* w = FromHandle(hwnd);
  if (!w || w->IsDesktop()) return 0;
  if (OnOwnerThread(w)) return CallProc(w, msg, wParam, lParam);
  TWindowPtr keep = Keep(hwnd);
  if (!keep) return 0;
  return SendAcross(std::move(keep), msg, wParam, lParam);
}

// A null entry at the top of Inbound counts as not sent by another thread.
BOOL InSendMessage() {
  auto& q = CurrentQueue();
  return !q.Inbound.empty() && q.Inbound.back() != nullptr;
}

// FALSE when no message from another thread is being handled or it was answered already. After a
// TRUE, the value the handler returns is dropped by Reply.
BOOL ReplyMessage(LRESULT result) {
  auto& q = CurrentQueue();
  if (q.Inbound.empty() || !q.Inbound.back()) return FALSE;
  TSentMessage* rec = q.Inbound.back();
  if (rec->Replied) return FALSE;
  Reply(*rec, result);
  return TRUE;
}

// ============================================================================ posting ==========

namespace {

// FALSE for a null or dead queue. Appending under the lock keeps posts in their order.
BOOL PostTo(const std::shared_ptr<TThreadQueue>& q, const MSG& m) {
  if (!q) return FALSE;
  {
    std::lock_guard<std::mutex> lock(q->Lock);
    if (q->Dead) return FALSE;
    q->Posted.push_back(m);
  }
  WakeQueue(*q);
  return TRUE;
}

// Stamps the time and cursor position when the message is posted; retrieval later hands them to
// GetMessageTime and GetMessagePos.
MSG MakeMsg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = State().CursorPos;
  return m;
}

}  // namespace

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null hwnd posts a thread message to the caller's own queue.
  if (!hwnd) return PostThreadMessageA(GetCurrentThreadId(), msg, wParam, lParam);
  TWindowPtr w = Keep(hwnd);
  if (!w || w->IsDesktop()) return FALSE;
  return PostTo(w->Queue, MakeMsg(hwnd, msg, wParam, lParam));
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<TThreadQueue> q;
  // The caller's own queue is created if needed. For another thread, a missing or retired queue
  // gives a null pointer and PostTo answers FALSE.
  if (threadId == GetCurrentThreadId()) {
    q = CurrentQueuePtr();
  } else {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.TableLock);
    auto it = s.Queues.find(threadId);
    if (it != s.Queues.end()) q = it->second.lock();
  }
  return PostTo(q, MakeMsg(nullptr, msg, wParam, lParam));
}

// A flag, not a queued message. PeekCore yields WM_QUIT only after posted and input messages run
// out, and a second call replaces the exit code.
void PostQuitMessage(int exitCode) {
  auto& q = CurrentQueue();
  q.QuitPosted = true;
  q.QuitCode = exitCode;
  WakeQueue(q);
}

namespace user_internal {

void PostInput(TWindow* w, UINT msg, WPARAM wParam, LPARAM lParam, const WideString& chars,
               const std::array<BYTE, 256>* keys) {
  // Queues an input message for the window's thread. Alongside it, in Inputs, go a keyboard-state
  // snapshot (the one given, or the async state now) and the characters, keyed by the id stored in
  // lPrivate.
  if (!w || !w->Queue) return;
  auto& q = *w->Queue;
  MSG m = MakeMsg(w->Handle, msg, wParam, lParam);
  {
    std::lock_guard<std::mutex> lock(q.Lock);
    if (q.Dead) return;
    // Only a move directly behind a move for the same window is replaced; moves behind other input
    // stay queued.
    if (msg == WM_MOUSEMOVE && !q.Input.empty() && q.Input.back().message == WM_MOUSEMOVE &&
        q.Input.back().hwnd == w->Handle) {
      // Moves coalesce: only the newest position matters.
      q.Inputs.erase(q.Input.back().lPrivate);
      q.Input.pop_back();
    }
    m.lPrivate = q.NextInput++;
    // Zero is skipped on wrap-around, because TranslateMessage treats an lPrivate of 0 as having
    // no record.
    if (q.NextInput == 0) q.NextInput = 1;
    TInputRecord& rec = q.Inputs[m.lPrivate];
    rec.Keys = keys ? *keys : State().AsyncKeys;
    rec.Chars = chars;
    q.Input.push_back(m);
  }
  WakeQueue(q);
}

}  // namespace user_internal

// ============================================================================ retrieval ========

namespace {

// A filter of -1 matches thread messages (hwnd null) only, null matches everything, and any other
// handle matches that window only. The range 0, 0 matches every message; otherwise both ends are
// inclusive.
bool Matches(const MSG& m, HWND filter, UINT minMsg, UINT maxMsg) {
  if (filter == reinterpret_cast<HWND>(intptr_t(-1))) {
    if (m.hwnd) return false;
  } else if (filter && m.hwnd != filter) {
    return false;
  }
  return (minMsg == 0 && maxMsg == 0) || (m.message >= minMsg && m.message <= maxMsg);
}

bool CoversInput(UINT minMsg, UINT maxMsg) {
  // Whether the range overlaps the span from WM_NCMOUSEMOVE to WM_MOUSELEAVE. When it does not,
  // raw input is neither routed nor taken.
  return (minMsg == 0 && maxMsg == 0) || !(maxMsg < WM_NCMOUSEMOVE || minMsg > WM_MOUSELEAVE);
}

bool RangeHas(UINT msg, UINT minMsg, UINT maxMsg) {
  return (minMsg == 0 && maxMsg == 0) || (msg >= minMsg && msg <= maxMsg);
}

// The earliest Due among the queue's timers (UINT64_MAX: none).
uint64_t NextTimerDue(TThreadQueue& q) {
  // The cache is rebuilt after any change to a Due, which clears NextDueKnown.
  if (!q.NextDueKnown) {
    q.NextDue = UINT64_MAX;
    for (const TTimer& t : q.Timers) q.NextDue = std::min(q.NextDue, t.Due);
    q.NextDueKnown = true;
  }
  return q.NextDue;
}

// Due system timers call their function directly and produce no WM_TIMER.
void RunSystemTimers(TThreadQueue& q) {
  if (q.Timers.empty()) return;
  uint64_t now = NowMs();
  if (now < NextTimerDue(q)) return;
  for (size_t i = 0; i < q.Timers.size(); ++i) {
    TTimer& t = q.Timers[i];
    if (!t.System || t.Due > now) continue;
    // Rescheduling from now makes a late timer fire once, not once per missed interval.
    t.Due = now + t.Interval;
    q.NextDueKnown = false;
    // The copy keeps the function alive if the callback changes Timers, which could move or
    // destroy t. The index loop reads size() again on each pass.
    auto f = t.System;
    f();
  }
}

// The input message taken from the queue brings its keyboard state.
void TakeInput(TThreadQueue& q, const MSG& m) {
  // The snapshot taken at posting becomes the current keyboard state for GetKeyState. The
  // characters of the last key-down are kept for TranslateMessage, and the record is freed. A
  // message without a record changes nothing.
  auto it = q.Inputs.find(m.lPrivate);
  if (it == q.Inputs.end()) return;
  State().Keys = it->second.Keys;
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
    q.LastKeyId = m.lPrivate;
    q.LastKeyChars = it->second.Chars;
  }
  q.Inputs.erase(it);
}

// Returns the first match in queue order. Without remove the list is left as it was.
bool TakeFrom(std::deque<MSG>& list, MSG* out, HWND filter, UINT minMsg, UINT maxMsg, bool remove) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!Matches(*it, filter, minMsg, maxMsg)) continue;
    *out = *it;
    if (remove) {
      if (it == list.begin())
        list.pop_front();
      else
        list.erase(it);
    }
    return true;
  }
  return false;
}

// Serves in this order: driver events, Synchronize calls, sent messages, system timers, then
// posted messages, input, WM_QUIT, WM_PAINT and WM_TIMER. The first that yields a message wins.
BOOL PeekCore(MSG* out, HWND filter, UINT minMsg, UINT maxMsg, UINT removeMsg) {
  auto& s = State();
  auto& q = CurrentQueue();
  bool remove = (removeMsg & PM_REMOVE) != 0;
  // Only what arrived before this look began counts as seen: a call or message that comes while
  // the others are served must still wake the wait that may follow.
  uint64_t seen;
  {
    std::lock_guard<std::mutex> lock(q.Lock);
    seen = q.Arrivals;
  }
  // Events are pumped first, so raw input from the driver is queued before the queue is examined.
  if (q.IsMain && s.Driver) s.Driver->PumpEvents();
  ServeSynchronize(q);
  ServeIncoming(q);
  RunSystemTimers(q);
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(q.Lock);
    q.SeenArrivals = seen;
    found = TakeFrom(q.Posted, out, filter, minMsg, maxMsg, remove);
  }
  if (!found && CoversInput(minMsg, maxMsg)) {
    // Raw input is routed one event at a time, when nothing routed earlier is waiting.
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(q.Lock);
        // Routing stops as soon as an input message is waiting or no raw input is left.
        if (!q.Input.empty() || q.Raw.empty()) break;
      }
      TRawInput ev = std::move(q.Raw.front());
      q.Raw.pop_front();
      RouteRaw(ev);
    }
    std::lock_guard<std::mutex> lock(q.Lock);
    found = TakeFrom(q.Input, out, filter, minMsg, maxMsg, remove);
    // The keyboard state moves on only when the message is removed; a peek leaves GetKeyState as
    // it was.
    if (found && remove) TakeInput(q, *out);
  }
  if (found) {
    if (remove) {
      // Only removed posted and input messages update LastTime and LastPos; WM_QUIT, WM_PAINT and
      // WM_TIMER leave them.
      q.LastTime = LONG(out->time);
      q.LastPos = out->pt;
    }
    return TRUE;
  }
  // WM_QUIT ignores the window and range filters. A peek without PM_REMOVE leaves it pending.
  if (q.QuitPosted) {
    *out = MSG();
    out->message = WM_QUIT;
    out->wParam = WPARAM(q.QuitCode);
    if (remove) q.QuitPosted = false;
    return TRUE;
  }
  // WM_PAINT is made up on each look and never queued. It comes back until the window no longer
  // needs painting.
  if (RangeHas(WM_PAINT, minMsg, maxMsg)) {
    if (TWindow* w = FindPaintWindow(q, filter)) {
      *out = MSG();
      out->hwnd = w->Handle;
      out->message = WM_PAINT;
      out->time = GetTickCount();
      out->pt = s.CursorPos;
      return TRUE;
    }
  }
  // The first due window timer in Timers order that matches the filter wins. Its Due moves only on
  // removal, so a peek leaves it due. lParam carries the TIMERPROC that DispatchMessageA checks.
  if (RangeHas(WM_TIMER, minMsg, maxMsg) && !q.Timers.empty()) {
    uint64_t now = NowMs();
    if (now >= NextTimerDue(q))
      for (TTimer& t : q.Timers) {
        if (t.System || t.Due > now) continue;
        if (filter == reinterpret_cast<HWND>(intptr_t(-1)) ? t.Wnd != nullptr : (filter && t.Wnd != filter))
          continue;
        *out = MSG();
        out->hwnd = t.Wnd;
        out->message = WM_TIMER;
        out->wParam = t.Id;
        out->lParam = reinterpret_cast<LPARAM>(t.Proc);
        out->time = GetTickCount();
        out->pt = s.CursorPos;
        if (remove) {
          t.Due = now + t.Interval;
          q.NextDueKnown = false;
        }
        return TRUE;
      }
  }
  // Runs only on the main thread, and only when the look found nothing.
  if (q.IsMain) PresentDirty();
  return FALSE;
}

// ============================================================================ waiting ==========

// Milliseconds until the next timer of the queue is due; -1 when none is (or time only moves
// by hand: the fake clock's listener wakes us).
int TimerTimeout(TThreadQueue& q) {
  // Example: next due 1500, now 1200 gives 300. A timer already due gives 0, and a wait longer
  // than INT_MAX is capped there.
  if (q.Timers.empty() || dynamic_cast<TFakeClock*>(&Clock())) return -1;
  uint64_t now = NowMs(), next = NextTimerDue(q);
  if (next <= now) return 0;
  return int(std::min<uint64_t>(next - now, INT_MAX));
}

// Waits until something arrived that the last look did not see, or timeoutMs passed.
void WaitForArrival(TThreadQueue& q, int timeoutMs) {
  auto& s = State();
  // The main thread with a driver returns at once on an unseen arrival; otherwise it waits in the
  // driver first. A true answer from the driver ends the wait, and a false one falls through to
  // Cond.
  if (q.IsMain && s.Driver) {
    {
      std::lock_guard<std::mutex> lock(q.Lock);
      if (q.Arrivals != q.SeenArrivals) return;
    }
    if (s.Driver->WaitEvents(timeoutMs)) return;
  }
  std::unique_lock<std::mutex> lock(q.Lock);
  // Compares against SeenArrivals, so spurious wakeups and arrivals that were already seen do not
  // end the wait.
  auto ready = [&] { return q.Arrivals != q.SeenArrivals; };
  if (timeoutMs < 0)
    q.Cond.wait(lock, ready);
  else
    q.Cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  // A null msg gives FALSE.
  if (!msg) return FALSE;
  return PeekCore(msg, hwnd, filterMin, filterMax, removeMsg);
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  // A nonzero hwnd other than -1 that names no window gives -1.
  if (hwnd && hwnd != reinterpret_cast<HWND>(intptr_t(-1)) && !IsWindow(hwnd)) return -1;
  auto& q = CurrentQueue();
  for (;;) {
    // Each pass removes the message. WM_QUIT gives 0, and between passes the wait ends no later
    // than the next timer's due time.
    if (PeekCore(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message != WM_QUIT;
    WaitForArrival(q, TimerTimeout(q));
  }
}

// Returns at once when a timer is due. Otherwise it serves the sent messages that woke it and
// marks arrivals as seen, so the next wait needs something new.
BOOL WaitMessage() {
  auto& q = CurrentQueue();
  ServeSynchronize(q);
  ServeIncoming(q);
  if (TimerTimeout(q) == 0) return TRUE;
  if (q.IsMain) PresentDirty();
  WaitForArrival(q, TimerTimeout(q));
  uint64_t seen;
  {
    std::lock_guard<std::mutex> lock(q.Lock);
    seen = q.Arrivals;
  }
  ServeIncoming(q);
  std::lock_guard<std::mutex> lock(q.Lock);
  q.SeenArrivals = seen;
  return TRUE;
}

// Raw input is counted by kind before routing, input messages by their number.
DWORD GetQueueStatus(UINT flags) {
  auto& q = CurrentQueue();
  DWORD now = 0;
  {
    std::lock_guard<std::mutex> lock(q.Lock);
    if (!q.Posted.empty()) now |= QS_POSTMESSAGE;
    if (!q.Incoming.empty()) now |= QS_SENDMESSAGE;
    for (const TRawInput& r : q.Raw)
      now |= r.Kind == TRawInput::kKey || r.Kind == TRawInput::kChars ? QS_KEY
             : r.Kind == TRawInput::kMove                             ? QS_MOUSEMOVE
                                                                      : QS_MOUSEBUTTON;
    for (const MSG& m : q.Input) {
      if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)
        now |= QS_KEY;
      else if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE)
        now |= QS_MOUSEMOVE;
      else
        now |= QS_MOUSEBUTTON;
    }
  }
  if (FindPaintWindow(q, nullptr)) now |= QS_PAINT;
  if (TimerTimeout(q) == 0) now |= QS_TIMER;
  now &= flags;
  // Both words carry the same masked flags, because no record of what is new since the last call
  // is kept.
  return DWORD(MAKELONG(WORD(now), WORD(now)));
}

LONG GetMessageTime() { return CurrentQueue().LastTime; }

DWORD GetMessagePos() {
  TPoint p = CurrentQueue().LastPos;
  // Each coordinate is cut to 16 bits; for example, X = -5 becomes 0xFFFB in the low word.
  return DWORD(MAKELONG(WORD(int16_t(p.X)), WORD(int16_t(p.Y))));
}

// ============================================================================ dispatch =========

LRESULT DispatchMessageA(const MSG* msg) {
  // A null msg gives 0.
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure given to SetTimer is called (a posted message cannot smuggle one in).
    auto& q = CurrentQueue();
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // The procedure is called only when a live timer of this thread has the same procedure, id and
    // window. Otherwise the message goes to the window procedure like any other.
    for (const TTimer& t : q.Timers)
      if (t.Proc == proc && t.Id == msg->wParam && t.Wnd == msg->hwnd) {
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
      }
  }
  TWindow* w = FromHandle(msg->hwnd);
  // Messages for the desktop, an unknown handle or another thread's window are dropped and answer
  // 0.
  if (!w || w->IsDesktop() || !OnOwnerThread(w)) return 0;
  if (msg->message != WM_PAINT) return CallProc(w, msg->message, msg->wParam, msg->lParam);
  // The reference keeps the record readable for the Destroyed check after the procedure.
  TWindowPtr keep = w->shared_from_this();
  LRESULT r = CallProc(w, WM_PAINT, 0, 0);
  // A procedure that neither painted nor passed the message on would get it forever.
  if (!w->Destroyed && NeedsPaint(w)) ClearPaintState(w);
  return r;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  auto& q = CurrentQueue();
  // The recorded characters are used when this is the last key-down taken from the queue.
  // Otherwise they are worked out from the key and the current keyboard state.
  WideString chars = (msg->lPrivate && msg->lPrivate == q.LastKeyId)
                         ? q.LastKeyChars
                         : CharsOfKey(UINT(msg->wParam), State().Keys);
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Each character becomes its own posted message behind what is already posted. TRUE comes back
  // for any key-down, even one that produces no character.
  for (char16_t c : chars) PostTo(CurrentQueuePtr(), MakeMsg(msg->hwnd, charMsg, WPARAM(c), msg->lParam));
  return TRUE;
}

// ============================================================================ timers ===========

namespace {

// A system timer and a window timer with the same window and id are distinct.
TTimer* FindTimer(TThreadQueue& q, HWND hwnd, UINT_PTR id, bool system) {
  for (TTimer& t : q.Timers)
    if (t.Wnd == hwnd && t.Id == id && bool(t.System) == system) return &t;
  return nullptr;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd) {
    TWindow* w = FromHandle(hwnd);
    // A window timer needs a window of the calling thread; otherwise the answer is 0.
    if (!w || w->IsDesktop() || !OnOwnerThread(w)) return 0;
  }
  auto& q = CurrentQueue();
  // Example: 0 becomes 10, and 5000 stays 5000.
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  // A thread timer with id 0, or with an id not in use, gets a fresh id from 1 to 0x7FFF that is
  // not in use. An id already in use restarts that timer.
  if (!hwnd && (id == 0 || !FindTimer(q, nullptr, id, false))) {
    do {
      id = q.NextTimerId++;
      if (q.NextTimerId == 0 || q.NextTimerId > 0x7FFF) q.NextTimerId = 1;
    } while (FindTimer(q, nullptr, id, false));
  }
  TTimer* t = FindTimer(q, hwnd, id, false);
  if (!t) {
    q.Timers.emplace_back();
    t = &q.Timers.back();
    t->Wnd = hwnd;
    t->Id = id;
  }
  t->Interval = elapse;
  t->Proc = proc;
  // Setting again restarts the interval from now.
  t->Due = NowMs() + elapse;
  q.NextDueKnown = false;
  // A window timer answers its id, or 1 for id 0, so success is never 0.
  return hwnd ? (id ? id : 1) : id;
}

// Only the caller's own queue is searched, and system timers are left alone.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& q = CurrentQueue();
  auto it = std::find_if(q.Timers.begin(), q.Timers.end(),
                         [&](const TTimer& t) { return t.Wnd == hwnd && t.Id == id && !t.System; });
  if (it == q.Timers.end()) return FALSE;
  q.Timers.erase(it);
  q.NextDueKnown = false;
  return TRUE;
}

namespace user_internal {

void KillWindowTimers(TWindow* w) {
  // Both kinds of timer for the window go. Nothing happens from a thread that does not own the
  // window.
  if (!w->Queue || !OnOwnerThread(w)) return;
  auto& v = w->Queue->Timers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const TTimer& t) { return t.Wnd == w->Handle; }), v.end());
  w->Queue->NextDueKnown = false;
}

// Finds or adds the system timer for window and id in the caller's queue and restarts it. Unlike
// SetTimer, the minimum interval is 1 ms.
void SetSystemTimer(HWND hwnd, UINT_PTR id, UINT interval, std::function<void()> f) {
  auto& q = CurrentQueue();
  TTimer* t = FindTimer(q, hwnd, id, true);
  if (!t) {
    q.Timers.emplace_back();
    t = &q.Timers.back();
    t->Wnd = hwnd;
    t->Id = id;
  }
  t->Interval = std::max<UINT>(interval, 1);
  t->System = std::move(f);
  t->Due = NowMs() + t->Interval;
  q.NextDueKnown = false;
}

void KillSystemTimer(HWND hwnd, UINT_PTR id) {
  auto& q = CurrentQueue();
  auto& v = q.Timers;
  v.erase(std::remove_if(v.begin(), v.end(),
                         [&](const TTimer& t) { return t.System && t.Wnd == hwnd && t.Id == id; }),
          v.end());
  q.NextDueKnown = false;
}

}  // namespace user_internal

// ============================================================================ registered messages

namespace user_internal {

// The key is the upper-cased name, so names match whatever their case, and AtomNames keeps the
// first spelling. 0 comes back for a null or empty name, or once numbers above 0xFFFF would be
// needed.
UINT RegisterAtom(LPCSTR name) {
  if (!name || !*name) return 0;
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.TableLock);
  AnsiString key = UpperCase(name);
  auto it = s.Atoms.find(key);
  if (it != s.Atoms.end()) return it->second;
  if (s.NextAtom > 0xFFFF) return 0;
  UINT atom = s.NextAtom++;
  s.Atoms[key] = atom;
  s.AtomNames[atom] = name;
  return atom;
}

// An unknown atom gives an empty string.
AnsiString AtomName(UINT atom) {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.TableLock);
  auto it = s.AtomNames.find(atom);
  return it == s.AtomNames.end() ? AnsiString() : it->second;
}

}  // namespace user_internal

UINT RegisterWindowMessageA(LPCSTR name) { return RegisterAtom(name); }

// ============================================================================ waiting with handles

DWORD MsgWaitForMultipleObjects(DWORD count, const void* const* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  // Each pass does what PeekCore does first (events, Synchronize, sent messages, system timers).
  // It then checks the queue, due timers and paint, then the timeout, and finally waits one slice.
  auto& q = CurrentQueue();
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (q.IsMain && State().Driver) State().Driver->PumpEvents();
    ServeSynchronize(q);
    ServeIncoming(q);
    RunSystemTimers(q);
    {
      std::lock_guard<std::mutex> lock(q.Lock);
      // Any unseen arrival counts, whatever its kind, as long as wakeMask has an input, post or
      // send bit. It is marked seen, so the next call waits for something new.
      if (q.Arrivals != q.SeenArrivals && (wakeMask & (QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE))) {
        q.SeenArrivals = q.Arrivals;
        return WAIT_OBJECT_0 + count;
      }
    }
    if (((wakeMask & QS_TIMER) && TimerTimeout(q) == 0) ||
        ((wakeMask & QS_PAINT) && FindPaintWindow(q, nullptr)))
      return WAIT_OBJECT_0 + count;
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (milliseconds != INFINITE && elapsed.count() >= int64_t(milliseconds)) return WAIT_TIMEOUT;
    // Kernel objects and the queue are looked at in turn, 10 ms apart at most.
    DWORD slice = 10;
    if (milliseconds != INFINITE)
      slice = std::min<DWORD>(slice, DWORD(int64_t(milliseconds) - elapsed.count()));
    if (count) {
      std::vector<HANDLE> list;
      for (DWORD i = 0; i < count; ++i) list.push_back(const_cast<HANDLE>(handles[i]));
      DWORD r = WaitForMultipleObjects(count, list.data(), waitAll, slice);
      // Any answer but a timeout, failures included, goes back to the caller as it is.
      if (r != WAIT_TIMEOUT) return r;
    } else {
      // With no handles only the queue is waited on.
      WaitForArrival(q, int(slice));
    }
  }
}

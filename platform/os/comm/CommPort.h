// The object behind a serial handle: the device, its settings, the input queue this layer keeps,
// the pending operations and the line events, moved on by whoever calls in or waits.
//
// Thread contract: every member takes the port's lock and never blocks while holding it; the
// calls that must wait (a blocking transfer, GetOverlappedResult with wait) let go of it first.
// An operation's event is set just after the lock is let go, not while it is held.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/comm/Comm.h"
#include "platform/os/comm/CommDevice.h"
#include "platform/os/comm/RxFifo.h"
#include "platform/os/kernel/KernelObjects.h"

class TCommPort final : public TKernelObject,
                        public TWaitSource,
                        public std::enable_shared_from_this<TCommPort> {
 public:
  TCommPort(std::shared_ptr<TCommDevice> device, bool overlapped, bool canRead, bool canWrite);
  ~TCommPort() override;

  // Each returns an error number: ERROR_SUCCESS, ERROR_IO_PENDING (started, runs on) or a failure.
  DWORD Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped);
  DWORD Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped);
  DWORD WaitEvent(DWORD* mask, OVERLAPPED* overlapped);
  DWORD Result(OVERLAPPED* overlapped, DWORD* transferred, bool wait);
  DWORD Setup(DWORD inQueue, DWORD outQueue);
  DWORD GetState(DCB& dcb);
  DWORD SetState(const DCB& dcb);
  DWORD GetTimeouts(COMMTIMEOUTS& timeouts);
  DWORD SetTimeouts(const COMMTIMEOUTS& timeouts);
  DWORD SetMask(DWORD mask);
  DWORD GetMask(DWORD& mask);
  DWORD ClearError(DWORD* errors, COMSTAT* status);
  DWORD Purge(DWORD flags);
  DWORD ModemStatus(DWORD& lines);
  DWORD Escape(DWORD function);
  DWORD TransmitChar(char c);

  void HandleClosed() override;
  std::optional<std::chrono::steady_clock::time_point> PreparePoll(std::vector<pollfd>& fds) override;
  void AfterPoll(const pollfd* fds, size_t count) override;
  void Forget(TWaitableObject* object) override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Op;
  using OpPtr = std::shared_ptr<Op>;
  class THeld;

  DWORD NewOp(OpPtr& op, OVERLAPPED* overlapped);
  DWORD Start(const OpPtr& op, THeld& held);
  // By value: op may be one of the port's own references that finishing clears.
  void Finish(OpPtr op, DWORD error);
  void Pump(bool readDevice, short revents, bool readStatus);
  // Reads what the device holds, as of now (the pump's clock reading).
  void Drain(DWORD& events, Clock::time_point now);
  void Accept(const char* bytes, size_t count, DWORD& events, Clock::time_point now);
  // One character's time on the line as set.
  Clock::duration CharTime() const;
  void FlushWrites(DWORD& events, Clock::time_point now);
  void ReadStatus(DWORD& events);
  void CheckTxEmpty(DWORD& events);
  void ServeReads(Clock::time_point now);
  void ExpireWrites(Clock::time_point now);
  void Raise(DWORD events);
  void MarkHungUp();
  bool StatusPolling() const;
  std::optional<Clock::time_point> NextDeadline() const;
  // Keeps the receive FIFO's timer armed no later than due (re-arming only when it would go off
  // before the next byte could come); false when the port has no timer.
  bool ArmFifoTimer(Clock::time_point due, Clock::time_point now);
  size_t InputCap() const;
  // Wakes the polls that left the device's input out, once the queue has room again.
  void RoomMade();
  size_t Queued() const { return input_.size() - inputHead_; }

  std::mutex lock_;
  // Events of operations finished under the lock, set when it is let go (THeld).
  std::vector<std::shared_ptr<TWaitableObject>> toSet_;
  const std::shared_ptr<TCommDevice> device_;
  const bool overlapped_;
  const bool canRead_;
  const bool canWrite_;
  bool closed_ = false;

  DCB dcb_;
  COMMTIMEOUTS timeouts_;
  DWORD inQueueSize_ = 4096;
  DWORD outQueueSize_ = 4096;
  DWORD mask_ = 0;

  // Bytes received and not read yet: input_ from inputHead_ on.
  std::string input_;
  size_t inputHead_ = 0;
  // Received bytes whose EV_RXCHAR is held back until the receive FIFO would interrupt.
  TRxFifo rxFifo_;
  // The FIFO's quiet time is watched by a timer descriptor that stays armed from byte to byte:
  // a poll's own time limit would arm and cancel a kernel timer at every received byte.
  int fifoTimer_ = -1;  // -1 until first needed; -2 when the system gave none
  std::optional<Clock::time_point> fifoArmed_;

  std::deque<OpPtr> reads_;
  std::deque<OpPtr> writes_;
  OpPtr wait_;

  DWORD history_ = 0;  // masked events no wait has taken yet
  DWORD errors_ = 0;   // CE_* since the last ClearCommError
  DWORD lines_ = 0;
  TLineCounters counters_;
  bool statusCapable_ = false;
  Clock::time_point nextStatus_;
  bool txBusy_ = false;  // bytes went out since the last EV_TXEMPTY
  bool hungUp_ = false;
  bool hangUpReported_ = false;
  int devicePollers_ = 0;  // threads between PreparePoll and AfterPoll woken by the device's input
  // A poll that leaves the device's input out, the queue being full, watches this descriptor
  // instead: room made by a read or a purge wakes it, and it polls the device again.  Without it
  // the bytes waiting on the line (and every later one) would go unannounced until some other
  // call happened to read the device.
  int roomWake_ = -1;    // an event descriptor; -1 until first needed, -2 when the system gave none
  int roomPollers_ = 0;  // threads between PreparePoll and AfterPoll that watch it
};

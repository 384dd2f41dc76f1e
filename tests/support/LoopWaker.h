// Stands by while the UI thread runs a message loop that must end by itself: once armed, should
// the loop not have ended within the grace, its wait is woken (a message of nothing, posted to the
// UI thread) until it does, and Woken() says so.  The test then fails instead of hanging.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/os/user/User.h"

class TLoopWaker {
 public:
  explicit TLoopWaker(std::chrono::milliseconds Grace)
      : ui_(GetCurrentThreadId()), thread_([this, Grace] {
          while (!armed_ && !ended_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
          const auto limit = std::chrono::steady_clock::now() + Grace;
          while (!ended_ && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          while (!ended_) {
            woken_ = true;
            PostThreadMessageA(ui_, WM_NULL, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
        }) {}
  ~TLoopWaker() { Ended(); }
  TLoopWaker(const TLoopWaker&) = delete;
  TLoopWaker& operator=(const TLoopWaker&) = delete;

  // From now on the loop has nothing left to wait for.
  void Arm() { armed_ = true; }
  // The loop returned (called on the UI thread).
  void Ended() {
    ended_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool Woken() const { return woken_; }

 private:
  const DWORD ui_;
  std::atomic<bool> armed_{false}, ended_{false}, woken_{false};
  std::thread thread_;
};

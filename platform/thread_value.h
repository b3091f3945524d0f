#pragma once
// A "current object" slot: each thread may set its own pointer; threads that
// have not set one see the process-wide pointer. The server module, session
// and session context are reached this way.
//
//   using ServerInstanceSlot = TThreadValue<TZebGUIServerModule>;
//   ServerInstanceSlot::SetGlobal(module);             // whole process
//   ServerInstanceSlot::SetThread(module);             // this thread only
//   TZebGUIServerModule* m = ServerInstanceSlot::Current();
//   { ServerInstanceSlot::Scope scope(module); ... }   // set here, restored after
//
// `Tag` tells apart two slots of the same pointer type.

#include <atomic>

namespace zeb {

template <class T, class Tag = T>
class TThreadValue {
 public:
  // The calling thread's pointer when set, else the process-wide one.
  static T* Current() noexcept {
    T* own = FThread;
    return own ? own : FGlobal.load(std::memory_order_acquire);
  }
  static T* ThreadValue() noexcept { return FThread; }
  static void SetThread(T* value) noexcept { FThread = value; }
  static T* Global() noexcept { return FGlobal.load(std::memory_order_acquire); }
  static void SetGlobal(T* value) noexcept { FGlobal.store(value, std::memory_order_release); }
  // Clears the process-wide pointer only when it still is `value`.
  static void ClearGlobal(T* value) noexcept { FGlobal.compare_exchange_strong(value, nullptr); }

  // Sets the calling thread's pointer and restores the previous one at scope end.
  class Scope {
   public:
    explicit Scope(T* value) noexcept : FPrevious(FThread) { FThread = value; }
    ~Scope() { FThread = FPrevious; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    T* FPrevious;
  };

 private:
  static inline thread_local T* FThread = nullptr;
  static inline std::atomic<T*> FGlobal{nullptr};
};

}  // namespace zeb

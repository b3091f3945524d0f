#pragma once
// dynamic_cast for the paths that ask it of many objects of few classes (a
// form's phases visit every component in every request, asking each for its
// interfaces). The answer depends only on the object's class, so it is kept
// per class, once for the process: the distance from the given pointer to the
// result, or that there is none. Only the first object of a class pays for
// the cast; the table is read without locks by every thread.
//
//   if (auto* Notify = ZebCast<IZebCoreNotify>(Component)) ...
//
// For classes without virtual inheritance in which the pointer's own class
// occurs once (as every component class here). An object under construction
// or destruction is taken as the class whose constructor or destructor runs,
// as dynamic_cast takes it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace zeb {

namespace fast_cast_detail {

struct TEntry {
  // nullptr: free; kClaimed: being filled; else the class the offset is for.
  std::atomic<const std::type_info*> Class{nullptr};
  std::ptrdiff_t Offset = 0;
};
inline const std::type_info* const kClaimed = reinterpret_cast<const std::type_info*>(uintptr_t{1});
inline constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
inline constexpr std::size_t kSlots = 128;  // a power of two
inline constexpr std::size_t kProbes = 16;

}  // namespace fast_cast_detail

template <class To, class From>
To* ZebCast(From* Object) {
  static_assert(std::is_polymorphic_v<From>, "ZebCast needs a polymorphic source class");
  using namespace fast_cast_detail;
  using TByte = std::conditional_t<std::is_const_v<From> || std::is_const_v<To>, const char, char>;
  if (!Object) return nullptr;
  static TEntry Table[kSlots];
  const std::type_info* Class = &typeid(*Object);
  std::size_t Slot = (reinterpret_cast<std::uintptr_t>(Class) >> 4) & (kSlots - 1);
  for (std::size_t Probe = 0; Probe < kProbes; ++Probe, Slot = (Slot + 1) & (kSlots - 1)) {
    TEntry& Entry = Table[Slot];
    const std::type_info* Held = Entry.Class.load(std::memory_order_acquire);
    if (Held == Class)
      return Entry.Offset == kNone ? nullptr
                                   : reinterpret_cast<To*>(reinterpret_cast<TByte*>(Object) + Entry.Offset);
    if (Held) continue;  // another class, or one being filled
    To* Result = dynamic_cast<To*>(Object);
    const std::type_info* Free = nullptr;
    if (Entry.Class.compare_exchange_strong(Free, kClaimed, std::memory_order_acq_rel)) {
      Entry.Offset = Result ? reinterpret_cast<TByte*>(Result) - reinterpret_cast<TByte*>(Object) : kNone;
      Entry.Class.store(Class, std::memory_order_release);
    }
    return Result;
  }
  return dynamic_cast<To*>(Object);
}

}  // namespace zeb

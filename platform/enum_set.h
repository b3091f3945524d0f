/*
 * A set of enumeration members, kept as one bit per member ordinal in a 64-bit word. For example,
 * {A, C} with ordinals 0 and 2 holds bits 0b101. Set algebra works on the bits directly: + is
 * union, - is difference and * is intersection. FromBits and Bits convert to and from a stored
 * word.
 */
#pragma once
// A set of the members of an enumeration (ordinals 0..63), as settings such as
// `Options` or `SuppressErrors` hold them.

#include <cstdint>
#include <initializer_list>

namespace zeb {

template <class E>
class TSet {
 public:
  constexpr TSet() noexcept = default;
  // Listing a member twice sets the same bit, so duplicates are harmless.
  constexpr TSet(std::initializer_list<E> members) noexcept {
    for (E e : members) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(uint64_t bits) noexcept {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr uint64_t Bits() const noexcept { return FBits; }
  constexpr bool Empty() const noexcept { return FBits == 0; }
  constexpr bool Contains(E e) const noexcept { return (FBits & Bit(e)) != 0; }
  constexpr TSet& Include(E e) noexcept { FBits |= Bit(e); return *this; }
  constexpr TSet& Exclude(E e) noexcept { FBits &= ~Bit(e); return *this; }

  friend constexpr TSet operator+(TSet a, TSet b) noexcept { return FromBits(a.FBits | b.FBits); }
  // a - b keeps a's bits that b lacks: {A, C} - {C, D} is {A}.
  friend constexpr TSet operator-(TSet a, TSet b) noexcept { return FromBits(a.FBits & ~b.FBits); }
  friend constexpr TSet operator*(TSet a, TSet b) noexcept { return FromBits(a.FBits & b.FBits); }
  friend constexpr bool operator==(TSet a, TSet b) noexcept { return a.FBits == b.FBits; }
  TSet& operator+=(TSet b) noexcept { FBits |= b.FBits; return *this; }
  TSet& operator-=(TSet b) noexcept { FBits &= ~b.FBits; return *this; }

 private:
  static constexpr uint64_t Bit(E e) noexcept { return uint64_t{1} << static_cast<unsigned>(e); }
  uint64_t FBits = 0;
};

}  // namespace zeb

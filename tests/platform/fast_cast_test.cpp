// ZebCast answers as dynamic_cast does, for every class, on any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/fast_cast.h"

namespace zeb {
namespace {

struct TBase {
  virtual ~TBase() = default;
  int BaseValue = 1;
};
struct IFirst {
  virtual ~IFirst() = default;
  virtual int First() const = 0;
};
struct ISecond {
  virtual ~ISecond() = default;
  virtual int Second() const = 0;
};
// TOne lists IFirst right after TBase, so the IFirst subobject is the class's second base.
struct TOne : TBase, IFirst {
  int First() const override { return 11; }
};
// In TTwo, IFirst comes after ISecond. The cast must find a different base position here than in
// TOne, so a wrong pointer adjustment would show.
struct TTwo : TBase, ISecond, IFirst {
  int First() const override { return 21; }
  int Second() const override { return 22; }
};
// TThree inherits TTwo's bases but overrides First. A result taken from TTwo instead of TThree
// would return 21, not 31.
struct TThree : TTwo {
  int First() const override { return 31; }
};

// Many classes, more than the table holds, to reach the plain cast.
template <int N>
struct TMany : TBase, IFirst {
  int First() const override { return N; }
};
template <int... N>
std::vector<TBase*> MakeMany(std::integer_sequence<int, N...>) {
  return {new TMany<N>()...};
}

TEST(FastCast, AgreesWithDynamicCastAcrossClasses) {
  TBase Plain;
  TOne One;
  TTwo Two;
  TThree Three;
  // The null pointer, repeated objects and three rounds check that later lookups of a class answer
  // as the first did.
  const std::vector<TBase*> Objects = {nullptr, &Plain, &One, &Two, &Three, &One, &Three, &Plain};
  for (int Round = 0; Round < 3; ++Round)
    for (TBase* Object : Objects) {
      EXPECT_EQ(ZebCast<IFirst>(Object), dynamic_cast<IFirst*>(Object));
      EXPECT_EQ(ZebCast<ISecond>(Object), dynamic_cast<ISecond*>(Object));
      EXPECT_EQ(ZebCast<TTwo>(Object), dynamic_cast<TTwo*>(Object));
      const TBase* Const = Object;
      // Constness is kept: a const source casts to a const target.
      EXPECT_EQ(ZebCast<const IFirst>(Const), dynamic_cast<const IFirst*>(Const));
    }
  EXPECT_EQ(ZebCast<IFirst>(static_cast<TBase*>(&Three))->First(), 31);
  // From an interface back to the class and across to another interface.
  IFirst* First = &Two;
  // A cross-cast from one interface to a sibling interface must reach the same TTwo object.
  EXPECT_EQ(ZebCast<ISecond>(First)->Second(), 22);
  EXPECT_EQ(ZebCast<TBase>(First), static_cast<TBase*>(&Two));
}

TEST(FastCast, ManyClassesAndManyThreads) {
  // 300 distinct classes, more than the table holds.
  const std::vector<TBase*> Many = MakeMany(std::make_integer_sequence<int, 300>());
  std::atomic<int> Wrong{0};
  std::vector<std::thread> Threads;
  for (int T = 0; T < 4; ++T)
    Threads.emplace_back([&] {
      for (int Round = 0; Round < 20; ++Round)
        for (std::size_t I = 0; I < Many.size(); ++I) {
          IFirst* Got = ZebCast<IFirst>(Many[I]);
          // First() must equal the index, which proves the cast returned the right object and not
          // just a non-null one.
          if (Got != dynamic_cast<IFirst*>(Many[I]) || Got->First() != static_cast<int>(I)) ++Wrong;
          // No TMany derives from ISecond, so any non-null result is wrong.
          if (ZebCast<ISecond>(Many[I])) ++Wrong;
        }
    });
  for (auto& T : Threads) T.join();
  EXPECT_EQ(Wrong.load(), 0);
  for (TBase* Object : Many) delete Object;
}

}  // namespace
}  // namespace zeb

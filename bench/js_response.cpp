// Cost of building and finishing one reply of N objects with five config options each.
#include <benchmark/benchmark.h>

#include <string>

#include "js/ext_object.h"
#include "js/ext_request.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/thread_scope.h"
#include "bench_session.h"

namespace {

using namespace zeb;

using bench::BenchRequest;
using bench::BenchSession;

void SetOptions(TExtObject* obj, int i) {
  obj->JSCode("width:" + std::to_string(100 + i % 50), obj->FJSName);
  obj->JSCode("height:" + FloatToStrx(20.5), obj->FJSName);
  obj->JSCode("title:" + StrToJS("Item \"" + std::to_string(i) + "\" </script>"), obj->FJSName);
  obj->JSCode("hidden:false", obj->FJSName);
  obj->JSCode("cls:\"x-item\"", obj->FJSName);
}

// Objects created one after another, as the controls of a page are.
void BM_ResponseFlat(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    BenchRequest request;
    BenchSession session;
    session.BeginRequest(&request);
    for (int i = 0; i < count; ++i) SetOptions(TExtObject::NewJSCreate<TExtObject>("Ext.Component"), i);
    bytes = session.FinishResponse().size();
    benchmark::DoNotOptimize(bytes);
    session.EndRequest();
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
  state.SetComplexityN(count);
}
BENCHMARK(BM_ResponseFlat)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Children added to one container after it was created: each child's declaration
// moves in front of the container's.
void BM_ResponseContainer(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    BenchRequest request;
    BenchSession session;
    session.BeginRequest(&request);
    auto* owner = TExtObject::NewJSCreate<TExtObject>("Ext.container.Container");
    auto* items = new TExtObjectList(owner, "items");
    for (int i = 0; i < count; ++i) {
      auto* child = TExtObject::NewJSCreate<TExtObject>("Ext.Component");
      SetOptions(child, i);
      items->Add(child);
    }
    benchmark::DoNotOptimize(session.FinishResponse());
    delete items;
    session.EndRequest();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_ResponseContainer)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Cost of sending ext-all.js gzipped: compressing it per request against
// serving the compressed copy kept by the compression helper.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "http/compression.h"

namespace {

// Tries three folders relative to the working directory, in order. An empty result means none had
// the file, and CompressFile then skips the benchmark with an error.
std::string ExtAllPath() {
  for (const char* root : {"build/runtime", "../build/runtime", "runtime"}) {
    const std::string path = std::string(root) + "/ext-6.2.0/build/ext-all.js";
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

void CompressFile(benchmark::State& state, bool cached) {
  const std::string path = ExtAllPath();
  if (path.empty()) {
    state.SkipWithError("ext-all.js not found (run from the source or build folder)");
    return;
  }
  zeb::TZebHTTPCompression compression;
  // A file cache limit of zero makes every call compress the file again; with the helper's default
  // limit, its kept compressed copy is served instead.
  if (!cached) compression.SetFileCacheLimit(0);
  const auto flags = zeb::TZebHTTPCompression::InitCompress("gzip");
  std::string encoding;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    auto stream = compression.CompressFileStream(flags, path, false, encoding, "text/javascript");
    // Summing the compressed sizes lets SetBytesProcessed report compressed output per second.
    bytes += stream->Size();
    benchmark::DoNotOptimize(stream);
  }
  state.SetBytesProcessed(bytes);
}

void BM_GzipExtAllEveryRequest(benchmark::State& state) { CompressFile(state, false); }
void BM_GzipExtAllCached(benchmark::State& state) { CompressFile(state, true); }

// Five fixed iterations keep the run short, since each uncached iteration compresses the whole
// file.
BENCHMARK(BM_GzipExtAllEveryRequest)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GzipExtAllCached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// A large absolute OMF-51 module built in memory: 64 KB of content, N modules (50..200), 50,000
// line entries and 10,000 public symbols in all, five procedures per module. Measures the load
// and 100,000 address/line queries, and how both grow with the number of modules. A second
// shape has thousands of tiny modules, each with one procedure and one public symbol: every
// module's tables reach to the end of the file, so time and heap must still grow only with
// the file's size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/omf_reader.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 0x10000 bytes of content, 64 KB, are shared among the modules.
constexpr int kContentBytes = 0x10000;
constexpr int kLineEntries = 50000;
constexpr int kSymbols = 10000;
constexpr int kProceduresPerModule = 5;

// Record layout: type byte, then a little-endian length that counts the content plus the checksum
// byte, then the content, then a checksum that makes all the record's bytes sum to 0 modulo 256.
// For type 0x10 with content {5,0}, the bytes are 10 03 00 05 00, which sum to 0x18, so the
// checksum is 0xE8.
void Record(Bytes& out, uint8_t type, const Bytes& content) {
  const size_t start = out.size();
  const int length = int(content.size()) + 1;
  out.push_back(type);
  out.push_back(uint8_t(length & 0xFF));
  out.push_back(uint8_t(length >> 8));
  out.insert(out.end(), content.begin(), content.end());
  uint8_t sum = 0;
  for (size_t i = start; i < out.size(); ++i) sum = uint8_t(sum + out[i]);
  out.push_back(uint8_t(0x100 - sum));
}

// One length byte, then the characters; the length is cast to a single byte.
void Name(Bytes& content, const std::string& name) {
  content.push_back(uint8_t(name.size()));
  content.insert(content.end(), name.begin(), name.end());
}

// Order of records: the header, then for each module its scope, source name and public symbols,
// then for each procedure its begin record, content, lines and end (0x10 {5,0}), then the module's
// end (0x10 {3,0}), and a final 0x04 record.
Bytes SyntheticModule(int modules) {
  Bytes out;
  Record(out, 0x02, {4, 'B', 'E', 'N', 'C', 0, 0});
  const int bytes_per_module = kContentBytes / modules;
  const int lines_per_module = kLineEntries / modules;
  const int symbols_per_module = kSymbols / modules;
  for (int m = 0; m < modules; ++m) {
    const int base = m * bytes_per_module;
    // The last module takes the remainder of the integer division. With 200 modules, each gets 327
    // bytes, and the last gets 65536 - 199*327 = 463.
    const int size = m + 1 == modules ? kContentBytes - base : bytes_per_module;
    Bytes scope = {0};
    Name(scope, "MOD" + std::to_string(m));
    Record(out, 0x10, scope);
    Bytes source = {0, 0, 0};
    Name(source, "MOD" + std::to_string(m) + ".C");
    Record(out, 0x24, source);
    // Public symbols, at most 40 to a record.
    for (int s = 0; s < symbols_per_module;) {
      Bytes items = {1};
      for (int k = 0; k < 40 && s < symbols_per_module; ++k, ++s) {
        const int offset = (base + s) & 0xFFFF;
        items.insert(items.end(), {0, 2, uint8_t(offset & 0xFF), uint8_t(offset >> 8), 3});
        Name(items, "sym_" + std::to_string(m) + "_" + std::to_string(s));
      }
      Record(out, 0x22, items);
    }
    // Five procedures share the module's code; each has its content and its lines.
    const int proc_size = size / kProceduresPerModule;
    int line = 1, entry = 0;
    for (int p = 0; p < kProceduresPerModule; ++p) {
      Bytes begin = {2};
      Name(begin, "PROC_" + std::to_string(m) + "_" + std::to_string(p));
      Record(out, 0x10, begin);
      const int start = base + p * proc_size;
      const int length = p + 1 == kProceduresPerModule ? size - p * proc_size : proc_size;
      // Content goes out in zero-filled chunks of at most 1024 bytes, each with its own 16-bit
      // start offset.
      for (int at = 0; at < length; at += 1024) {
        const int n = std::min(1024, length - at);
        const int offset = start + at;
        Bytes content = {0, uint8_t(offset & 0xFF), uint8_t(offset >> 8)};
        content.insert(content.end(), size_t(n), uint8_t(0x00));
        Record(out, 0x06, content);
      }
      // Every procedure gets lines_per_module / 5 lines, and the last takes what `entry` shows is
      // still missing. So 250 lines give 50 each, and uneven counts still total lines_per_module.
      const int lines = p + 1 == kProceduresPerModule
                            ? lines_per_module - entry
                            : lines_per_module / kProceduresPerModule;
      for (int done = 0; done < lines;) {
        Bytes items = {3};
        for (int k = 0; k < 100 && done < lines; ++k, ++done, ++entry, ++line) {
          // Line offsets are spread evenly over the procedure, with the product done*length
          // computed in 64 bits. For length 262 and 50 lines, done = 25 lands at start + 131. Line
          // numbers keep counting across the module's procedures.
          const int offset = start + int(int64_t(done) * length / std::max(lines, 1));
          items.insert(items.end(), {0, uint8_t(offset & 0xFF), uint8_t(offset >> 8),
                                     uint8_t(line & 0xFF), uint8_t(line >> 8)});
        }
        Record(out, 0x12, items);
      }
      Record(out, 0x10, {5, 0});
    }
    Record(out, 0x10, {3, 0});
  }
  Record(out, 0x04, {0, 0, 0, 0});
  return out;
}

// The load destinations are kept together and reused by every iteration of a benchmark.
struct Loaded {
  tarx::MachineState machine;
  tarx::ProgramImage image;
  tarx::DebugInfo debug;
  tarx::RecordingReporter reporter;
};

const char* kPath = "/nonexistent-tarx-bench/Objects/bench.omf";

void BM_LoadOmf(benchmark::State& state) {
  const Bytes bytes = SyntheticModule(int(state.range(0)));
  auto loaded = std::make_unique<Loaded>();
  for (auto _ : state) {
    // Releasing first makes each iteration load into emptied tables. The last load's tables stay
    // for the counters read after the loop.
    tarx::ReleaseDebugInfo(loaded->debug, loaded->image);
    const int size = tarx::LoadOmfImage(bytes, kPath, loaded->machine, loaded->image,
                                        loaded->debug, loaded->reporter);
    if (size != kContentBytes) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(size);
  }
  int lines = 0;
  for (const auto& module : loaded->debug.ModuleTable) lines += module.LineCount();
  state.counters["modules"] = loaded->debug.ModuleCount();
  state.counters["line_entries"] = lines;
  state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_LoadOmf)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// N modules of about 37 bytes each: begin module, source name, a public symbol, a procedure
// with one byte of content and its end.
Bytes ManySmallModules(int modules) {
  Bytes out;
  Record(out, 0x02, {4, 'M', 'A', 'N', 'Y', 0, 0});
  for (int m = 0; m < modules; ++m) {
    const std::string name = "M" + std::to_string(m);
    Bytes scope = {0};
    Name(scope, name);
    Record(out, 0x10, scope);
    Bytes source = {0, 0, 0};
    Name(source, name + ".C");
    Record(out, 0x24, source);
    // The offset wraps at 16 bits, so modules past 65535 reuse offsets.
    const int offset = m & 0xFFFF;
    Bytes symbol = {1, 0, 2, uint8_t(offset & 0xFF), uint8_t(offset >> 8), 3};
    Name(symbol, "s" + std::to_string(m));
    Record(out, 0x22, symbol);
    Bytes procedure = {2};
    Name(procedure, "F" + std::to_string(m));
    Record(out, 0x10, procedure);
    Record(out, 0x06, {0, uint8_t(offset & 0xFF), uint8_t(offset >> 8), 0x22});
    Record(out, 0x10, {5, 0});
  }
  Record(out, 0x04, {0, 0, 0, 0});
  return out;
}

void BM_LoadManySmallModules(benchmark::State& state) {
  const Bytes bytes = ManySmallModules(int(state.range(0)));
  auto loaded = std::make_unique<Loaded>();
  size_t heap = 0;
  for (auto _ : state) {
    tarx::ReleaseDebugInfo(loaded->debug, loaded->image);
    // Heap use is glibc's uordblks, the bytes in use. It is measured around the load alone, after
    // the release, and the value from the last iteration is the one reported.
    const size_t before = mallinfo2().uordblks;
    const int size = tarx::LoadOmfImage(bytes, kPath, loaded->machine, loaded->image,
                                        loaded->debug, loaded->reporter);
    heap = mallinfo2().uordblks - before;
    if (size <= 0) state.SkipWithError("load failed");
  }
  size_t procedures = 0;
  for (const auto& module : loaded->debug.ModuleTable) procedures += module.procedures.size();
  state.counters["modules"] = loaded->debug.ModuleCount();
  state.counters["procedure_entries_seen"] = double(procedures);
  state.counters["file_bytes"] = double(bytes.size());
  // Heap bytes per file byte, compared across the four module counts, shows whether heap grows
  // faster than the file.
  state.counters["heap_bytes_per_file_byte"] = double(heap) / double(bytes.size());
}
BENCHMARK(BM_LoadManySmallModules)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);

// 50,000 FindSourcePosition and 50,000 AddressOfLine per iteration.
void BM_Queries(benchmark::State& state) {
  const Bytes bytes = SyntheticModule(int(state.range(0)));
  auto loaded = std::make_unique<Loaded>();
  tarx::LoadOmfImage(bytes, kPath, loaded->machine, loaded->image, loaded->debug,
                     loaded->reporter);
  const tarx::DebugInfo& debug = loaded->debug;
  // The fixed seed gives the same queries on every run. Line numbers are drawn below the lines per
  // module: 200 modules give 0..249.
  std::mt19937 random(42);
  std::vector<int> addresses(50000), modules(50000), lines(50000);
  for (int i = 0; i < 50000; ++i) {
    addresses[size_t(i)] = int(random() % kContentBytes);
    modules[size_t(i)] = int(random() % uint32_t(debug.ModuleCount()));
    lines[size_t(i)] = int(random() % uint32_t(kLineEntries / debug.ModuleCount()));
  }
  for (auto _ : state) {
    long found = 0;
    for (int i = 0; i < 50000; ++i) {
      // A result of 0 or more counts as found. The total is kept alive so neither query is
      // optimized away.
      found += tarx::FindSourcePosition(debug, addresses[size_t(i)]).line >= 0;
      found += tarx::AddressOfLine(debug, lines[size_t(i)], modules[size_t(i)]) >= 0;
    }
    benchmark::DoNotOptimize(found);
  }
  // Each of the 50,000 indices makes two queries, so each iteration counts as 100,000 items.
  state.SetItemsProcessed(int64_t(state.iterations()) * 100000);
}
BENCHMARK(BM_Queries)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

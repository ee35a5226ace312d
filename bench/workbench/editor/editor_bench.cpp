// The source editor on the disassembly listing of a full 64 KB image (about 30,000 lines): the
// line parsers alone, reading the file into an editor with everything coloured, and the margin
// refresh that follows every repaint. Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/disassembly_listing.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"
#include "workbench/editor/edit_document.h"
#include "workbench/editor/syntax_colouring.h"
#include "workbench/editor/syntax_lexer.h"

namespace {

using namespace tarx;

// The listing of a random 64 KB image, written once.
struct Listing {
  std::string dir;
  QString path;
  QByteArray bytes;
  Listing() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarx-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    auto machine = std::make_unique<MachineState>();
    std::mt19937 random(51);
    for (auto& byte : machine->CodeMemory) byte = uint8_t(random());
    ProgramImage image;
    image.CodeSize = 0x10000;
    DebugInfo debug;
    RecordingReporter reporter;
    WriteDisassemblyListing(*machine, image, false, debug, dir, reporter);
    path = QString::fromStdString(dir + "/" + kDisassemblyListingFile);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    bytes = file.readAll();
  }
  ~Listing() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Listing& TheListing() {
  static Listing listing;
  return listing;
}

void BM_ParseListingLines(benchmark::State& state) {
  const QByteArray& bytes = TheListing().bytes;
  std::vector<ColourBlock> blocks;
  int lines = 0;
  for (auto _ : state) {
    lines = 0;
    uint32_t cookie = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
      qsizetype end = bytes.indexOf('\n', start);
      if (end < 0) end = bytes.size();
      blocks.clear();
      cookie = ParseLine(kDisassemblyListing,
                         std::string_view(bytes.constData() + start, size_t(end - start)), cookie,
                         blocks);
      start = end + 1;
      ++lines;
    }
    benchmark::DoNotOptimize(blocks.data());
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_ParseListingLines)->Unit(benchmark::kMillisecond);

// What a listing window does after every load: read the file again and colour it all.
void BM_ReloadAndColourListing(benchmark::State& state) {
  const Listing& listing = TheListing();
  QsciScintilla editor;
  editor.setUtf8(true);
  auto* lexer = new SyntaxLexer(kDisassemblyListing, DocumentFont(), &editor);
  editor.setLexer(lexer);
  CRevavariDoc doc(editor, listing.dir, "GB18030");
  doc.Open(listing.path, false);
  for (auto _ : state) {
    doc.Reload(false);
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  }
  state.counters["lines"] = editor.lines();
}
BENCHMARK(BM_ReloadAndColourListing)->Unit(benchmark::kMillisecond);

}  // namespace

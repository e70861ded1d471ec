// The XML graphics base file: saving and loading a base of 200 segments, each with 100
// program lines, 10 layers and 5 models, beside libxml2 alone parsing and serialising the
// same document (the peers, measured in the same run).
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>

#include "graphicsdb/xml/xml_base.h"
#include "platform/codepage.h"
#include "platform/scratch_folder.h"

namespace {

// MakeBase builds the same base in memory for all four benchmarks, and the file name it is given
// is where SaveToFile writes. The save benchmark times that writing alone, while the other three
// first save a base to have a file to read. The libxml2 pair works on a file written by tXMLBase,
// so both sides handle the same content. Each benchmark has its own file name in the scratch
// folder.
constexpr int kSegments = 200;
constexpr int kLines = 100;
constexpr int kLayers = 10;
constexpr int kModels = 5;

std::string File(const char* name) { return kv::platform::ScratchPath(name).string(); }

std::unique_ptr<kv::tXMLBase> MakeBase(const std::string& file) {
  // The loop below starts at 1 because the root is already there. Its first argument is 1 for s up
  // to 10, then goes round 2 to 11: s = 11 gives 2, s = 20 gives 11 and s = 21 gives 2 again.
  auto base = std::make_unique<kv::tXMLBase>(file, nullptr, nullptr,
                                             std::vector<kv::tXBKavroFont>{{1, "KAVRO.FNT", 0}, {2, "GOST.FNT", 0}});
  // The root and ten groups of 19 sheets.
  for (int s = 1; s < kSegments; ++s)
    base->AddSegment(s <= 10 ? 1 : 2 + (s - 11) % 10, "S" + std::to_string(s), nullptr);
  for (int32_t i = 0; i < base->SegmentCount(); ++i) {
    kv::tXBSegmentData& seg = *base->SegmentAt(i);
    // Numbering starts at 2, while the program lines below use layers 1 to 10.
    for (int l = 2; l <= kLayers; ++l) seg.AddLayer(l)->SetName(kv::platform::FromUtf8("Слой детали ") + std::to_string(l));
    // to_string writes six decimals, so n = 1 gives "P1 = LINE(1.250000, 20.5, 2.500000, 40.125)
    // COLOR 3 LAYER 2".
    for (int n = 0; n < kLines; ++n)
      seg.ProgramLines().push_back("P" + std::to_string(n) + " = LINE(" + std::to_string(n * 1.25) + ", 20.5, " +
                                   std::to_string(n * 2.5) + ", 40.125)  COLOR 3 LAYER " + std::to_string(n % kLayers + 1));
    for (int m = 0; m < kModels; ++m) {
      kv::tModelData* model = seg.FindOrAddModel("MODELS\\PART" + std::to_string(m) + ".KMD", m * 20);
      model->AddParam("WIDTH", false);
      model->AddParam("HEIGHT", false);
      // The one parameter made with true takes several values, "0.000000" to "37.500000".
      kv::tModelParam* list = model->AddParam("HOLES", true);
      for (int v = 0; v < 4; ++v) list->AddValue(std::to_string(v * 12.5));
    }
    seg.SetCurrentView(0, 0, 594, 420);
  }
  return base;
}

void BM_SgbSave(benchmark::State& state) {
  auto base = MakeBase(File("bench_save.sgb"));
  for (auto _ : state) base->SaveToFile();
}
BENCHMARK(BM_SgbSave)->Unit(benchmark::kMillisecond);

void BM_SgbLoad(benchmark::State& state) {
  const std::string file = File("bench_load.sgb");
  MakeBase(file)->SaveToFile();
  for (auto _ : state) benchmark::DoNotOptimize(kv::tXMLBase::CreateFromFile(file, nullptr, nullptr));
}
BENCHMARK(BM_SgbLoad)->Unit(benchmark::kMillisecond);

void BM_Libxml2Serialise(benchmark::State& state) {
  const std::string file = File("bench_peer.sgb");
  MakeBase(file)->SaveToFile();
  // The tree is read once, outside the timing. It is held in memory, so each round can write over
  // the file it came from.
  xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
  for (auto _ : state) xmlSaveFormatFileEnc(file.c_str(), doc, "windows-1251", 1);
  xmlFreeDoc(doc);
}
BENCHMARK(BM_Libxml2Serialise)->Unit(benchmark::kMillisecond);

void BM_Libxml2Parse(benchmark::State& state) {
  const std::string file = File("bench_peer_parse.sgb");
  MakeBase(file)->SaveToFile();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    // Freeing is part of the timed round; without it every round would leave a whole tree in
    // memory.
    xmlFreeDoc(doc);
  }
}
BENCHMARK(BM_Libxml2Parse)->Unit(benchmark::kMillisecond);

}  // namespace

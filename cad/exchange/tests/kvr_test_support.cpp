/*
 * Turns lists of code/value lines into DXF text and runs the generator over such text, gathering
 * what it emits into one TGeneratorRun. While Generate runs, callbacks holding a reference to that
 * object collect records and message texts; program lines and contours are copied out afterwards.
 * Options and point tables are global, so they are set before Generate, and the previous message
 * box responder is put back after it.
 */
#include "cad/exchange/tests/kvr_test_support.h"

#include "cad/base/geo2d_tables.h"
#include "platform/message_box.h"

namespace kv::test {

namespace {

void Add(std::string& s, const std::vector<std::string>& lines) {
  for (const auto& l : lines) s += l + "\r\n";
}

}  // namespace

std::string DxfText(const std::vector<std::string>& entities, const std::vector<std::string>& tables,
                    const std::vector<std::string>& blocks, const std::vector<std::string>& header) {
  std::string s;
  if (!header.empty()) {
    Add(s, {"0", "SECTION", "2", "HEADER"});
    Add(s, header);
    Add(s, {"0", "ENDSEC"});
  }
  if (!tables.empty()) {
    Add(s, {"0", "SECTION", "2", "TABLES"});
    Add(s, tables);
    Add(s, {"0", "ENDSEC"});
  }
  if (!blocks.empty()) {
    Add(s, {"0", "SECTION", "2", "BLOCKS"});
    Add(s, blocks);
    Add(s, {"0", "ENDSEC"});
  }
  Add(s, {"0", "SECTION", "2", "ENTITIES"});
  Add(s, entities);
  Add(s, {"0", "ENDSEC", "0", "EOF"});
  return s;
}

TGeneratorRun RunGenerator(const std::string& dxf, const TGeneratorSetup& setup) {
  TGeneratorRun run;
  auto tree = cad::DXFReadBytes(dxf);
  cad::TKVRFile f(*tree);
  // `high` is the index of the last byte, so a record has high + 1 bytes. The address handed back
  // is made up: a fixed page, with the count of records so far as offset, so no two records of a
  // run share one.
  f.RecordWriter = [&run](const uint8_t* bytes, int32_t high, int32_t* page, int32_t* offset) {
    run.records.emplace_back(bytes, bytes + high + 1);
    *page = 7;
    *offset = static_cast<int32_t>(run.records.size());
  };
  auto before = platform::SetMessageBoxResponder([&run](const platform::MessageBoxRequest& r) {
    run.reports.push_back(r.text);
    return platform::IDOK;
  });
  cad::KvrOptions.ContoursOnly = setup.contoursOnly;
  cad::KvrOptions.DosText = setup.dosText;
  cad::KvrOptions.DimsAsSets = setup.dimsAsSets;
  cad::KvrOptions.CurLayer = cad::KvrOptions.CurColour = cad::KvrOptions.CurStyle = -1;
  if (setup.nextP > 0) {
    cad::CreateGeometryTables();
    // Last is the highest number taken: nextP = 4 sets it to 3, and the first new point is P4.
    cad::KigiPointTable->Last = setup.nextP - 1;
  }
  run.recAddr = 3;
  run.recAddr2 = 4;
  f.Generate(setup.colourIndex, setup.precision, setup.programText, setup.approxTol, setup.directPolylines,
             run.recAddr, run.recAddr2);
  platform::SetMessageBoxResponder(before);
  if (setup.nextP > 0) cad::FreeGeometryTables();
  run.lines = f.Output;
  run.contours = f.ContourList;
  return run;
}

std::vector<std::string> Body(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind("Layer N", 0) != 0 && l.rfind("GrCol ", 0) != 0 && l.rfind("SetLine ", 0) != 0) out.push_back(l);
  return out;
}

}  // namespace kv::test

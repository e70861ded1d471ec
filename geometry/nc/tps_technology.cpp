// Technology files: TECHSTRT ... TECHEND record the statements between them as a pair
// name.CLD (CL file) and name.MCD (CL store) instead of TPS.DAT and tps.MCD; TECHCALL replays
// such pairs into the current output, turned and moved. A technology is written beside the one
// it replaces and renamed over it only when whole, so a run killed while it writes keeps the
// earlier one. The files come from outside: the whole pair is checked before any of it is
// replayed (a missing file is 62, a damaged one 67, a word that is no number 68, a pair that
// tells two paths 69).
#include "geometry/nc/tps_technology.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/float_error.h"
#include "core/file_names.h"
#include "core/unaligned.h"
#include "errors/tps.h"
#include "geometry/nc/tps_cl_check.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_point_operands.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "runtime/image/instruction_codes.h"

namespace kv {

namespace {

constexpr int kTechnologyNames = 10;

std::string TechnologyPath(const std::string& name, const char* extension) {
  return platform::NativePath(fname::ChangeFileExt(name, extension));
}

// Where this process writes a technology file before it is whole: beside it, named by the pid.
constexpr char kPartialMark[] = ".~";
std::string PartialPath(const std::string& path) { return path + kPartialMark + std::to_string(platform::CurrentProcessId()); }

// The partial files of `path` that processes no longer running left.
void RemoveLeftPartials(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  const std::string prefix = p.filename().string() + kPartialMark;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string pid = name.substr(prefix.size());
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9) continue;
    if (!platform::ProcessAlive(std::stoll(pid))) fs::remove(entry.path(), ec);
  }
}

// The doubles of a store record at byte `at`, placed.
void PlaceStoredPoint(uint8_t* r, int at, const TTpsPlacement& p) {
  double x = LoadUnaligned<double>(r + at), y = LoadUnaligned<double>(r + at + 8), z = LoadUnaligned<double>(r + at + 16);
  p.Place(x, y, z);
  StoreUnaligned<double>(r + at, x);
  StoreUnaligned<double>(r + at + 8, y);
  StoreUnaligned<double>(r + at + 16, z);
}

void TurnStoredVector(uint8_t* r, int at, const TTpsPlacement& p) {
  double x = LoadUnaligned<double>(r + at), y = LoadUnaligned<double>(r + at + 8);
  p.Turn(x, y);
  StoreUnaligned<double>(r + at, x);
  StoreUnaligned<double>(r + at + 8, y);
}

}  // namespace

bool TpsCopyTechnologyStore(TCLD& from, TCLD& to, const TTpsPlacement& placement) {
  for (int32_t i = 1; i <= from.Count(); ++i) {
    uint8_t* source = nullptr;
    const int32_t type = from.GetRecord(i, &source);
    const uint16_t size = ClRecordSize(type);
    if (!source || size == 0 || type == TCLD::kFiniType) continue;
    uint8_t* r = to.AllocRecord(to.Count() + 1, size, type);
    if (!r) return false;
    std::memcpy(r + 4, source + 4, size - 4u);
    // The points where the replay places the CL words: absolute points, the arc's centre and
    // end; increments and tool axes are turned only.
    switch (type) {
      case 5003: case 5005: PlaceStoredPoint(r, 4, placement); break;
      case 5004: TurnStoredVector(r, 4, placement); break;
      case 9005:
        PlaceStoredPoint(r, 4, placement);
        TurnStoredVector(r, 28, placement);
        break;
      case 15000:
        PlaceStoredPoint(r, 4, placement);
        PlaceStoredPoint(r, 36, placement);
        break;
      default: break;
    }
  }
  return true;
}

namespace {

// The mirror signs and the origin flag as the replay wants them (the words are output
// coordinates already), and back afterwards.
struct TPlainOutput {
  TTpsState& s = Tps();
  int32_t mirrorX = s.MirrorX, mirrorY = s.MirrorY;
  uint8_t byPost = s.OriginByPost;
  TPlainOutput() {
    s.MirrorX = s.MirrorY = 1;
    s.OriginByPost = 1;
  }
  ~TPlainOutput() {
    s.MirrorX = mirrorX;
    s.MirrorY = mirrorY;
    s.OriginByPost = byPost;
  }
};

// The CL records replayed and written; false for a bad record (or a number the module cannot
// hold).
bool ReplayClFile(TFileStream& file, const TTpsPlacement& placement) {
  TTpsState& s = Tps();
  TPlainOutput plain;
  const bool draw = TpsGraphicsBegin();
  TTpsClReader reader(file, 0, file.Size());
  double* w = s.Buffer.W;
  bool good = true;
  try {
    while (ErrorByte == 0 && reader.Next(w)) {
      const int32_t type = std::isfinite(w[1]) && std::abs(w[1]) < 1e9 ? static_cast<int32_t>(w[1]) : 0;
      // A technology's own end is not the part's.
      if (type == TCLD::kFiniType) continue;
      // The tool record goes out before the tool-change moves its replay reads ahead and writes.
      if (type == 1055) {
        TpsWriteRecord();
        TpsReplayRecord(w, &reader, draw, &placement);
        continue;
      }
      TpsReplayRecord(w, &reader, draw, &placement);
      TpsWriteRecord();
    }
  } catch (const EMathError&) {
    good = false;
  }
  if (draw) TpsGraphicsEnd();
  return good && !reader.Bad();
}

}  // namespace

int32_t TpsReplayTechnology(const std::string& clPath, const std::string& storePath, const TTpsPlacement& placement) {
  TFileStream file;
  if (!file.Open(clPath, TFileStream::Mode::Read)) return err::tps::TechFileMissing;
  std::error_code ec;
  if (!std::filesystem::exists(storePath, ec)) return err::tps::TechFileMissing;
  auto store = TCLD::CreateRead(storePath);
  if (!store) return err::tps::TechFileDamaged;
  TTpsMoves moves;
  if (const int32_t bad = TpsCheckClRecords(file, 0, file.Size(), &moves)) return bad;
  if (const int32_t bad = TpsCheckTechnologyStore(*store, moves)) return bad;
  file.SetPosition(0);
  const bool replayed = ReplayClFile(file, placement);
  if (ErrorByte != 0) return ErrorByte;
  if (!replayed) return err::tps::NotFiniteWord;  // placed past what the module holds
  if (Tps().Store) TpsCopyTechnologyStore(*store, *Tps().Store, placement);
  return 0;
}

namespace tps {

void TpsTechStrt(TTpsStatement& st) {
  TTpsState& s = Tps();
  TpsFlushMotion(3);
  if (!s.TechMode) {
    s.SavedClPosition = s.ClFile.IsOpen() ? s.ClFile.Stream().Position() : 0;
    s.SavedPoint = s.Current;
  }
  s.ClFile.Close();
  s.Store.reset();
  s.TechMode = 1;
  if (!st.AtString()) {
    ErrorByte = err::tps::BadOperand;
    return;
  }
  const std::string name = st.TakeString();
  if (name.empty()) {
    ErrorByte = err::tps::NoTechName;
    return;
  }
  s.TechClPath = TechnologyPath(name, ".CLD");
  s.TechStorePath = TechnologyPath(name, ".MCD");
  RemoveLeftPartials(s.TechClPath);
  RemoveLeftPartials(s.TechStorePath);
  s.ClFile.Create(PartialPath(s.TechClPath));
  s.Store = TCLD::Create(PartialPath(s.TechStorePath));
}

void TpsTechEnd() {
  TTpsState& s = Tps();
  if (!s.TechMode) return;
  TpsFlushMotion(3);
  s.ClFile.Close();
  const bool stored = s.Store && s.Store->Close();
  s.Store.reset();
  // The store first: a pair caught between the two renames tells two paths, which TECHCALL
  // refuses, where a new CL file beside an old store might not.
  std::error_code ec;
  const std::string cl = PartialPath(s.TechClPath), store = PartialPath(s.TechStorePath);
  if (stored && std::filesystem::exists(cl, ec)) {
    std::filesystem::rename(store, s.TechStorePath, ec);
    if (!ec) std::filesystem::rename(cl, s.TechClPath, ec);
  }
  std::filesystem::remove(cl, ec);
  std::filesystem::remove(store, ec);
  if (s.ClFile.Open(kTpsClFileName)) s.ClFile.Stream().SetPosition(s.SavedClPosition);
  s.Store = TCLD::CreateAppend(kTpsStoreName);
  if (!s.Store) s.Store = TCLD::Create(kTpsStoreName);
  s.Current = s.SavedPoint;
  s.TechMode = 0;
}

void TpsTechCall(TTpsStatement& st) {
  TTpsState& s = Tps();
  TTpsPlacement p;
  std::vector<std::string> names;
  bool placedBefore = false;
  auto fail = [] { ErrorByte = err::tps::BadOperand; };
  while (st.Has()) {
    if (st.AtString()) {
      if (static_cast<int>(names.size()) == kTechnologyNames) return fail();
      names.push_back(st.TakeString());
      continue;
    }
    if (st.AtNumber()) {
      if (placedBefore) return fail();
      double* run[3] = {&p.Dx, &p.Dy, &p.Dz};
      for (int n = 0; n < 3 && st.AtNumber(); ++n) *run[n] = st.Cell(st.Pos++).Number();
      placedBefore = true;
      continue;
    }
    const TOperandCell& c = st.Cell(st.Pos);
    switch (std::abs(c.Tag)) {
      case kX: p.Dx = TpsSignedValue(c); break;
      case kY: p.Dy = TpsSignedValue(c); break;
      case kZ: p.Dz = TpsSignedValue(c); break;
      case kA: p.Angle = TpsSignedValue(c) * std::numbers::pi / 180; break;
      case kPoint:
        if (!st.HasAt(st.Pos + 3)) return fail();
        if (p.Dx != 0) p.Dz = p.Dx;
        p.Dx = st.NumberAt(st.Pos + 1);
        p.Dy = st.NumberAt(st.Pos + 2);
        st.Pos += 3;
        if (st.IsTagAt(st.Pos + 1, tag::Number)) p.Dz = st.NumberAt(++st.Pos);
        break;
      default: return fail();
    }
    placedBefore = true;
    ++st.Pos;
  }
  // The offset shares the centre of K1, as the module's registers hold it.
  s.Reg.K[1].X = p.Dx;
  s.Reg.K[1].Y = p.Dy;
  for (const std::string& name : names) {
    if (name.empty()) {
      ErrorByte = err::tps::NoTechName;
      return;
    }
    if (const int32_t error = TpsReplayTechnology(TechnologyPath(name, ".CLD"), TechnologyPath(name, ".MCD"), p)) {
      ErrorByte = static_cast<uint8_t>(error);
      return;
    }
  }
}

}  // namespace tps

}  // namespace kv

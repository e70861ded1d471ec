// The geometric processor's kernel: crossings and tangents per second on the registers; and a
// translated loop of 10^6 midpoints «P3 = P1, P2, M 0.5» against the same loop computing the
// midpoint with two number assignments (target: at most 3 times its time).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/error_byte.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_module.h"
#include "platform/codepage.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/trans_errors.h"
#include "runtime/translator/translator.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter.h"

namespace {

using namespace kv;

// 64 slightly different configurations, so that no branch predictor learns one answer.
template <typename Set, typename Op>
void RunOp(benchmark::State& state, Set set, Op op) {
  int64_t n = 0;
  for (auto _ : state) {
    // Sixty-four calls go into one pass because a single kernel call is short beside the loop's
    // own cost. The timed span includes filling the registers, and d runs from 0 to 0.63.
    for (int i = 0; i < 64; ++i) {
      set(i * 0.01);
      // Cleared before the call so that an error left by one configuration cannot carry over into
      // the next.
      ErrorByte = 0;
      op();
      benchmark::DoNotOptimize(GpsRes[1]);
    }
    n += 64;
  }
  state.counters["ops/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

// The normals (0.6, 0.8) and (-0.8, 0.6) are perpendicular unit vectors whatever d is, so the
// lines never become parallel. At d = 0 they cross at (0.8, -0.6).
void BM_Geo48CrossLines(benchmark::State& state) {
  RunOp(state, [](double d) {
    GpsLine[1] = {0.6, 0.8, -d};
    GpsLine[2] = {-0.8, 0.6, 1 + d};
  }, Geo48CrossLines);
}
BENCHMARK(BM_Geo48CrossLines);

// The line y = d runs through the circle's centre (1, d), so there are two crossings for any d, at
// x = -2 and x = 4.
void BM_Geo48CrossLineCircle(benchmark::State& state) {
  RunOp(state, [](double d) {
    GpsLine[1] = {0, 1, -d};
    GpsX[1] = 1;
    GpsY[1] = d;
    GpsR[1] = 3;
  }, Geo48CrossLineCircle);
}
BENCHMARK(BM_Geo48CrossLineCircle);

// With both radii 5, the centres stay between 8 and about 8.65 apart, less than 10, so two
// crossings exist. At d = 0 they are (4, 3) and (4, -3).
void BM_Geo48CrossCircles(benchmark::State& state) {
  RunOp(state, [](double d) {
    GpsX[1] = 0, GpsY[1] = 0, GpsR[1] = 5;
    GpsX[2] = 8 + d, GpsY[2] = d, GpsR[2] = 5;
  }, Geo48CrossCircles);
}
BENCHMARK(BM_Geo48CrossCircles);

// The centres are at least 10 apart while the radii add up to 3 in size, so outer and inner
// tangents both exist whichever the signs select.
void BM_Geo48TangentTwoCircles(benchmark::State& state) {
  RunOp(state, [](double d) {
    GpsX[1] = 0, GpsY[1] = 0, GpsR[1] = 1;
    GpsX[2] = 10, GpsY[2] = d, GpsR[2] = -2;
  }, Geo48TangentTwoCircles);
}
BENCHMARK(BM_Geo48TangentTwoCircles);

void BM_Geo48TangentCircleTwoCircles(benchmark::State& state) {
  RunOp(state, [](double d) {
    GpsX[1] = 0, GpsY[1] = 0, GpsR[1] = -2;
    GpsX[2] = 8, GpsY[2] = d, GpsR[2] = -3;
    GpsR[3] = 1;
  }, Geo48TangentCircleTwoCircles);
}
BENCHMARK(BM_Geo48TangentCircleTwoCircles);

// Translates the text, runs it from its program image once per benchmark iteration and checks
// what it printed.
void RunTranslated(benchmark::State& state, const std::vector<std::string>& text, const std::string& expected) {
  CTrans constants;
  TSTR t;
  constants.SetAnalizator(&t);
  TTransErrorList errors;
  t.ErrorList = &errors;
  t.Prepare(&text, "MIDPOINT.KAV", "");
  t.TranslateProgram();
  // Translation happens before the timed loop, and a failure ends the benchmark here, before any
  // image is built.
  if (t.ErrorCount != 0) {
    state.SkipWithError(errors.Count() ? platform::ToUtf8(errors[0].Text).c_str() : "translation failed");
    return;
  }
  TKvxImageContent content;
  content.ModuleName = "MIDPOINT";
  TKvxImageResource code;
  code.Kind = 99;
  code.Name = "MIDPOINT";
  // The code is copied as raw memory at ten bytes per element, so this factor must follow any
  // change in the element's size.
  code.Data.assign(reinterpret_cast<const char*>(t.Code.data()), t.Code.size() * 10);
  content.Resources.push_back(code);
  const std::string image = WriteKvxImage(content);
  InstallGpsModule();
  HeadlessConsole().Capture = true;
  for (auto _ : state) {
    // Emptied on each pass, or the output would pile up and the comparison after the loop would
    // fail from the second pass on. That comparison sees the last pass only.
    HeadlessConsole().Output.clear();
    // Start and load are timed along with the main loop; against a million loop passes they should
    // weigh little. The image string must outlive the loop, since only its pointer and size are
    // handed over.
    QelStart("MIDPOINT.KVX", image.data(), static_cast<int64_t>(image.size()));
    QelLoadProgram();
    QelMainLoop();
    QelStop();
  }
  if (HeadlessConsole().Output != expected)
    state.SkipWithError(("unexpected output: " + HeadlessConsole().Output).c_str());
  // The 1e6 is the FOR count in both program texts; changing it there means changing it here.
  state.counters["passes/s"] =
      benchmark::Counter(1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MidpointByGps(benchmark::State& state) {
  RunTranslated(state,
                {"P1 = 0, 0", "P2 = 10, 4", "FOR II = 1 TO 1000000 DO P3 = P1, P2, M 0.5",
                 "PRINT X[P3], \" \", Y[P3]", "END"},
                "5 2\n");
}
BENCHMARK(BM_MidpointByGps)->Unit(benchmark::kMillisecond);

// The same midpoint by arithmetic: XX = 10 + 0.5 * (0 - 10) = 5 and YY = 4 + 0.5 * (0 - 4) = 2,
// hence the same expected output as the GPS program.
void BM_MidpointByNumbers(benchmark::State& state) {
  RunTranslated(state,
                {"AX = 0; AY = 0; BX = 10; BY = 4",
                 "FOR II = 1 TO 1000000 DO BEGIN XX = BX + 0.5 * (AX - BX); YY = BY + 0.5 * (AY - BY) END",
                 "PRINT XX, \" \", YY", "END"},
                "5 2\n");
}
BENCHMARK(BM_MidpointByNumbers)->Unit(benchmark::kMillisecond);

}  // namespace

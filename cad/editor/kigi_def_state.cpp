/*
 * Keeps a definition state as a raw byte image, whose accessors turn indices into fixed offsets,
 * and provides the two ways to fill one: parsing the build text and reading a record from the
 * file. KigiReadDefinitionText stops at the first fault and returns it with the stages read so
 * far, so Error has to be looked at before Stages is used. KigiCheckChains then walks the
 * transition rows of those stages to bound the length of a construction. At run time TKigiDefFile
 * seeks straight to the record of a stage.
 */
#include "cad/editor/kigi_def_state.h"

#include <charconv>
#include <functional>
#include <map>
#include <sstream>

#include "platform/codepage.h"

namespace kv::cad {

namespace {

constexpr int kHistory = 4;

// Returns a view into the caller's text, which must outlive it. The carriage return is dropped at
// the end only, which makes CRLF text read like LF text.
std::string_view TrimDefLine(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  while (true) {
    s = TrimDefLine(s);
    if (s.empty()) return out;
    const size_t end = s.find_first_of(" \t");
    out.push_back(s.substr(0, end));
    // The last word has no separator after it; remove_prefix with npos would be undefined, so the
    // loop must end here.
    if (end == std::string_view::npos) return out;
    s.remove_prefix(end);
  }
}

// The whole text must be a number: "-1" passes, while "12x", "+1" and an empty text fail. v may be
// changed even on failure ("12x" leaves 12), so it counts only after true.
bool Number(std::string_view s, int& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

// An input kind by number or name.
bool InputKind(std::string_view s, int& k) {
  static const char* const kNames[] = {"entry", "x",      "y",      "a",       "r",      "n",
                                       "m",     "point",  "line",   "circle",  "contour", "confirm"};
  // The position in kNames is the kind itself, so "point" gives 7; reordering the names would
  // change what existing texts mean.
  for (int i = 0; i < 12; ++i)
    if (s == kNames[i]) return k = i, true;
  return Number(s, k) && k >= 0 && k <= 11;
}

}  // namespace

// The byte at `at` is the length and the characters follow it without a terminator.
std::string TKigiDefState::Short(size_t at) const {
  return std::string(reinterpret_cast<const char*>(bytes_.data() + at + 1), bytes_[at]);
}

// A text that is too long leaves the field untouched. A shorter one leaves the old characters
// behind the new length, so two states can read the same and still differ in their bytes.
bool TKigiDefState::SetShort(size_t at, size_t capacity, std::string_view s) {
  if (s.size() > capacity) return false;
  bytes_[at] = static_cast<uint8_t>(s.size());
  std::memcpy(bytes_.data() + at + 1, s.data(), s.size());
  return true;
}

TKigiDefaultRule TKigiDefState::Rule(int i) const {
  // Rules are 44 bytes apart from 80: rule 2 starts at 124, and rule 4 ends at 255, just before
  // the parameter fields.
  const size_t at = 80 + 44 * (i - 1);
  TKigiDefaultRule r;
  r.Target = bytes_[at];
  r.Kind1 = Get<int32_t>(at + 4);
  r.Kind2 = Get<int32_t>(at + 8);
  r.Ref1 = Get<int32_t>(at + 12);
  r.Ref2 = Get<int32_t>(at + 16);
  r.Operation = static_cast<char>(bytes_[at + 20]);
  r.Formula = Short(at + 21);
  return r;
}

void TKigiDefState::SetRule(int i, const TKigiDefaultRule& r) {
  const size_t at = 80 + 44 * (i - 1);
  bytes_[at] = r.Target;
  Put<int32_t>(at + 4, r.Kind1);
  Put<int32_t>(at + 8, r.Kind2);
  Put<int32_t>(at + 12, r.Ref1);
  Put<int32_t>(at + 16, r.Ref2);
  bytes_[at + 20] = static_cast<uint8_t>(r.Operation);
  // The result of SetShort is not passed on, so the caller must check the formula against 22
  // characters beforehand, as the text reader does.
  SetShort(at + 21, 22, r.Formula);
}

bool TKigiDefState::SetPreview(int j, std::string_view s, bool drawn) {
  // The flag is stored even when the text is then refused, so false does not mean that the state
  // is unchanged.
  bytes_[1524 + j - 1] = drawn;
  return SetShort(300 + 51 * (j - 1), kStatement, s);
}

bool TKigiDefState::SetDefinition(int k, int j, std::string_view s, bool named) {
  // k and j both count from 1: (1, 1) is byte 6589 and (11, 9) is byte 6687, the last one before
  // the names.
  bytes_[6579 + 9 * k + j] = named;
  return SetShort(DefinitionAt(k, j), kStatement, s);
}

// Names exist for statements 1 to 8 only. A ninth would start at 6682 + 6 * 9 = 6736, which is the
// first candidate statement.
std::string TKigiDefState::Fault() const {
  for (int k = 1; k <= kKinds; ++k)
    if (DefinitionNamed(k, kDefinitions) && !Definition(k, kDefinitions).empty())
      return "define " + std::to_string(k) + " 9 named: statement 9 has no name field";
  return {};
}

TKigiDefText KigiReadDefinitionText(std::string_view text) {
  TKigiDefText out;
  TKigiDefState* state = nullptr;
  int stage = 0, lineNo = 0;
  std::istringstream in{std::string(text)};
  std::string raw;
  const auto fail = [&](const std::string& what) {
    out.Error = "line " + std::to_string(lineNo) + (stage ? ", stage " + std::to_string(stage) : "") + ": " + what;
  };
  // The line is fetched before Error is tested, but lineNo grows only inside the loop, so the
  // message keeps the number of the faulty line.
  while (std::getline(in, raw) && out.Error.empty()) {
    ++lineNo;
    const std::string_view line = TrimDefLine(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      const auto w = Words(line.substr(1, line.size() - (line.back() == ']' ? 2 : 1)));
      if (line.back() != ']' || w.size() != 2 || w[0] != "stage" || !Number(w[1], stage) || stage < 1 || stage > 1000) {
        // Cleared so that the message does not quote a stage number that was just rejected.
        stage = 0;
        fail("a stage is \"[stage N]\", N from 1 to 1000");
        break;
      }
      // Slots are indexed by stage number and slot 0 stays empty: a first stage 61 makes 62 slots.
      // Resizing can move the states, so the old `state` pointer is dead from here until it is set
      // again below.
      if (out.Stages.size() <= static_cast<size_t>(stage)) out.Stages.resize(stage + 1);
      if (out.Stages[stage]) {
        fail("the stage is given twice");
        break;
      }
      state = &out.Stages[stage].emplace();
      // Starts at 1 because the entry row keeps the 0 of the cleared record, which means no onward
      // stage.
      for (int k = 1; k <= TKigiDefState::kKinds; ++k) state->SetTransition(k, 0, -1);
      continue;
    }
    if (!state) {
      fail("a field before the first stage");
      break;
    }
    // Only the first '=' separates, so a statement may contain further ones.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      fail("a field is \"key = value\"");
      break;
    }
    const auto key = Words(line.substr(0, eq));
    const std::string_view rawValue = TrimDefLine(line.substr(eq + 1));
    // Converted before any length test: capacities count bytes in the program's code page, not in
    // UTF-8.
    const std::string value = platform::FromUtf8(rawValue);
    const std::string field = std::string(TrimDefLine(line.substr(0, eq)));
    const auto tooLong = [&] { fail(field + ": the text is over its capacity"); };
    int k = 0, j = 0;
    if (key.empty()) {
      fail("a field without a key");
    } else if (key[0] == "prompt" && key.size() == 1) {
      // Checked here because SetPrompt returns nothing and would silently leave the prompt as it
      // was.
      if (value.size() > 61) tooLong();
      else state->SetPrompt(value);
    } else if (key[0] == "preview" && (key.size() == 2 || (key.size() == 3 && key[2] == "drawn")) && Number(key[1], j) &&
               j >= 1 && j <= TKigiDefState::kPreviews) {
      if (!state->SetPreview(j, value, key.size() == 3)) tooLong();
    } else if (key[0] == "onestep" && key.size() == 2 && Number(key[1], j) && j >= 1 && j <= TKigiDefState::kOneStep) {
      if (!state->SetOneStep(j, value)) tooLong();
    } else if (key[0] == "define" && (key.size() == 3 || (key.size() == 4 && key[3] == "named")) &&
               InputKind(key[1], k) && k >= 1 && Number(key[2], j) && j >= 1 && j <= TKigiDefState::kDefinitions) {
      if (key.size() == 4 && j == TKigiDefState::kDefinitions) fail(field + ": statement 9 cannot be named");
      else if (!state->SetDefinition(k, j, value, key.size() == 4)) tooLong();
    } else if (key[0] == "candidate" && key.size() == 3 && InputKind(key[1], k) && k >= 1 && Number(key[2], j) &&
               j >= 1 && j <= TKigiDefState::kCandidates) {
      if (!state->SetCandidate(k, j, value)) tooLong();
    } else if (key[0] == "check" && key.size() == 2 && InputKind(key[1], k) && k >= 1) {
      if (!state->SetCheck(k, value)) tooLong();
    } else if (key[0] == "rule" && key.size() == 2 && Number(key[1], j) && j >= 1 && j <= TKigiDefState::kRules) {
      const auto w = Words(rawValue);
      TKigiDefaultRule r;
      int target = 0;
      // The target is read as an input kind, so "r" and 4 are the same field; kinds above 6 are
      // picks or the confirmation and cannot take a default. The operation is one letter, with "-"
      // stored as 0.
      if (w.size() < 6 || !InputKind(w[0], target) || target > 6 || w[1].size() != 1 ||
          std::string_view("ADRXY-").find(w[1][0]) == std::string_view::npos || !Number(w[2], r.Kind1) ||
          !Number(w[3], r.Kind2) || !Number(w[4], r.Ref1) || !Number(w[5], r.Ref2)) {
        fail(field + ": a rule is FIELD OPERATION KIND1 KIND2 REF1 REF2 [FORMULA]");
      } else {
        r.Target = static_cast<uint8_t>(target);
        r.Operation = w[1][0] == '-' ? 0 : w[1][0];
        if (w.size() > 6) {
          const size_t at = rawValue.find(w[6]);
          r.Formula = platform::FromUtf8(TrimDefLine(rawValue.substr(at)));
        }
        if (r.Formula.size() > 22) tooLong();
        else state->SetRule(j, r);
      }
    } else if (key[0] == "row" && key.size() == 2 && InputKind(key[1], k)) {
      const auto w = Words(rawValue);
      int p0 = 0;
      if (w.empty() || !Number(w[0], p0)) {
        fail(field + ": a row is P0 [I:V ...]");
        break;
      }
      state->SetTransition(k, 0, p0);
      // For "row point = 5 3:7" the loop stores 7 at position 3, after 5 went to position 0.
      // Position 0 cannot be given as I:V.
      for (size_t i = 1; i < w.size() && out.Error.empty(); ++i) {
        const size_t colon = w[i].find(':');
        int p = 0, v = 0;
        if (colon == std::string_view::npos || !Number(w[i].substr(0, colon), p) || p < 1 ||
            p >= TKigiDefState::kRow || !Number(w[i].substr(colon + 1), v))
          fail(field + ": position I:V with I from 1 to 28");
        else
          state->SetTransition(k, p, v);
      }
    } else {
      // An index out of range ends up here as well, so "preview 17" is reported as an unknown
      // field.
      fail("unknown field \"" + field + "\"");
    }
  }
  return out;
}

std::string KigiCheckChains(const TKigiDefText& states, const std::vector<int>& initialStages) {
  // The entries a construction takes from `stage` on, at most; -1 for a loop.
  std::map<int, int> memo;
  std::function<int(int, int)> depth = [&](int stage, int guard) -> int {
    // Stages that lead back to themselves would recurse without end. Past 64 levels the result is
    // 1000, far above kHistory, so a loop is reported as a chain that is too long.
    if (guard > 64) return 1000;
    if (const auto it = memo.find(stage); it != memo.end()) return it->second;
    // A stage that was not given adds nothing beyond the step leading to it.
    if (stage < 0 || static_cast<size_t>(stage) >= states.Stages.size() || !states.Stages[stage]) return 0;
    const TKigiDefState& s = *states.Stages[stage];
    int worst = 0;
    for (int k = 1; k <= TKigiDefState::kKinds; ++k)
      for (int p = 0; p < TKigiDefState::kRow; ++p) {
        const int32_t next = s.Transition(k, p);
        // Zero has two meanings: at position 0 it completes the construction, at the others it
        // marks an unused position. A negative position 0 rejects the input and adds nothing.
        if (p > 0 && next <= 0) continue;
        if (next == 0) worst = std::max(worst, 1);  // the completing step's entry
        else if (next > 0) worst = std::max(worst, 1 + depth(next, guard + 1));
      }
    // The entry row leads on at once: no step is taken.
    const int32_t entry = s.Transition(0, 0);
    if (entry > 0) worst = std::max(worst, depth(entry, guard + 1));
    memo[stage] = worst;
    return worst;
  };
  for (int stage : initialStages)
    if (depth(stage, 0) > kHistory)
      return "stage " + std::to_string(stage) + ": a construction from it takes more than " +
             std::to_string(kHistory) + " history entries";
  return {};
}

bool TKigiDefFile::Open(const std::filesystem::path& file) {
  // Closing a stream that has no open file sets its fail bit, so clear has to come after close.
  // Binary mode keeps the bytes untranslated, which the record offsets depend on.
  file_.close();
  file_.clear();
  file_.open(file, std::ios::binary | std::ios::in);
  return file_.is_open();
}

bool TKigiDefFile::Read(int32_t stage, TKigiDefState& state) {
  if (!file_.is_open() || stage < 0) return false;
  // An earlier read past the end leaves the stream failed, and the seek would then fail for a
  // valid stage too.
  file_.clear();
  // Both factors are widened before multiplying, so a large stage number does not overflow 32
  // bits.
  file_.seekg(static_cast<std::streamoff>(stage) * static_cast<std::streamoff>(TKigiDefState::kSize));
  file_.read(reinterpret_cast<char*>(state.Bytes().data()), TKigiDefState::kSize);
  // A record cut short by the end of the file gives false but may already have overwritten part of
  // `state`, so its contents count only after true.
  return file_.gcount() == static_cast<std::streamsize>(TKigiDefState::kSize);
}

int32_t KigiInitialStage(int32_t kind) {
  switch (kind) {
    case 1: return 1;
    case 2: return 20;
    case 3: return 30;
    case 4: return 120;
    // The text reader accepts stages from 1 up, so 0 cannot be mistaken for a stage defined there.
    default: return 0;
  }
}

}  // namespace kv::cad

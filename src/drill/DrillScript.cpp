/*
 * Reads a plain-text script of user actions and plays it against the viewer's main form.
 * ParseScript splits the text into lines of words and checks each line against the command table,
 * so a bad script fails before anything runs. TScriptRunner then takes the checked lines in order,
 * resolves named controls through the form's control table, turns millimetre positions into view
 * pixels (scrolling when needed) and feeds the view mouse and key events. Dialog answers are
 * queued in TScriptDialogs ahead of the action that opens the dialog. Run turns any problem those
 * answers report, or any answer never used, into an EScriptError carrying the script line it came
 * from.
 */
#include "drill/DrillScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "base/Exception.h"
#include "drill/Controls.h"
#include "drill/Main.h"
#include "drill/ScriptDialogs.h"
#include "engine/dtpPage.h"
#include "platform/HeadlessViewHost.h"

namespace kivrano {

namespace {

// Moves of a drag between its press and its release.
constexpr int kDragSteps = 8;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// ---- words ----

std::vector<std::string> SplitWords(std::string_view line, int number) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          const char next = line[i];
          if (next == 'n' || next == '"' || next == '\\') {
            word += next == 'n' ? '\n' : next;
            ++i;
            continue;
          }
        }
        word += c;
      }
      if (!closed) throw EScriptError(number, "a quoted word is not closed");
      // Text glued to a closing quote is refused, just like a quote left open at the end of the
      // line; both errors carry the script line number.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        throw EScriptError(number, "a quoted word must be followed by a blank");
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    // An empty pair of quotes still yields a word: the empty string.
    words.push_back(std::move(word));
  }
  return words;
}

// ---- numbers ----

std::optional<float> Millimetres(const std::string& word) {
  double value = 0;
  // from_chars refuses a leading plus, so it is skipped here by hand.
  const char* begin = word.data() + (!word.empty() && word[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, word.data() + word.size(), value, std::chars_format::fixed);
  // Fixed format refuses exponents: "1e3" stops at the e and fails the end check. Values beyond a
  // million either way, and words not consumed completely, also give nullopt.
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) || std::abs(value) > 1e6) {
    return std::nullopt;
  }
  return static_cast<float>(value);
}

std::optional<int> Count(const std::string& word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Only whole non-negative decimal numbers pass: "-1", "+3", "2x" and "" are all refused.
  if (error != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

float MillimetresAt(const TScriptLine& line, size_t word) {
  const std::optional<float> value = Millimetres(line.Words[word]);
  if (!value) throw EScriptError(line.Number, "not a position in millimetres: " + Quoted(line.Words[word]));
  return *value;
}

// ---- keys ----

struct TKeyStroke {
  int VirtualKey = 0;
  // The ss* modifier flags, ORed together.
  int Shift = 0;
  // What the key types.
  std::u32string Typed;
  // Modifiers and key in a fixed form, to compare with menu shortcuts.
  std::string Normal;
};

struct TNamedKey {
  const char* Name;
  int VirtualKey;
  char32_t Typed;
};

// Aliases such as Return and Enter share a code, and Normal spells named keys by that code's
// number, so either spelling matches a shortcut written with the other. A zero Typed value means
// the key types nothing.
constexpr TNamedKey kNamedKeys[] = {
    {"Return", 0x0D, U'\r'}, {"Enter", 0x0D, U'\r'},  {"Escape", 0x1B, 0x1B}, {"Esc", 0x1B, 0x1B},
    {"Delete", 0x2E, 0},     {"Del", 0x2E, 0},        {"Backspace", 0x08, U'\b'}, {"Tab", 0x09, U'\t'},
    {"Space", 0x20, U' '},   {"Home", 0x24, 0},       {"End", 0x23, 0},        {"Left", 0x25, 0},
    {"Up", 0x26, 0},         {"Right", 0x27, 0},      {"Down", 0x28, 0},       {"PageUp", 0x21, 0},
    {"PageDown", 0x22, 0},   {"Insert", 0x2D, 0},
};

bool SameWord(std::string_view a, std::string_view b) {
  // Compares ignoring ASCII case, so "ctrl" matches "Ctrl".
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<TKeyStroke> ParseKeys(std::string_view text) {
  TKeyStroke stroke;
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    // A "+" right after another (or at the start) is the plus key itself.
    size_t plus = text.find('+', start + 1);
    // For example, "Ctrl+Shift+S" splits into Ctrl, Shift and S. Each search starts one past the
    // part's start, so a part is never empty, and a "+" that ends the text stays inside the last
    // part.
    if (plus == std::string_view::npos || plus + 1 == text.size()) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, plus - start));
    start = plus + 1;
  }
  // The last part is the key. Every earlier part must be a modifier name, or the whole text is
  // refused.
  const std::string_view key = parts.back();
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (SameWord(parts[i], "Ctrl") || SameWord(parts[i], "Control")) stroke.Shift |= ssCtrl;
    else if (SameWord(parts[i], "Shift")) stroke.Shift |= ssShift;
    else if (SameWord(parts[i], "Alt")) stroke.Shift |= ssAlt;
    else return std::nullopt;
  }
  std::string keyName;
  // A single letter or digit is its own upper-case virtual key. With Ctrl and no Alt, a letter
  // types its control code (Ctrl+C types 3). With neither Ctrl nor Alt, a letter types lower case
  // unless Shift is held, while a digit types itself even with Shift.
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    stroke.VirtualKey = upper;
    keyName = std::string(1, upper);
    if (stroke.Shift & ssCtrl) {
      if (std::isalpha(static_cast<unsigned char>(upper)) && !(stroke.Shift & ssAlt)) stroke.Typed = char32_t(upper - 'A' + 1);
    } else if (!(stroke.Shift & ssAlt)) {
      const bool letter = std::isalpha(static_cast<unsigned char>(upper)) != 0;
      stroke.Typed = char32_t(letter && !(stroke.Shift & ssShift) ? std::tolower(upper) : upper);
    }
  } else if (key.size() >= 2 && (key[0] == 'F' || key[0] == 'f') && Count(std::string(key.substr(1))) &&
             *Count(std::string(key.substr(1))) >= 1 && *Count(std::string(key.substr(1))) <= 24) {
    const int n = *Count(std::string(key.substr(1)));
    // F1 to F24 map to consecutive codes from 0x70, so F3 becomes 0x72. F0, F25 and non-numeric
    // suffixes fall through to the named keys and fail there.
    stroke.VirtualKey = 0x70 + n - 1;
    keyName = "F" + std::to_string(n);
  } else {
    const TNamedKey* named = nullptr;
    for (const TNamedKey& k : kNamedKeys) {
      if (SameWord(k.Name, key)) named = &k;
    }
    if (!named) return std::nullopt;
    stroke.VirtualKey = named->VirtualKey;
    keyName = std::to_string(named->VirtualKey);
    // Ctrl or Alt stop a named key from typing anything.
    if (named->Typed && !(stroke.Shift & (ssCtrl | ssAlt))) stroke.Typed = std::u32string(1, named->Typed);
  }
  // Modifiers always come out in the order Ctrl, Shift, Alt, so "Shift+Ctrl+s" and "Ctrl+Shift+S"
  // both give "Ctrl+Shift+S" and compare equal.
  stroke.Normal = std::string(stroke.Shift & ssCtrl ? "Ctrl+" : "") + (stroke.Shift & ssShift ? "Shift+" : "") +
                  (stroke.Shift & ssAlt ? "Alt+" : "") + keyName;
  return stroke;
}

// ---- text ----

// The code points of UTF-8 text; a byte that does not start a sequence stands for itself.
std::u32string CodePoints(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 110xxxxx two, 1110xxxx three, 11110xxx four. A sequence cut
    // off by the end of the text falls back to one byte. The lead keeps 0x7F >> length bits and
    // each following byte adds its low six bits, so C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + static_cast<size_t>(length) > text.size()) length = 1;
    char32_t cp = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    out += cp;
    i += static_cast<size_t>(length);
  }
  return out;
}

// ---- commands ----

using TCommand = void (TScriptRunner::*)(const TScriptLine&);

// Check runs at parse time only after the word count passed, so it may index up to MinWords
// without a bounds test.
struct TCommandSpec {
  const char* Word;
  size_t MinWords;  // after the command word
  size_t MaxWords;
  // Checks the words of a line when the script is read.
  void (*Check)(const TScriptLine& line);
};

void NoCheck(const TScriptLine&) {}

void CheckAnswer(const TScriptLine& line) {
  // Words[1] exists because answer takes at least one word.
  const std::string& what = line.Words[1];
  if (what == "yes" || what == "no" || what == "cancel" || what == "ok") {
    if (line.Words.size() != 2) throw EScriptError(line.Number, "answer " + what + " takes nothing after it");
    return;
  }
  if (what == "file" || what == "text") {
    if (line.Words.size() != 3) throw EScriptError(line.Number, "answer " + what + " takes one word after it");
    return;
  }
  throw EScriptError(line.Number, "answer takes yes, no, cancel, ok, file PATH or text TEXT, not " + Quoted(what));
}

void CheckPositions(const TScriptLine& line, size_t count) {
  // Throws at the first word that is not a millimetre value; the values are read again when the
  // line runs.
  for (size_t i = 1; i <= count; ++i) MillimetresAt(line, i);
}

void CheckPress(const TScriptLine& line) {
  CheckPositions(line, 2);
  // The only optional fourth word is right.
  if (line.Words.size() == 4 && line.Words[3] != "right") {
    throw EScriptError(line.Number, "press takes X Y and optionally right, not " + Quoted(line.Words[3]));
  }
}

void CheckDouble(const TScriptLine& line) { CheckPositions(line, 2); }
void CheckDrag(const TScriptLine& line) { CheckPositions(line, 4); }

void CheckKey(const TScriptLine& line) {
  if (!ParseKeys(line.Words[1])) throw EScriptError(line.Number, "unknown key " + Quoted(line.Words[1]));
}

void CheckSelect(const TScriptLine& line) {
  if (line.Words[1] == "all" || line.Words[1] == "none") {
    if (line.Words.size() != 2) throw EScriptError(line.Number, "select " + line.Words[1] + " takes nothing after it");
    return;
  }
  for (size_t i = 1; i < line.Words.size(); ++i) {
    // Only checks that each index is a count; whether the page holds that shape is known only when
    // the line runs.
    if (!Count(line.Words[i])) {
      throw EScriptError(line.Number, "select takes all, none or shape indexes from 0, not " + Quoted(line.Words[i]));
    }
  }
}

void CheckPage(const TScriptLine& line) {
  const std::optional<int> n = Count(line.Words[1]);
  // Page 0 is refused here, so Page can subtract one without another check.
  if (!n || *n < 1) throw EScriptError(line.Number, "page takes a page number from 1, not " + Quoted(line.Words[1]));
}

// Stands for no upper limit; WordCount prints it as "or more".
constexpr size_t kMany = 100000;

// These words must match the runner's table in RunLine; a command listed here but missing there
// fails only when it runs.
const TCommandSpec kCommands[] = {
    {"click", 1, 1, NoCheck},      {"set", 2, 2, NoCheck},       {"answer", 1, 2, CheckAnswer},
    {"press", 2, 3, CheckPress},   {"double", 2, 2, CheckDouble}, {"drag", 4, 4, CheckDrag},
    {"key", 1, 1, CheckKey},       {"type", 1, 1, NoCheck},       {"select", 1, kMany, CheckSelect},
    {"page", 1, 1, CheckPage},     {"open", 1, 1, NoCheck},       {"save", 1, 1, NoCheck},
};

std::string WordCount(size_t min, size_t max) {
  const std::string words = max == 1 ? " word" : " words";
  // (1, 1) gives "1 word", (2, 3) gives "2 to 3 words", (1, kMany) gives "1 or more words".
  if (min == max) return std::to_string(min) + words;
  if (max == kMany) return std::to_string(min) + " or more" + words;
  return std::to_string(min) + " to " + std::to_string(max) + words;
}

const TCommandSpec* FindCommand(const std::string& word) {
  for (const TCommandSpec& c : kCommands) {
    if (word == c.Word) return &c;
  }
  return nullptr;
}

}  // namespace

EScriptError::EScriptError(int line, const std::string& problem)
    : std::runtime_error("script:" + std::to_string(line) + ": " + problem), line_(line), problem_(problem) {}

// Lines are numbered from 1, counting blank and comment lines too, so errors point at the script's
// own line. Because the loop runs while start <= size, a last line without a newline is still
// read. Text ending in a newline yields one extra empty line, which is skipped.
std::vector<TScriptLine> ParseScript(std::string_view text) {
  std::vector<TScriptLine> lines;
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    ++number;
    const std::string_view content = text.substr(start, end - start);
    start = end + 1;
    const size_t first = content.find_first_not_of(" \t\r");
    // Only a # at the first non-blank position marks a comment; anywhere else it is an ordinary
    // character.
    if (first == std::string_view::npos || content[first] == '#') continue;
    TScriptLine line{number, SplitWords(content, number)};
    // Words[0] exists because a non-blank line gives at least one word.
    const TCommandSpec* command = FindCommand(line.Words[0]);
    if (!command) throw EScriptError(number, "unknown command " + Quoted(line.Words[0]));
    const size_t arguments = line.Words.size() - 1;
    if (arguments < command->MinWords || arguments > command->MaxWords) {
      throw EScriptError(number, std::string(command->Word) + " takes " + WordCount(command->MinWords, command->MaxWords) +
                                     " after it, not " + std::to_string(arguments));
    }
    // Every line is fully checked before any runs, so the runner dereferences the ParseKeys and
    // Count results on these words without checking again.
    command->Check(line);
    lines.push_back(std::move(line));
  }
  return lines;
}

// ---- running ----

TScriptRunner::TScriptRunner(TViewerMainForm& form, THeadlessViewHost& host, TScriptDialogs& dialogs,
                             std::string workingFolder)
    : form_(form), host_(host), dialogs_(dialogs), workingFolder_(std::move(workingFolder)) {}

void TScriptRunner::Run(const std::vector<TScriptLine>& lines) {
  for (const TScriptLine& line : lines) {
    RunLine(line);
    // A problem the dialogs recorded stops the run at once and carries the line of the answer
    // concerned, not the current line.
    if (auto problem = dialogs_.TakeProblem()) throw EScriptError(problem->Line, problem->What);
  }
  // An answer still queued after the last line is reported at its own line.
  if (const int unused = dialogs_.FirstUnusedLine()) {
    throw EScriptError(unused, "this answer was never asked for");
  }
}

void TScriptRunner::RunLine(const TScriptLine& line) {
  // A second dispatch table; lines not built by ParseScript can reach here too, so an unknown word
  // is checked again.
  static const std::map<std::string, TCommand> commands = {
      {"click", &TScriptRunner::Click},   {"set", &TScriptRunner::Set},       {"answer", &TScriptRunner::Answer},
      {"press", &TScriptRunner::Press},   {"double", &TScriptRunner::Double}, {"drag", &TScriptRunner::Drag},
      {"key", &TScriptRunner::Key},       {"type", &TScriptRunner::Type},     {"select", &TScriptRunner::Select},
      {"page", &TScriptRunner::Page},     {"open", &TScriptRunner::Open},     {"save", &TScriptRunner::Save},
  };
  const auto found = commands.find(line.Words[0]);
  if (found == commands.end()) throw EScriptError(line.Number, "unknown command " + Quoted(line.Words[0]));
  try {
    (this->*found->second)(line);
  } catch (const EControlError& e) {
    // EControlError from a control gets the script line number attached.
    throw EScriptError(line.Number, e.what());
  }
}

template <typename Event>
void TScriptRunner::ToView(Event&& event) {
  try {
    // An Exception from one view handler is shown through TViewerMainForm::ReportError and
    // swallowed, so the later events of the same action, and the next lines, still run.
    event();
  } catch (const Exception& e) {
    TViewerMainForm::ReportError(e);
  }
}

TControl& TScriptRunner::Resolve(int line, const std::string& name) const {
  // "Window.Control" finds one control in one window; a bare name takes every control of that
  // name. Candidates are tried dialog controls first, and the first reachable one wins; if it is
  // disabled, the line fails rather than trying the next. When none is reachable, the error is
  // worked out from the first candidate.
  const TControlTable& controls = form_.Controls();
  std::vector<TControl*> named;
  const size_t dot = name.find('.');
  if (dot != std::string::npos) {
    if (TControl* c = controls.Find(name.substr(dot + 1), name.substr(0, dot))) named.push_back(c);
  } else {
    named = controls.Named(name);
  }
  if (named.empty()) throw EScriptError(line, "unknown control " + Quoted(name));
  // A dialog's control before the main window's of the same name.
  std::stable_partition(named.begin(), named.end(), [](const TControl* c) { return c->Form() != kMainForm; });
  for (TControl* c : named) {
    if (controls.Reachable(*c)) {
      if (!c->Enabled()) throw EScriptError(line, "the control " + Quoted(name) + " is disabled");
      return *c;
    }
  }
  const TControl& first = *named.front();
  const TControl& window = controls.FormOf(first);
  // In order of checking: another modal window is open, the control's own window is closed, or
  // else the control is simply not shown.
  if (const TControl* modal = controls.ModalForm(); modal && modal != &window) {
    throw EScriptError(line, "the window " + modal->Name() + " is open and takes every action; " + Quoted(name) +
                                 " is not one of its controls");
  }
  if (!window.Visible()) {
    throw EScriptError(line, "the control " + Quoted(name) + " belongs to the window " + window.Name() + ", which is not open");
  }
  throw EScriptError(line, "the control " + Quoted(name) + " is not shown");
}

void TScriptRunner::Click(const TScriptLine& line) { form_.Click(Resolve(line.Number, line.Words[1])); }

void TScriptRunner::Set(const TScriptLine& line) { form_.SetValue(Resolve(line.Number, line.Words[1]), line.Words[2]); }

void TScriptRunner::Answer(const TScriptLine& line) {
  const std::string& what = line.Words[1];
  // A file path is first made absolute against the working folder; a text answer is queued as
  // written.
  if (what == "file") return dialogs_.QueueFile(Absolute(line.Words[2]), line.Number);
  if (what == "text") return dialogs_.QueueText(line.Words[2], line.Number);
  // Any other word here is cancel, because CheckAnswer allowed only yes, no, ok and cancel.
  const TMsgDlgBtn button = what == "yes" ? mbYes : what == "no" ? mbNo : what == "ok" ? mbOK : mbCancel;
  dialogs_.QueueButton(button, line.Number);
}

// Scrolls at most once, and only along an axis that is out. In an 800 by 600 view, a point at
// (1000, 300) gives dx 600 and dy 0. If the point is still outside after that single scroll, the
// line fails.
TPoint TScriptRunner::ClientPoint(int line, TFloatPoint mm) {
  TdtpComponent& view = form_.View();
  auto inside = [&](TFloatPoint p) {
    return p.X >= 0 && p.Y >= 0 && p.X < static_cast<float>(host_.ClientWidth()) &&
           p.Y < static_cast<float>(host_.ClientHeight());
  };
  TFloatPoint p = view.PageToScreen(mm);
  if (!inside(p)) {
    // As a user scrolls a point into sight before clicking it: to the middle of the view.
    int dx = static_cast<int>(std::lround(p.X - static_cast<float>(host_.ClientWidth()) / 2));
    int dy = static_cast<int>(std::lround(p.Y - static_cast<float>(host_.ClientHeight()) / 2));
    if (p.X >= 0 && p.X < static_cast<float>(host_.ClientWidth())) dx = 0;
    if (p.Y >= 0 && p.Y < static_cast<float>(host_.ClientHeight())) dy = 0;
    view.ScrollBy(dx, dy);
    p = view.PageToScreen(mm);
  }
  if (!inside(p)) {
    throw EScriptError(line, "the point " + FormatPlain(mm.X) + ", " + FormatPlain(mm.Y) +
                                 " mm lies outside what the view can show");
  }
  return TPoint{static_cast<int>(std::lround(p.X)), static_cast<int>(std::lround(p.Y))};
}

void TScriptRunner::ShowBoth(int line, TFloatPoint a, TFloatPoint b) {
  TdtpComponent& view = form_.View();
  const TFloatPoint pa = view.PageToScreen(a), pb = view.PageToScreen(b);
  const float w = static_cast<float>(host_.ClientWidth()), h = static_cast<float>(host_.ClientHeight());
  // Both ends must fit in one view, so a span as large as the client width or height fails at
  // once.
  if (std::abs(pa.X - pb.X) >= w || std::abs(pa.Y - pb.Y) >= h) {
    throw EScriptError(line, "the drag does not fit in the view at this zoom; zoom out first");
  }
  auto inside = [&](TFloatPoint p) { return p.X >= 0 && p.Y >= 0 && p.X < w && p.Y < h; };
  if (inside(pa) && inside(pb)) return;
  // Scrolls by how far the ends' midpoint is from the view's centre: ends at x 900 and 1100 in an
  // 800-wide view give (900 + 1100 - 800) / 2 = 600.
  int dx = static_cast<int>(std::lround((pa.X + pb.X - w) / 2));
  int dy = static_cast<int>(std::lround((pa.Y + pb.Y - h) / 2));
  view.ScrollBy(dx, dy);
}

void TScriptRunner::Press(const TScriptLine& line) {
  const TPoint p = ClientPoint(line.Number, {MillimetresAt(line, 1), MillimetresAt(line, 2)});
  const bool right = line.Words.size() == 4;
  const TMouseButton button = right ? mbRight : mbLeft;
  TdtpComponent& view = form_.View();
  // The host's pointer is placed before the events so it agrees with their coordinates.
  host_.SetPointerPosition(p);
  ToView([&] { view.MouseDown(button, right ? ssRight : ssLeft, p.X, p.Y); });
  // A right press opens the context menu between down and up; the release carries no button flags.
  if (right) ToView([&] { view.ContextPopup(p.X, p.Y); });
  ToView([&] { view.MouseUp(button, 0, p.X, p.Y); });
}

void TScriptRunner::Double(const TScriptLine& line) {
  const TPoint p = ClientPoint(line.Number, {MillimetresAt(line, 1), MillimetresAt(line, 2)});
  TdtpComponent& view = form_.View();
  host_.SetPointerPosition(p);
  // The toolkit's sequence: press, release, double click in place of the second press, release.
  ToView([&] { view.MouseDown(mbLeft, ssLeft, p.X, p.Y); });
  ToView([&] { view.MouseUp(mbLeft, 0, p.X, p.Y); });
  ToView([&] { view.DblClick(mbLeft, ssLeft | ssDouble, p.X, p.Y); });
  ToView([&] { view.MouseUp(mbLeft, 0, p.X, p.Y); });
}

void TScriptRunner::Drag(const TScriptLine& line) {
  const TFloatPoint from{MillimetresAt(line, 1), MillimetresAt(line, 2)};
  const TFloatPoint to{MillimetresAt(line, 3), MillimetresAt(line, 4)};
  // Runs before the two conversions so one scroll can show both ends. Converting each end on its
  // own could scroll the first out of sight for the second.
  ShowBoth(line.Number, from, to);
  const TPoint a = ClientPoint(line.Number, from);
  const TPoint b = ClientPoint(line.Number, to);
  TdtpComponent& view = form_.View();
  host_.SetPointerPosition(a);
  ToView([&] { view.MouseDown(mbLeft, ssLeft, a.X, a.Y); });
  for (int step = 1; step <= kDragSteps; ++step) {
    // Integer steps from a to b, the last landing exactly on b: a.X 100 to b.X 140 moves through
    // 105, 110, up to 140.
    const TPoint p{a.X + (b.X - a.X) * step / kDragSteps, a.Y + (b.Y - a.Y) * step / kDragSteps};
    host_.SetPointerPosition(p);
    ToView([&] { view.MouseMove(ssLeft, p.X, p.Y); });
  }
  ToView([&] { view.MouseUp(mbLeft, 0, b.X, b.Y); });
}

void TScriptRunner::Key(const TScriptLine& line) {
  // Dereferenced without a check because CheckKey accepted this word at parse time.
  const TKeyStroke stroke = *ParseKeys(line.Words[1]);
  TdtpComponent& view = form_.View();
  // A shape edited in place takes every key; otherwise a menu shortcut goes first, as in the window.
  if (view.DragState() != dsEditing) {
    for (const auto& control : form_.Controls().All()) {
      if (control->Shortcut().empty() || !form_.Controls().Reachable(*control) || !control->Enabled()) continue;
      const std::optional<TKeyStroke> shortcut = ParseKeys(control->Shortcut());
      // Shortcuts are compared by their Normal form, so modifier order, case and key aliases don't
      // matter. The first reachable, enabled control with a match is clicked, and the view gets no
      // key events.
      if (shortcut && shortcut->Normal == stroke.Normal) return form_.Click(*control);
    }
  }
  ToView([&] { view.KeyDown(stroke.VirtualKey, stroke.Shift); });
  // Each typed character becomes a KeyPress between down and up, so Ctrl+C sends down, character
  // 3, up.
  for (char32_t ch : stroke.Typed) ToView([&] { view.KeyPress(ch); });
  ToView([&] { view.KeyUp(stroke.VirtualKey, stroke.Shift); });
}

void TScriptRunner::Type(const TScriptLine& line) {
  TdtpComponent& view = form_.View();
  // Characters go to the view as KeyPress alone, with no down or up, except a newline, which is
  // sent as a full Return stroke.
  for (char32_t ch : CodePoints(line.Words[1])) {
    if (ch == U'\n') {
      ToView([&] { view.KeyDown(0x0D, 0); });
      ToView([&] { view.KeyPress(U'\r'); });
      ToView([&] { view.KeyUp(0x0D, 0); });
    } else {
      ToView([&] { view.KeyPress(ch); });
    }
  }
}

void TScriptRunner::Select(const TScriptLine& line) {
  TdtpComponent& view = form_.View();
  // The whole list is built and checked before the selection is touched, so a bad index fails the
  // line with the selection unchanged. "none" leaves the list empty, which just clears; "all"
  // skips shapes that cannot be selected instead of failing.
  std::vector<TdtpShape*> shapes;
  if (line.Words[1] == "all") {
    for (int i = 0; i < view.ShapeCount(); ++i) {
      if (view.Shapes(i)->IsSelectable()) shapes.push_back(view.Shapes(i));
    }
  } else if (line.Words[1] != "none") {
    for (size_t w = 1; w < line.Words.size(); ++w) {
      const int index = *Count(line.Words[w]);
      TdtpShape* shape = view.Shapes(index);
      if (!shape) {
        throw EScriptError(line.Number, "the page has no shape " + std::to_string(index) + " (it holds " +
                                            std::to_string(view.ShapeCount()) + ")");
      }
      if (!shape->IsSelectable()) throw EScriptError(line.Number, "shape " + std::to_string(index) + " cannot be selected");
      shapes.push_back(shape);
    }
  }
  ToView([&] {
    view.ClearSelection();
    for (TdtpShape* shape : shapes) {
      // Toggling only unselected shapes keeps a repeated index, as in "select 2 2", from selecting
      // and then deselecting the same shape.
      if (!shape->Selected()) view.ToggleSelection(shape);
    }
  });
}

void TScriptRunner::Page(const TScriptLine& line) {
  TdtpComponent& view = form_.View();
  // Page numbers start at 1 and become index number - 1; the label is refreshed after the switch.
  const int number = *Count(line.Words[1]);
  if (number > view.PageCount()) {
    throw EScriptError(line.Number, "the drawing has no page " + std::to_string(number) + " (it has " +
                                        std::to_string(view.PageCount()) + ")");
  }
  ToView([&] { view.SetCurrentPageIndex(number - 1); });
  form_.UpdatePageLabel();
}

void TScriptRunner::Open(const TScriptLine& line) {
  // The file is queued before the handler runs, so the file dialog the handler asks for finds its
  // answer waiting.
  dialogs_.QueueFile(Absolute(line.Words[1]), line.Number);
  form_.Open1Click();
}

void TScriptRunner::Save(const TScriptLine& line) {
  dialogs_.QueueFile(Absolute(line.Words[1]), line.Number);
  form_.SaveAs1Click();
}

std::string TScriptRunner::Absolute(const std::string& path) const {
  const std::filesystem::path p(path);
  // Relative paths are joined to the working folder, and both cases are normalised lexically
  // without touching the disk: "out/../a.dtp" in folder "/w" becomes "/w/a.dtp". With no working
  // folder, a relative path stays relative.
  if (p.is_absolute() || workingFolder_.empty()) return p.lexically_normal().string();
  return (std::filesystem::path(workingFolder_) / p).lexically_normal().string();
}

}  // namespace kivrano

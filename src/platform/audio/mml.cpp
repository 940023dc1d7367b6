// MML text -> MmlSong (the event list). Rendering is in mml_render.cpp.
#include "platform/audio/mml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>

namespace eng {

namespace {

// Also the size of the per-channel arrays: channel index 0 is 'A' and 7 is 'H', so a change here
// must go with the letter checks in ParseLine.
constexpr int kMaxChannels = 8;  // A..H
// A whole note is 1920 ticks, so this is 7,680,000 ticks. It limits one channel's position, while
// kMaxNotes counts the notes of all channels together.
constexpr int64_t kMaxTicks = MmlSong::kTicksPerWhole * 4000;
constexpr size_t kMaxNotes = 200000;
constexpr double kMaxSongSeconds = 300;
constexpr int kMaxRepeatDepth = 16;
// A beat is a quarter note: 1920 / 4 = 480 ticks. It is a double so that the tempo and beat
// divisions below are not cut to integers.
constexpr double kTicksPerBeat = MmlSong::kTicksPerWhole / 4.0;

// Close exists only in the flat command list, because BuildTree folds it into its Open. Break
// stays in the repeat body as a marker for the last pass.
enum class Op {
    Note,
    Rest,
    Extend,
    Tie,
    Octave,
    OctaveUp,
    OctaveDown,
    Length,
    Volume,
    Instrument,
    Gate,
    Tempo,
    Pan,
    Transpose,
    Loop,
    Open,
    Close,
    Break
};

// One parsed command. ParseCommands makes a flat list of these, BuildTree nests them, and Run
// executes them, possibly many times, without changing them. The position stays with the command
// so that faults found during execution can still point into the text.
struct Cmd {
    Op op = Op::Note;
    int line = 0, col = 0;
    int value =
        0;  // semitone of a note, octave, volume, instrument, gate, tempo, pan, transpose, repeat count
    int64_t ticks = 0;      // explicit length (0 = the default length)
    // Used only when no number was written: "c4." is stored as 720 ticks with no dots, while "c."
    // keeps 0 ticks and one dot, because the default length is not known until the command runs.
    int dots = 0;           // dots to apply to the default length
    std::vector<Cmd> body;  // Open: the repeat body once the tree is built
};

std::string Quote(char c) { return std::string("'") + c + "'"; }

// Ties the name written in an #inst line to the parameter it sets, through a pointer to member.
// Both ends of the range are allowed.
struct InstField {
    const char* name;
    double synth::VoiceParams::*member;
    double min, max;
};

// Adding a row is enough to make a numeric parameter settable from the text. "wave" and "from" are
// not numbers of this kind and are handled in ParseInstrument.
const InstField kInstFields[] = {
    {"duty", &synth::VoiceParams::duty, 0, 1},
    {"dutySweep", &synth::VoiceParams::dutySweep, -20, 20},
    {"attack", &synth::VoiceParams::attack, 0, 10},
    {"decay", &synth::VoiceParams::decay, 0, 10},
    {"sustain", &synth::VoiceParams::sustain, 0, 1},
    {"release", &synth::VoiceParams::release, 0, 10},
    {"releaseCurve", &synth::VoiceParams::releaseCurve, 0.1, 10},
    {"peak", &synth::VoiceParams::peak, 0, 4},
    {"slide", &synth::VoiceParams::slide, -40, 40},
    {"deltaSlide", &synth::VoiceParams::deltaSlide, -400, 400},
    {"vibratoDepth", &synth::VoiceParams::vibratoDepth, 0, 24},
    {"vibratoSpeed", &synth::VoiceParams::vibratoSpeed, 0, 200},
    {"vibratoDelay", &synth::VoiceParams::vibratoDelay, 0, 10},
    {"jump", &synth::VoiceParams::jump, -48, 48},
    {"jumpAt", &synth::VoiceParams::jumpAt, 0, 10},
    {"lowpass", &synth::VoiceParams::lowpass, 0, 22050},
    {"lowpassSweep", &synth::VoiceParams::lowpassSweep, -40, 40},
    {"resonance", &synth::VoiceParams::resonance, 0, 1},
    {"highpass", &synth::VoiceParams::highpass, 0, 22050},
    {"highpassSweep", &synth::VoiceParams::highpassSweep, -40, 40},
    {"drive", &synth::VoiceParams::drive, 0, 1},
    {"detune", &synth::VoiceParams::detune, 0, 1200},
    {"volume", &synth::VoiceParams::volume, 0, 4},
};

// Accepts the whole word or nothing: "1.5x" gives nullopt. std::from_chars does not take a leading
// '+', so it is removed first, and it does read "inf" and "nan", which the isfinite test turns
// away.
std::optional<double> ParseReal(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

class MmlParser {
public:
    explicit MmlParser(const std::string& file) : file_(file) {}

    // Reads the whole text first, then nests each channel's commands, then executes them. The song
    // is moved out at the end, so one parser serves one text.
    MmlParseResult Run(std::string_view text) {
        // The built-in instruments go in before the first line is read, so that "from=" can copy
        // them and an #inst line can replace them.
        for (int n = 0; n < 12; ++n)
            if (const MmlInstrument* b = BuiltinMmlInstrument(n)) song_.instruments[n] = *b;

        int lineNo = 0;
        size_t pos = 0;
        // The test is <= so that empty text still gives one line. Text that ends in a newline
        // gives one more empty line, which ParseLine skips. At the last line end is text.size(),
        // so pos becomes size + 1 and the loop stops.
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            // Text with CRLF line ends would otherwise leave a '\r' that the command parser
            // reports as unknown.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++lineNo;
            ParseLine(line, lineNo);
            pos = end + 1;
        }

        // The trees must live until Execute returns, because the channel state holds pointers to
        // commands inside them.
        std::array<std::vector<Cmd>, kMaxChannels> trees;
        for (int c = 0; c < kMaxChannels; ++c)
            if (used_[c]) trees[c] = BuildTree(flat_[c], static_cast<char>('A' + c));
        // Execution needs complete trees, and a dropped line would shift everything after it and
        // cause misleading follow-on errors. So it runs only when parsing and nesting found
        // nothing.
        if (errors_.empty()) Execute(trees);

        MmlParseResult result;
        // The result carries a song only when there is no error at all.
        if (errors_.empty()) result.song = std::move(song_);
        result.errors = std::move(errors_);
        return result;
    }

private:
    // Builds messages such as "channel A, column 3: ...". An empty channel or a column of 0 leaves
    // that part out. For a line shared by several channels the channel text is all their letters,
    // such as "AB".
    void Error(int line, int col, const std::string& channel, const std::string& message) {
        std::string where;
        if (!channel.empty()) where = "channel " + channel;
        if (col > 0) where += (where.empty() ? "" : ", ") + std::string("column ") + std::to_string(col);
        ContentError e;
        e.file = file_;
        e.line = line;
        e.message = where.empty() ? message : where + ": " + message;
        // A repeated body runs its commands several times; each fault is reported once.
        if (!reported_.insert(std::make_tuple(line, col, e.message)).second) return;
        errors_.push_back(std::move(e));
    }
    void Error(const Cmd& c, char channel, const std::string& message) {
        Error(c.line, c.col, std::string(1, channel), message);
    }

    // ---- lines and directives ----

    void ParseLine(std::string_view line, int lineNo) {
        // The comment is cut off before anything else is looked at, so a ';' ends directives as
        // well, including the text of a #title.
        if (size_t semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
        size_t start = 0;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
        if (start == line.size()) return;
        if (line[start] == '#') {
            ParseDirective(line, start, lineNo);
            return;
        }
        // The whole range A to Z is scanned, not just A to H, so that a wrong letter gets its own
        // message instead of the general one about how a line starts.
        size_t p = start;
        std::vector<int> channels;
        while (p < line.size() && line[p] >= 'A' && line[p] <= 'Z') {
            const char c = line[p];
            if (c > 'H') {
                Error(lineNo, static_cast<int>(p + 1), "",
                      "channel names are the letters A to H, not " + Quote(c));
                return;
            }
            // A letter written twice, as in "AAB", counts once. Otherwise the line's commands
            // would be appended to that channel twice.
            if (std::find(channels.begin(), channels.end(), c - 'A') == channels.end())
                channels.push_back(c - 'A');
            ++p;
        }
        // The letters must end at a blank or at the end of the line. A line with just "A" is
        // accepted and marks the channel as used, with no commands.
        if (channels.empty() || (p < line.size() && line[p] != ' ' && line[p] != '\t')) {
            Error(lineNo, static_cast<int>(start + 1), "",
                  "a line starts with channel letters A-H and a space, or with a # directive");
            return;
        }
        std::string names;
        for (int c : channels) names += static_cast<char>('A' + c);
        std::vector<Cmd> cmds;
        // A line with a fault adds nothing to its channels; the error it reported already prevents
        // execution.
        if (!ParseCommands(line, p, lineNo, names, cmds)) return;
        // Each named channel gets its own copy of the commands, appended to what earlier lines
        // gave it. Nesting happens after the last line, so a repeat may open on one line and close
        // on a later one.
        for (int c : channels) {
            used_[c] = true;
            flat_[c].insert(flat_[c].end(), cmds.begin(), cmds.end());
        }
    }

    void ParseDirective(std::string_view line, size_t start, int lineNo) {
        size_t p = start + 1;
        size_t nameEnd = p;
        while (nameEnd < line.size() && line[nameEnd] != ' ' && line[nameEnd] != '\t') ++nameEnd;
        const std::string name(line.substr(p, nameEnd - p));
        // Columns count from 1 in the full line, so errors can point at the single word that is
        // wrong.
        std::vector<std::pair<std::string, int>> words;  // word, column
        size_t q = nameEnd;
        while (q < line.size()) {
            while (q < line.size() && (line[q] == ' ' || line[q] == '\t')) ++q;
            if (q >= line.size()) break;
            size_t e = q;
            while (e < line.size() && line[e] != ' ' && line[e] != '\t') ++e;
            words.emplace_back(std::string(line.substr(q, e - q)), static_cast<int>(q + 1));
            q = e;
        }
        const int col = static_cast<int>(start + 1);
        // The title is accepted with any text and is not stored in the song.
        if (name == "title") return;
        if (name == "seed" || name == "volume") {
            if (words.size() != 1) {
                Error(lineNo, col, "", "#" + name + " takes one number");
                return;
            }
            const std::optional<double> v = ParseReal(words[0].first);
            if (!v) {
                Error(lineNo, words[0].second, "", "bad number '" + words[0].first + "' for #" + name);
            } else if (name == "seed") {
                // Zero to 2^32 - 1, whole numbers only. The range is tested before the cast, since
                // converting a double outside the target's range is undefined.
                if (*v < 0 || *v > 4294967295.0 || *v != std::floor(*v))
                    Error(lineNo, words[0].second, "", "#seed must be a whole number from 0 to 4294967295");
                else song_.seed = static_cast<uint64_t>(*v);
            } else {
                if (*v < 0 || *v > 4)
                    Error(lineNo, words[0].second, "", "#volume " + words[0].first + " out of range [0, 4]");
                else song_.volume = *v;
            }
            return;
        }
        if (name == "inst") {
            ParseInstrument(words, lineNo, col);
            return;
        }
        Error(lineNo, col, "", "unknown directive '#" + name + "' (#title, #seed, #volume, #inst)");
    }

    // Defines or replaces one instrument in the song. The new instrument is built in a local copy
    // and stored at the end, so a faulty definition leaves the table as it was.
    void ParseInstrument(const std::vector<std::pair<std::string, int>>& words, int lineNo, int col) {
        if (words.empty()) {
            Error(lineNo, col, "", "#inst needs an instrument number");
            return;
        }
        // The number goes through ParseReal, so a whole value in another notation, such as "12.0",
        // is accepted too.
        const std::optional<double> num = ParseReal(words[0].first);
        if (!num || *num != std::floor(*num)) {
            Error(lineNo, words[0].second, "", "bad instrument number '" + words[0].first + "'");
            return;
        }
        if (*num < 0 || *num > 99) {
            Error(lineNo, words[0].second, "",
                  "instrument number " + words[0].first + " out of range [0, 99]");
            return;
        }
        const int n = static_cast<int>(*num);
        if (n == 9) {
            Error(lineNo, words[0].second, "", "instrument 9 is the drum kit and cannot be redefined");
            return;
        }
        // The number is taken before the fields are read, so a second #inst for it is reported
        // even if the first one had a faulty field. Replacing a built-in instrument once is
        // allowed, as those are not in this set.
        if (!defined_.insert(n).second) {
            Error(lineNo, words[0].second, "", "instrument " + std::to_string(n) + " is defined twice");
            return;
        }
        // Without "from=" the fields change a copy of built-in instrument 0, so whatever the line
        // leaves out keeps that instrument's value.
        MmlInstrument inst = *BuiltinMmlInstrument(0);
        // Field errors clear this flag and the loop goes on, so one pass reports each bad field of
        // the line.
        bool ok = true;
        // `from` first, so that the other fields change the copied instrument.
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string& w = words[i].first;
            if (w.rfind("from=", 0) != 0) continue;
            const std::optional<double> m = ParseReal(w.substr(5));
            const MmlInstrument* base = nullptr;
            // The value must be a whole number within range before it is cast to the map key. The
            // lookup sees the table as it stands at this line, so an instrument can be copied only
            // after its definition, and "#inst 3 from=3" starts from the current 3.
            if (m && *m == std::floor(*m) && *m >= 0 && *m <= 99) {
                auto it = song_.instruments.find(static_cast<int>(*m));
                if (it != song_.instruments.end()) base = &it->second;
            }
            // A drum kit is refused as a base, because the fields below set the parameters of a
            // single voice.
            if (!base || base->kit) {
                Error(lineNo, words[i].second, "",
                      "from=" + w.substr(5) + " is not a tonal instrument defined above");
                return;
            }
            inst = *base;
        }
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string& w = words[i].first;
            const int wcol = words[i].second;
            const size_t eq = w.find('=');
            // Position 0 means an empty name, as in "=5", which is refused like a word without
            // '='.
            if (eq == std::string::npos || eq == 0) {
                Error(lineNo, wcol, "", "expected field=value, found '" + w + "'");
                ok = false;
                continue;
            }
            const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
            if (key == "from") continue;
            if (key == "wave") {
                if (auto wave = synth::ParseWave(value)) {
                    inst.voice.wave = *wave;
                } else {
                    Error(lineNo, wcol, "",
                          "unknown waveform '" + value + "' (square, saw, triangle, sine, noise)");
                    ok = false;
                }
                continue;
            }
            const InstField* field = nullptr;
            for (const InstField& f : kInstFields)
                if (key == f.name) field = &f;
            if (!field) {
                Error(lineNo, wcol, "", "unknown instrument field '" + key + "'");
                ok = false;
                continue;
            }
            const std::optional<double> v = ParseReal(value);
            if (!v) {
                Error(lineNo, wcol, "", "bad number '" + value + "' for " + key);
                ok = false;
            } else if (*v < field->min || *v > field->max) {
                // The message repeats the value as written and prints the limits with Num, so a
                // limit of 0.1 appears as "0.1".
                Error(lineNo, wcol, "",
                      key + "=" + value + " out of range [" + Num(field->min) + ", " + Num(field->max) + "]");
                ok = false;
            } else {
                // Writes through the member pointer into the local copy; with a field given twice
                // the later one stays.
                inst.voice.*(field->member) = *v;
            }
        }
        if (ok) song_.instruments[n] = inst;
    }

    // ---- commands ----

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // Reads an unsigned number at `p`; nullopt (and no advance) when there is none.
    static std::optional<long> ReadNumber(std::string_view s, size_t& p) {
        // At most nine digits are read, so the value stays at or below 999,999,999 and fits even a
        // 32-bit long. With a tenth digit the result is nullopt and p stays put, which lets
        // callers report the column where the number began.
        size_t q = p;
        long v = 0;
        while (q < s.size() && IsDigit(s[q]) && q - p < 9) v = v * 10 + (s[q++] - '0');
        if (q == p) return std::nullopt;
        if (q < s.size() && IsDigit(s[q])) return std::nullopt;  // too many digits
        p = q;
        return v;
    }

    // Length and dots after a note, rest or `^`. False on an error (already reported).
    bool ReadLength(std::string_view s, size_t& p, Cmd& cmd, int lineNo, const std::string& ch) {
        const size_t at = p;
        std::optional<long> n;
        if (p < s.size() && IsDigit(s[p])) {
            n = ReadNumber(s, p);
            if (!n) {
                Error(lineNo, static_cast<int>(at + 1), ch, "bad number: too many digits");
                return false;
            }
            // The test for less than 1 comes first and keeps "c0" from dividing by zero. 1920
            // allows triplets (12 gives 160 ticks) and fifths (5 gives 384), but not 7.
            if (*n < 1 || *n > MmlSong::kTicksPerWhole || MmlSong::kTicksPerWhole % *n != 0) {
                Error(lineNo, static_cast<int>(at + 1), ch,
                      "length " + std::to_string(*n) + " does not divide a whole note (1920 ticks) evenly");
                return false;
            }
        }
        int dots = 0;
        while (p < s.size() && s[p] == '.') ++dots, ++p;
        if (n) {
            // Each dot adds half of the part before it: "4." is 480 + 240 = 720 ticks and "4.." is
            // 480 + 240 + 120 = 840.
            int64_t part = MmlSong::kTicksPerWhole / *n, total = part;
            for (int d = 0; d < dots; ++d) {
                // An odd part cannot be halved exactly: "128" is 15 ticks, so "128." is refused
                // instead of rounded, which would let channels drift apart.
                if (part % 2) {
                    Error(lineNo, static_cast<int>(at + 1), ch,
                          "dotted length " + std::to_string(*n) + std::string(dots, '.') +
                              " is not a whole number of ticks");
                    return false;
                }
                part /= 2;
                total += part;
            }
            cmd.ticks = total;
        } else {
            cmd.dots = dots;
        }
        return true;
    }

    // Parses the MML of one line from `p`. On the first fault it reports and drops the line.
    bool ParseCommands(std::string_view s, size_t p, int lineNo, const std::string& ch,
                       std::vector<Cmd>& out) {
        // Semitones above the C of the octave, indexed by letter from 'a'. The octave starts at C,
        // so a and b are the highest two, not the lowest.
        static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
        while (p < s.size()) {
            const char c = s[p];
            // Bar lines are only for the reader and are skipped like blanks; bar lengths are not
            // checked.
            if (c == ' ' || c == '\t' || c == '|') {
                ++p;
                continue;
            }
            Cmd cmd;
            cmd.line = lineNo;
            cmd.col = static_cast<int>(p + 1);
            ++p;
            // Reads the number that must follow the current letter and stores it in cmd.value once
            // it is in range. The column in its errors is where the number starts, including a
            // sign.
            auto number = [&](const char* what, long min, long max, bool sign) -> bool {
                bool negative = false;
                const size_t at = p;
                if (sign && p < s.size() && (s[p] == '-' || s[p] == '+')) negative = s[p++] == '-';
                const std::optional<long> v = ReadNumber(s, p);
                if (!v) {
                    Error(lineNo, static_cast<int>(at + 1), ch,
                          std::string("bad number: expected ") + what + " after " + Quote(c));
                    return false;
                }
                const long value = negative ? -*v : *v;
                if (value < min || value > max) {
                    Error(lineNo, static_cast<int>(at + 1), ch,
                          std::string(what) + " " + std::to_string(value) + " out of range [" +
                              std::to_string(min) + ", " + std::to_string(max) + "]");
                    return false;
                }
                cmd.value = static_cast<int>(value);
                return true;
            };
            bool ok = true;
            if (c >= 'a' && c <= 'g') {
                cmd.op = Op::Note;
                cmd.value = kSemitone[c - 'a'];
                // Accidentals add up and may leave the octave: "c-" is -1 and "b+" is 12, which
                // Run turns into the neighbouring octave's note. They must be consumed before the
                // length, which starts with a digit or a dot.
                while (p < s.size() && (s[p] == '+' || s[p] == '#' || s[p] == '-'))
                    cmd.value += s[p++] == '-' ? -1 : 1;
                ok = ReadLength(s, p, cmd, lineNo, ch);
            } else if (c == 'r') {
                cmd.op = Op::Rest;
                ok = ReadLength(s, p, cmd, lineNo, ch);
            } else if (c == '^') {
                cmd.op = Op::Extend;
                ok = ReadLength(s, p, cmd, lineNo, ch);
            } else if (c == '&') {
                cmd.op = Op::Tie;
            } else if (c == 'o') {
                cmd.op = Op::Octave;
                ok = number("an octave", 0, 8, false);
            } else if (c == '>') {
                cmd.op = Op::OctaveUp;
            } else if (c == '<') {
                cmd.op = Op::OctaveDown;
            } else if (c == 'l') {
                cmd.op = Op::Length;
                const size_t at = p;
                // For a note a missing length means the default, but 'l' sets the default, so it
                // needs a number. Without this check the default would become 0 ticks. A number
                // also means the dots are already worked into cmd.ticks.
                if (p >= s.size() || !IsDigit(s[p])) {
                    Error(lineNo, static_cast<int>(at + 1), ch, "bad number: expected a length after 'l'");
                    return false;
                }
                ok = ReadLength(s, p, cmd, lineNo, ch);
            } else if (c == 'v') {
                cmd.op = Op::Volume;
                ok = number("a volume", 0, 15, false);
            } else if (c == '@') {
                cmd.op = Op::Instrument;
                ok = number("an instrument number", 0, 99, false);
            } else if (c == 'q') {
                cmd.op = Op::Gate;
                ok = number("a gate", 1, 8, false);
            } else if (c == 't') {
                cmd.op = Op::Tempo;
                ok = number("a tempo", 20, 400, false);
            } else if (c == 'p') {
                cmd.op = Op::Pan;
                ok = number("a pan", -100, 100, true);
            } else if (c == 'k') {
                cmd.op = Op::Transpose;
                ok = number("a transpose", -48, 48, true);
            } else if (c == 'L') {
                cmd.op = Op::Loop;
            } else if (c == '[') {
                cmd.op = Op::Open;
            } else if (c == ']') {
                cmd.op = Op::Close;
                // A bare ']' plays the body twice. A written count must be at least 2.
                cmd.value = 2;
                if (p < s.size() && IsDigit(s[p])) ok = number("a repeat count", 2, 99, false);
            } else if (c == ':') {
                cmd.op = Op::Break;
            } else if (IsDigit(c) || c == '.') {
                // Reached when a digit or dot stands alone, as in "c 4": the blank has already
                // ended the note, so the length would apply to nothing.
                Error(lineNo, cmd.col, ch,
                      std::string("stray ") + Quote(c) + ": a length must follow its note with no space");
                return false;
            } else {
                Error(lineNo, cmd.col, ch, "unknown command " + Quote(c));
                return false;
            }
            if (!ok) return false;
            out.push_back(std::move(cmd));
        }
        return true;
    }

    // Nests repeat bodies; reports unmatched brackets, stray breaks and loop points in repeats.
    std::vector<Cmd> BuildTree(std::vector<Cmd>& flat, char channel) {
        // stack[0] is the channel's top level, and each open '[' adds one list for its body. stack
        // and hasBreak always have one entry more than opens.
        std::vector<std::vector<Cmd>> stack(1);
        std::vector<Cmd> opens;
        std::vector<bool> hasBreak(1, false);
        for (Cmd& c : flat) {
            if (c.op == Op::Open) {
                // The base list counts too, so a size of 17 means 16 repeats are open and this one
                // would be the 17th. The limit also bounds the recursion in Run.
                if (stack.size() > kMaxRepeatDepth) {
                    Error(c, channel, "repeats nested deeper than " + std::to_string(kMaxRepeatDepth));
                    return {};
                }
                // The '[' is kept as a copy so that its position is still known when it is closed,
                // or when it never is.
                opens.push_back(c);
                stack.emplace_back();
                hasBreak.push_back(false);
            } else if (c.op == Op::Close) {
                if (opens.empty()) {
                    Error(c, channel, "']' without a matching '['");
                    return {};
                }
                // The '[' becomes the repeat node: it takes the count from its ']' and the list
                // gathered since it opened. "[c:d]3" gives one Open with value 3 and the body c,
                // ':', d, added to the list around it.
                Cmd rep = std::move(opens.back());
                opens.pop_back();
                rep.value = c.value;
                rep.body = std::move(stack.back());
                stack.pop_back();
                hasBreak.pop_back();
                stack.back().push_back(std::move(rep));
            } else if (c.op == Op::Break) {
                if (opens.empty()) {
                    Error(c, channel, "':' outside a repeat");
                    return {};
                }
                // The flag belongs to the innermost repeat, so an outer and an inner repeat may
                // each have a ':' of their own.
                if (hasBreak.back()) {
                    Error(c, channel, "a second ':' in one repeat");
                    return {};
                }
                hasBreak.back() = true;
                stack.back().push_back(std::move(c));
            } else if (c.op == Op::Loop && !opens.empty()) {
                // A repeat body runs several times, so a loop point inside it would have no single
                // moment in the song.
                Error(c, channel, "the loop point 'L' cannot stand inside a repeat");
                return {};
            } else {
                stack.back().push_back(std::move(c));
            }
        }
        if (!opens.empty()) {
            // With several left open, the innermost one is reported.
            Error(opens.back(), channel, "'[' is never closed");
            return {};
        }
        return std::move(stack.front());
    }

    // ---- execution: commands -> notes ----

    struct State {
        // Counts the channels that are used, not the letters: with only B and D written, B is 0
        // and D is 1.
        int channel = 0;  // index into song_.channelNames
        char letter = 'A';
        int64_t tick = 0;
        int octave = 4;
        int64_t defaultLength = MmlSong::kTicksPerWhole / 4;
        int volume = 12;
        int instrument = 0;
        int gate = 8;
        double pan = 0;
        int transpose = 0;
        enum { None, Note, Rest } last = None;
        // An index, not a pointer, because the note list may move its storage as it grows. It has
        // meaning only after a first note has been added.
        size_t lastNote = 0;
        const Cmd* tie = nullptr;  // the pending '&'
        const Cmd* loop = nullptr;
        int64_t loopTick = 0;
        bool aborted = false;
    };

    // Resolves a length against the default in force now. With a default of 480 and one dot it
    // gives 720. On an error it returns 0, so a note is dropped and a rest does not move the time.
    int64_t LengthOf(const Cmd& c, State& st) {
        if (c.ticks) return c.ticks;
        int64_t part = st.defaultLength, total = part;
        for (int d = 0; d < c.dots; ++d) {
            if (part % 2) {
                Error(c, st.letter, "the dotted default length is not a whole number of ticks");
                return 0;
            }
            part /= 2;
            total += part;
        }
        return total;
    }

    // Called after the position has moved on. The flag it sets stops Run at each nesting level, so
    // a long repeat is not played out after the limit is passed.
    bool TooLong(const Cmd& c, State& st) {
        if (st.tick <= kMaxTicks && notes_ <= kMaxNotes) return false;
        Error(c, st.letter, "the song is too long (more than 4000 bars or 200000 notes)");
        st.aborted = true;
        return true;
    }

    // Walks one list of commands and turns them into notes at absolute ticks, calling itself for
    // repeat bodies. The state passes through by reference, so time, octave, volume and the
    // pending '&' carry on across repeat borders.
    void Run(const Cmd* begin, const Cmd* end, State& st, std::vector<MmlNote>& out) {
        for (const Cmd* it = begin; it != end; ++it) {
            const Cmd& c = *it;
            if (st.aborted) return;
            switch (c.op) {
                case Op::Note: {
                    const int64_t len = LengthOf(c, st);
                    if (len <= 0) break;
                    // Octave 4 starts at MIDI 60, middle C: 12 * (4 + 1) + 0. The a of that octave
                    // is 69, the 440 Hz that MidiToHz starts from.
                    const int midi = 12 * (st.octave + 1) + c.value + st.transpose;
                    if (midi < 0 || midi > 127) {
                        Error(c, st.letter, "note out of range (MIDI " + std::to_string(midi) + ")");
                        break;
                    }
                    // The lookup by at() relies on the instrument number being in the table: it
                    // starts as built-in 0 and changes only after the check in Op::Instrument.
                    // Definitions were read before execution, so an #inst line further down the
                    // text applies here too.
                    const MmlInstrument& inst = song_.instruments.at(st.instrument);
                    // The drum depends on the note within the octave, so the check is the same for
                    // each octave.
                    if (inst.kit && !MmlKitHasDrum(((midi % 12) + 12) % 12)) {
                        Error(c, st.letter, "the drum kit has no sound on this note");
                        break;
                    }
                    // A tied note makes the earlier note longer instead of adding one, and keeps
                    // that note's volume, gate, pan and instrument. "c4&d4" is one note of 960
                    // ticks with a slur to MIDI 62 at offset 480 from its start; "c4&c4" just gets
                    // longer.
                    if (st.tie) {
                        MmlNote& prev = out[st.lastNote];
                        // The pitch to compare with is the one sounding at the end of the note, so
                        // after a slur it is the last slur target, not the first pitch.
                        const int prevMidi = prev.slurs.empty() ? prev.midi : prev.slurs.back().midi;
                        if (midi != prevMidi) prev.slurs.push_back({st.tick - prev.tick, midi});
                        prev.length += len;
                        st.tie = nullptr;
                    } else {
                        MmlNote n;
                        n.channel = st.channel;
                        n.tick = st.tick;
                        n.length = len;
                        n.gate = st.gate;  // the gate value; turned into ticks once the length is final
                        n.midi = midi;
                        // v15 is full volume, 1.0, and the starting v12 is 0.8.
                        n.volume = st.volume / 15.0;
                        n.instrument = st.instrument;
                        n.pan = st.pan;
                        n.line = c.line;
                        out.push_back(std::move(n));
                        st.lastNote = out.size() - 1;
                        ++notes_;
                    }
                    st.tick += len;
                    st.last = State::Note;
                    TooLong(c, st);
                    break;
                }
                case Op::Rest: {
                    // The error points at the '&', and the tie is dropped so that the next note
                    // does not join across the rest.
                    if (st.tie) {
                        Error(*st.tie, st.letter, "'&' must be followed by a note, not a rest");
                        st.tie = nullptr;
                    }
                    st.tick += LengthOf(c, st);
                    st.last = State::Rest;
                    TooLong(c, st);
                    break;
                }
                case Op::Extend: {
                    // A '^' between '&' and its note is refused, because the tie is still waiting
                    // for a pitch.
                    if (st.last == State::None || st.tie) {
                        Error(c, st.letter, "'^' must follow a note or a rest");
                        break;
                    }
                    const int64_t len = LengthOf(c, st);
                    // After a rest there is no note to lengthen, so only the time moves: "c4^8" is
                    // one note of 720 ticks, "r4^8" is 720 ticks of silence.
                    if (st.last == State::Note) out[st.lastNote].length += len;
                    st.tick += len;
                    TooLong(c, st);
                    break;
                }
                case Op::Tie:
                    if (st.last != State::Note || st.tie) Error(c, st.letter, "'&' must follow a note");
                    else st.tie = &c;
                    break;
                case Op::Octave: st.octave = c.value; break;
                case Op::OctaveUp:
                case Op::OctaveDown: {
                    // A step outside the range is reported and leaves the octave as it was.
                    const int o = st.octave + (c.op == Op::OctaveUp ? 1 : -1);
                    if (o < 0 || o > 8)
                        Error(c, st.letter, "octave " + std::to_string(o) + " out of range [0, 8]");
                    else st.octave = o;
                    break;
                }
                case Op::Length: st.defaultLength = c.ticks; break;
                case Op::Volume: st.volume = c.value; break;
                case Op::Instrument:
                    if (!song_.instruments.count(c.value)) {
                        Error(c, st.letter,
                              "unknown instrument @" + std::to_string(c.value) +
                                  " (built in: @0..@11, or define it with #inst)");
                    } else {
                        st.instrument = c.value;
                    }
                    break;
                case Op::Gate: st.gate = c.value; break;
                // Tempo belongs to the whole song, not to the channel. It is recorded at this
                // channel's current tick, once per pass when it stands in a repeat, and Execute
                // puts the list in order.
                case Op::Tempo: song_.tempos.push_back({st.tick, static_cast<double>(c.value)}); break;
                case Op::Pan: st.pan = c.value / 100.0; break;
                case Op::Transpose: st.transpose = c.value; break;
                case Op::Loop:
                    if (st.loop) {
                        Error(c, st.letter, "a second loop point 'L' in this channel");
                    } else {
                        st.loop = &c;
                        st.loopTick = st.tick;
                    }
                    break;
                case Op::Open:
                    // "[c:d]3" plays c d, c d, c. State changes add up over the passes, so a '>'
                    // in the body raises the octave each time.
                    for (int pass = 0; pass < c.value && !st.aborted; ++pass) {
                        const Cmd* first = c.body.data();
                        const Cmd* stop = first + c.body.size();
                        // The last pass ends at the ':' when there is one.
                        if (pass == c.value - 1)
                            stop = std::find_if(first, stop, [](const Cmd& b) { return b.op == Op::Break; });
                        Run(first, stop, st, out);
                    }
                    break;
                case Op::Break:
                case Op::Close: break;  // a break outside its last pass does nothing
            }
        }
    }

    // Runs the channels in letter order, gathers their notes, settles the tempo map and the loop
    // point, and then checks the song as a whole. The tempo map has to be finished before the
    // length in seconds is taken.
    void Execute(const std::array<std::vector<Cmd>, kMaxChannels>& trees) {
        const Cmd* firstLoop = nullptr;
        char firstLoopChannel = 'A';
        int64_t loopTick = 0;
        std::vector<MmlNote> all;
        for (int c = 0; c < kMaxChannels; ++c) {
            if (!used_[c]) continue;
            song_.channelNames.push_back(std::string(1, static_cast<char>('A' + c)));
            State st;
            st.channel = static_cast<int>(song_.channelNames.size()) - 1;
            st.letter = static_cast<char>('A' + c);
            std::vector<MmlNote> notes;
            Run(trees[c].data(), trees[c].data() + trees[c].size(), st, notes);
            if (st.tie) Error(*st.tie, st.letter, "'&' at the end of the channel: nothing to tie to");
            // Done only now because '^' and '&' may have changed the length since the note was
            // added. A 480-tick note with q6 sounds for 480 * 6 / 8 = 360 ticks, and a very short
            // one for at least 1.
            for (MmlNote& n : notes) n.gate = std::max<int64_t>(1, n.length * n.gate / 8);
            // The song ends with its longest channel, trailing rests included.
            song_.endTick = std::max(song_.endTick, st.tick);
            // The first channel with an 'L' sets the moment, and later ones are compared with it
            // in ticks. A channel without an 'L' is not compared.
            if (st.loop) {
                if (!firstLoop) {
                    firstLoop = st.loop;
                    firstLoopChannel = st.letter;
                    loopTick = st.loopTick;
                } else if (st.loopTick != loopTick) {
                    Error(*st.loop, st.letter,
                          "loop point at beat " + Num(st.loopTick / kTicksPerBeat) + " but channel " +
                              firstLoopChannel + " loops at beat " + Num(loopTick / kTicksPerBeat) +
                              ": every channel must loop at the same moment");
                }
            }
            all.insert(all.end(), std::make_move_iterator(notes.begin()),
                       std::make_move_iterator(notes.end()));
        }
        // Channel by channel, each in time order.
        song_.notes = std::move(all);

        // Tempo map: by time, the channel written last wins at equal times.
        std::stable_sort(song_.tempos.begin(), song_.tempos.end(),
                         [](const MmlTempo& a, const MmlTempo& b) { return a.tick < b.tick; });
        // The map starts with 120 beats per minute at tick 0, and a tempo written at tick 0
        // replaces that entry. Replacing on equal ticks leaves strictly rising times, the order
        // SecondsAt depends on.
        std::vector<MmlTempo> tempos{{0, 120}};
        for (const MmlTempo& t : song_.tempos) {
            if (t.tick == tempos.back().tick) tempos.back() = t;
            else tempos.push_back(t);
        }
        song_.tempos = std::move(tempos);

        if (firstLoop) {
            song_.hasLoopPoint = true;
            song_.loopTick = loopTick;
        }
        // The checks below judge the finished song, so they would mislead if faults had left notes
        // out.
        if (!errors_.empty()) return;
        if (song_.notes.empty()) {
            Error(1, 0, "", "the song has no notes");
        } else if (song_.hasLoopPoint && song_.loopTick >= song_.endTick) {
            Error(*firstLoop, firstLoopChannel,
                  "the loop point is at the end of the song: there is nothing to loop");
        } else if (song_.LengthSeconds() > kMaxSongSeconds) {
            Error(1, 0, "", "the song lasts " + Num(song_.LengthSeconds()) + " s, longer than 5 minutes");
        }
    }

    std::string file_;
    ContentErrors errors_;
    // Holds line, column and full text of what was reported. The text includes the channel, so a
    // fault on a line shared by A and B that shows during execution appears once for each.
    std::set<std::tuple<int, int, std::string>> reported_;
    MmlSong song_;
    std::set<int> defined_;
    std::array<std::vector<Cmd>, kMaxChannels> flat_;
    std::array<bool, kMaxChannels> used_{};
    // Counts across the channels, since kMaxNotes is for the song. Tied notes are not counted, as
    // they add no note.
    size_t notes_ = 0;
};

}  // namespace

// Equal temperament: 12 semitones double the frequency. 69 gives 440 Hz, 81 gives 880 Hz, and
// fractions fall in between.
double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

// Adds up the stretches of constant tempo before the tick, which needs the tempos in time order.
// With 120 from tick 0 and 60 from tick 960, tick 1440 is 960 ticks at 120 (1 s) plus 480 ticks at
// 60 (1 s), so 2 s.
double MmlSong::SecondsAt(int64_t tick) const {
    double seconds = 0;
    int64_t at = 0;
    double bpm = 120;
    for (const MmlTempo& t : tempos) {
        // A tempo change exactly at the tick has no effect on the time up to it.
        if (t.tick >= tick) break;
        seconds += static_cast<double>(t.tick - at) * 60.0 / (bpm * kTicksPerBeat);
        at = t.tick;
        bpm = t.bpm;
    }
    return seconds + static_cast<double>(tick - at) * 60.0 / (bpm * kTicksPerBeat);
}

// Rounds from the start of the song each time, so rounding errors do not add up from note to note.
// At 120 beats per minute, tick 480 is 0.5 s, which is frame 22050.
int64_t MmlSong::FrameAt(int64_t tick) const {
    return static_cast<int64_t>(std::llround(SecondsAt(tick) * PcmClip::kSampleRate));
}

// Each call uses a fresh parser, so nothing carries over between texts. The file name is used only
// in the errors.
MmlParseResult ParseMml(std::string_view text, const std::string& file) { return MmlParser(file).Run(text); }

}  // namespace eng

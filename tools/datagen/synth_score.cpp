// The score and effect-recipe texts: instruments, patterns of note lines,
// chord lines and drum steps, songs that play patterns in order, and
// effect sounds made of layered voices.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "synth.h"

namespace {

// What an "inst" line sets up: a voice plus the rules for turning a part's text into events.
// RenderSong tests the mode for drum, note and bass, so pad and arp instruments are read in the
// same way.
struct Instrument {
    SynthVoice voice;
    SynthMode mode = MODE_NOTE;
    // Places notes that come from chords: octave 4 counts up from MIDI note 60. Note-mode parts
    // and drums do not use it.
    int octave = 4;
    float gate = 0.9f;  // part of a note's length it is held
    // The echo runs on the instrument's whole bus, and is left out unless echoMix is above zero.
    float echoTime = 0, echoFeedback = 0, echoMix = 0;
    std::string rhythm;  // the line a pattern's "part: *" stands for
};

// The lines of a pattern are kept as raw text and parsed when a song plays them, so a mistake in a
// note or chord shows up at the song's "end", not at the pattern.
struct Pattern {
    int bars = 1;
    int line = 0;
    std::string chords;
    // Kept as a list, not a map, so the same part may appear on two lines; both then start at beat
    // 0 and sound together.
    std::vector<std::pair<std::string, std::string>> parts;  // instrument, its line
};

// One chord of a pattern's chords line. ParseChord fills in the pitches and ParseChords the times.
struct Chord {
    double start, length;  // beats within the pattern
    int root;              // pitch class 0..11
    int bass;              // pitch class of the bass note
    // Semitones above the root, starting with 0. The order matters, because DegreeOffset takes the
    // third, fifth and seventh by position.
    std::vector<int> intervals;
};

// One note ready to render, timed from the start of the song. The length is the written one; the
// instrument's gate is applied later, when the bus is rendered.
struct Event {
    double start, length;  // seconds
    double midi;
    float velocity;
};

// Carries the reason for a parse or render failure up to RenderScoreText, which puts the line
// number in front. Helpers can therefore throw without knowing where in the text they are.
struct ParseError {
    std::string what;
};

[[noreturn]] void Throw(const std::string& what) { throw ParseError{what}; }

// Cuts a line at white space, except inside double quotes, so rhythm="1 8 5 8" stays one token.
// The quotes themselves are dropped. No token is ever empty, which lets callers look at its first
// or last character without a check.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && std::isspace(static_cast<unsigned char>(ch))) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// The whole string must be a number: "8x" throws because strtod stops at the x. The empty string
// needs its own test, since there strtod stops at the terminator and would look like a success.
double Number(const std::string& s) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end) Throw("'" + s + "' is not a number");
    return v;
}

// "a:b" as two numbers (b = 0 when absent).
std::pair<double, double> Pair(const std::string& s) {
    size_t colon = s.find(':');
    if (colon == std::string::npos) return {Number(s), 0.0};
    return {Number(s.substr(0, colon)), Number(s.substr(colon + 1))};
}

// Comma-separated numbers: "0,4,7" gives three values and an empty string gives none. An empty
// item between two commas throws in Number.
std::vector<float> List(const std::string& s) {
    std::vector<float> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ',')) out.push_back(static_cast<float>(Number(item)));
    return out;
}

// key=value settings of a voice; returns false for a key it does not know.
bool SetVoice(SynthVoice* v, const std::string& key, const std::string& value) {
    if (key == "wave") {
        static const std::map<std::string, SynthWave> kWaves = {
            {"sine", WAVE_SINE}, {"square", WAVE_SQUARE}, {"pulse", WAVE_PULSE},
            {"saw", WAVE_SAW},   {"tri", WAVE_TRIANGLE},  {"noise", WAVE_NOISE}};
        auto it = kWaves.find(value);
        if (it == kWaves.end()) Throw("unknown wave '" + value + "'");
        v->wave = it->second;
    } else if (key == "drum") {
        static const std::map<std::string, SynthDrum> kDrums = {{"kick", DRUM_KICK}, {"snare", DRUM_SNARE},
                                                                {"hat", DRUM_HAT},   {"ohat", DRUM_OPEN_HAT},
                                                                {"tom", DRUM_TOM},   {"clap", DRUM_CLAP}};
        auto it = kDrums.find(value);
        if (it == kDrums.end()) Throw("unknown drum '" + value + "'");
        v->drum = it->second;
    } else if (key == "duty")
        v->duty = static_cast<float>(Number(value));
    else if (key == "a")
        v->attack = static_cast<float>(Number(value));
    else if (key == "d")
        v->decay = static_cast<float>(Number(value));
    else if (key == "s")
        v->sustain = static_cast<float>(Number(value));
    else if (key == "r")
        v->release = static_cast<float>(Number(value));
    else if (key == "vol")
        v->volume = static_cast<float>(Number(value));
    else if (key == "cut") {
        // "cut=800:200" sweeps from 800 to 200 Hz. "cut=800" sets the end to 0, which means a
        // fixed filter and also clears a sweep set earlier on the line.
        auto p = Pair(value);
        v->cutoff = static_cast<float>(p.first);
        v->cutoffEnd = static_cast<float>(p.second);
    } else if (key == "cutenv")
        v->cutoffEnv = static_cast<float>(Number(value));
    else if (key == "res")
        v->resonance = static_cast<float>(Number(value));
    else if (key == "hp")
        v->highpass = static_cast<float>(Number(value));
    else if (key == "vib") {
        auto p = Pair(value);
        v->vibratoRate = static_cast<float>(p.first);
        v->vibratoDepth = static_cast<float>(p.second);
    } else if (key == "vibdelay")
        v->vibratoDelay = static_cast<float>(Number(value));
    else if (key == "trem") {
        auto p = Pair(value);
        v->tremoloRate = static_cast<float>(p.first);
        v->tremoloDepth = static_cast<float>(p.second);
    } else if (key == "detune")
        v->detune = static_cast<float>(Number(value));
    else if (key == "arp")
        v->arp = List(value);
    else if (key == "arprate")
        v->arpRate = static_cast<float>(Number(value));
    else if (key == "pitch")
        v->drumPitch = static_cast<float>(Number(value));
    else
        return false;
    // Reached for every key handled above. Callers try their own keys first and hand the rest
    // here, so false lets them report an unknown setting in their own words, while a bad value of
    // a known key throws at once.
    return true;
}

// Splits at the first '=', so a value may contain further ones. Either side may come back empty.
std::pair<std::string, std::string> KeyValue(const std::string& token) {
    size_t eq = token.find('=');
    if (eq == std::string::npos) Throw("expected key=value, found '" + token + "'");
    return {token.substr(0, eq), token.substr(eq + 1)};
}

// Note and chord lines: "( ... )N" repeats, "|" bar lines are ignored.
std::vector<std::string> Expand(const std::vector<std::string>& tokens, size_t* pos, bool nested) {
    // pos is shared by all levels of the recursion: a nested call reads on from where its caller
    // stopped and leaves pos just after its closing token. "( c4 8 ( d4 8 )2 )2" yields c4 d4 d4
    // c4 d4 d4, each followed by its 8. Brackets must stand apart from the notes, because tokens
    // were cut at spaces.
    std::vector<std::string> out;
    while (*pos < tokens.size()) {
        const std::string& t = tokens[(*pos)++];
        if (t == "|") continue;
        if (t == "(") {
            std::vector<std::string> inner = Expand(tokens, pos, true);
            // The nested call returned on a ")" token, the last one it consumed, so the repeat
            // count is read from there. A bare ")" plays the group once, and ")0" drops it.
            const std::string& close = tokens[*pos - 1];
            int times = close.size() > 1 ? static_cast<int>(Number(close.substr(1))) : 1;
            for (int k = 0; k < times; k++) out.insert(out.end(), inner.begin(), inner.end());
            continue;
        }
        if (t[0] == ')') {
            // At the outer level no group is open, so a closing bracket is an error; in a nested
            // call it ends the group.
            if (!nested) Throw("')' without '('");
            return out;
        }
        out.push_back(t);
    }
    // The tokens ran out inside a group. This check also guarantees that a nested call which does
    // return has stopped on a closing token.
    if (nested) Throw("'(' without ')'");
    return out;
}

std::vector<std::string> ExpandLine(const std::string& line) {
    size_t pos = 0;
    return Expand(Split(line), &pos, false);
}

// A duration in beats (quarter notes): "4" a quarter, "8." a dotted eighth,
// "2+8" a half tied to an eighth, "12" an eighth triplet.
double Beats(const std::string& token) {
    double total = 0.0;
    std::stringstream ss(token);
    std::string part;
    while (std::getline(ss, part, '+')) {
        // The dot belongs to its own part of a tied duration: "4.+8" is 1.5 + 0.5 = 2 beats.
        bool dotted = !part.empty() && part.back() == '.';
        if (dotted) part.pop_back();
        double n = Number(part);
        // Zero would divide by zero and a negative value would run time backwards. The note loop
        // in RenderSong relies on positive lengths to reach the end of the pattern.
        if (n <= 0) Throw("bad duration '" + token + "'");
        total += (4.0 / n) * (dotted ? 1.5 : 1.0);
    }
    return total;
}

// Reads a note letter and its sharps or flats as semitones above C, and leaves k at the first
// character after them, where the chord quality begins. An empty string fails the letter test and
// throws.
int PitchClass(const std::string& s, size_t* k) {
    // Indexed from A to G, hence the start at 9 and the drop to 0 at C.
    static const int kBase[7] = {9, 11, 0, 2, 4, 5, 7};
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') Throw("bad chord '" + s + "'");
    int pc = kBase[letter - 'A'];
    *k = 1;
    while (*k < s.size() && (s[*k] == '#' || s[*k] == 'b')) pc += s[(*k)++] == '#' ? 1 : -1;
    // Adding 12 before the remainder keeps a flat below C in range: "Cb" is 0 - 1 = -1, which
    // becomes 11. "B#" is 12 and becomes 0.
    return (pc + 12) % 12;
}

// "F#m7/C#" is read as bass C#, root 6 and quality "m7", giving intervals 0, 3, 7, 10 and bass 1.
// The slash part is cut off first so that the quality can be looked up whole. Start and length
// stay 0 here.
Chord ParseChord(const std::string& symbol) {
    Chord c{};
    std::string s = symbol;
    std::string slash;
    size_t sl = s.find('/');
    if (sl != std::string::npos) {
        slash = s.substr(sl + 1);
        s = s.substr(0, sl);
    }
    size_t k = 0;
    c.root = PitchClass(s, &k);
    std::string q = s.substr(k);
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},    {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}},  {"dim", {0, 3, 6}},        {"sus2", {0, 2, 7}},     {"sus4", {0, 5, 7}},
        {"aug", {0, 4, 8}},       {"6", {0, 4, 7, 9}},       {"m6", {0, 3, 7, 9}},    {"add9", {0, 4, 7, 14}},
        {"9", {0, 4, 7, 10, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"m7b5", {0, 3, 6, 10}}, {"5", {0, 7}}};
    auto it = kQualities.find(q);
    if (it == kQualities.end()) Throw("unknown chord '" + symbol + "'");
    c.intervals = it->second;
    // Without a slash the bass note is the root.
    c.bass = c.root;
    if (!slash.empty()) {
        size_t k2 = 0;
        c.bass = PitchClass(slash, &k2);
    }
    return c;
}

// Lays the chords end to end from beat 0: "Am 1 F 2" puts Am on beats 0 to 4 and F on 4 to 6. An
// empty line gives an empty list, which matters only if a part asks for a chord.
std::vector<Chord> ParseChords(const std::string& line) {
    std::vector<Chord> out;
    std::vector<std::string> t = ExpandLine(line);
    // Checked after repeats are expanded; the loop below reads t[i + 1] and depends on it.
    if (t.size() % 2) Throw("chords come in pairs: symbol and duration");
    double at = 0.0;
    for (size_t i = 0; i < t.size(); i += 2) {
        Chord c = ParseChord(t[i]);
        c.start = at;
        c.length = Beats(t[i + 1]);
        at += c.length;
        out.push_back(c);
    }
    return out;
}

// Finds the chord sounding at a beat of the pattern. Both ends are moved by 1e-9, so a beat that
// rounding left just short of a change still gets the new chord. Past the last chord that chord
// holds on; with no chords the result is null. The pointer refers into the caller's vector.
const Chord* ChordAt(const std::vector<Chord>& chords, double beat) {
    for (const Chord& c : chords)
        if (beat >= c.start - 1e-9 && beat < c.start + c.length - 1e-9) return &c;
    return chords.empty() ? nullptr : &chords.back();
}

// The pitch of a chord degree ("1", "3", "5", "7", "8", "2", "4", "6", with
// "'" an octave up and "," an octave down) above the chord's root.
int DegreeOffset(const Chord& c, char degree) {
    // Degrees follow the chord's own shape: "3" is 3 semitones in a minor chord and 5 in a sus4.
    // The fallback serves chords with too few tones, such as "5", where degree 5 still gives 7.
    auto tone = [&](size_t i, int fallback) { return i < c.intervals.size() ? c.intervals[i] : fallback; };
    switch (degree) {
    case '1':
        return 0;
    case '3':
        return tone(1, 4);
    case '5':
        return tone(2, 7);
    case '7':
        // A triad has no fourth tone, so degree 7 plays the octave. On a "6" chord it gives the
        // sixth, 9.
        return c.intervals.size() > 3 ? c.intervals[3] : 12;
    case '8':
        return 12;
    case '2':
    case '9':
        // The second, fourth and sixth are fixed distances from the root and do not change with
        // the chord.
        return 2;
    case '4':
        return 5;
    case '6':
        return 9;
    default:
        Throw(std::string("unknown chord degree '") + degree + "'");
    }
}

// The settings and play list of a "song" block. Nothing is rendered until the block ends.
struct Song {
    std::string name;
    double tempo = 120.0;
    int beats = 4;
    int transpose = 0;
    bool loop = true, music = true;
    // The tail, in seconds, is used only when the song does not loop. Swing is a share of half a
    // beat.
    double tail = 2.0, swing = 0.0;
    // From part name to the instrument that plays it instead, so one pattern can be heard with
    // other sounds.
    std::map<std::string, std::string> swaps;
    std::vector<std::string> play;
};

// What has been defined so far in the text. A song can use only instruments and patterns that
// stand above its "end", and a second definition of a name replaces the first.
struct ScoreFile {
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Pattern> patterns;
};

// Delays notes that fall on the half beat and leaves all others alone: with swing 0.2 a note at
// 1.5 moves to 1.6, while 1.25 and 1.75 stay. Note lengths are not changed.
double Swung(double beat, double swing) {
    double frac = beat - std::floor(beat);
    return std::fabs(frac - 0.5) < 1e-6 ? beat + swing * 0.5 : beat;
}

// Works in two passes. The first turns the play list into timed events grouped by instrument; the
// second renders each group to a bus, adds its echo and mixes the buses into the master.
SynthSound RenderSong(const ScoreFile& file, const Song& song) {
    const double secPerBeat = 60.0 / song.tempo;
    std::map<std::string, std::vector<Event>> events;  // by instrument
    double at = 0.0;                                   // beats
    for (const std::string& itemText : song.play) {
        // NAME[:+t][*n][-part...]
        std::string item = itemText;
        // The item is taken apart from its right end: "A:-2*2-bass" loses the mute "bass", then
        // the count 2, then the transposition -2, leaving "A". A '-' right after ':' is a sign, so
        // the search for mutes stops there.
        std::vector<std::string> mutes;
        size_t dash;
        while ((dash = item.rfind('-')) != std::string::npos && dash > 0 && item[dash - 1] != ':') {
            mutes.push_back(item.substr(dash + 1));
            item = item.substr(0, dash);
        }
        int times = 1;
        size_t star = item.find('*');
        if (star != std::string::npos) {
            times = static_cast<int>(Number(item.substr(star + 1)));
            item = item.substr(0, star);
        }
        // The item's own shift is added to that of the song.
        int transpose = song.transpose;
        size_t colon = item.find(':');
        if (colon != std::string::npos) {
            transpose += static_cast<int>(Number(item.substr(colon + 1)));
            item = item.substr(0, colon);
        }
        auto pit = file.patterns.find(item);
        if (pit == file.patterns.end()) Throw("song " + song.name + ": no pattern '" + item + "'");
        const Pattern& p = pit->second;
        const double length = p.bars * song.beats;
        std::vector<Chord> chords = ParseChords(p.chords);
        // at runs on across repeats and items, so patterns follow each other without gaps whatever
        // their parts contain.
        for (int rep = 0; rep < times; rep++, at += length) {
            for (const auto& [partName, line] : p.parts) {
                // Mutes are matched against the part name in the pattern, before swaps are
                // applied.
                if (std::find(mutes.begin(), mutes.end(), partName) != mutes.end()) continue;
                std::string instName = partName;
                auto sw = song.swaps.find(partName);
                if (sw != song.swaps.end()) instName = sw->second;
                auto iit = file.instruments.find(instName);
                if (iit == file.instruments.end())
                    Throw("pattern " + item + ": no instrument '" + instName + "'");
                const Instrument& inst = iit->second;
                // Keyed by the instrument after the swap, so parts that end up on the same
                // instrument share one bus and one echo.
                std::vector<Event>& out = events[instName];
                // Takes beats within the pattern, applies swing and transposition, and stores
                // seconds from the start of the song.
                auto add = [&](double beat, double len, double midi, float vel) {
                    double b = Swung(beat, song.swing);
                    out.push_back({(at + b) * secPerBeat, len * secPerBeat, midi + transpose, vel});
                };
                if (inst.mode == MODE_DRUM) {
                    std::string steps;
                    // Spaces between groups of steps are only for reading, so the tokens are
                    // joined into one string.
                    for (const std::string& t : ExpandLine(line)) steps += t;
                    if (steps.empty()) continue;
                    // Each step is a sixteenth: a bar of four beats has 16. A shorter line
                    // repeats, so "x..." gives a hit on every beat, and a longer one is cut at the
                    // pattern's end. Characters other than x, X and o are rests.
                    int total = static_cast<int>(std::lround(length * 4));
                    for (int s = 0; s < total; s++) {
                        char ch = steps[s % steps.size()];
                        if (ch == 'x' || ch == 'X' || ch == 'o')
                            add(s * 0.25, 0.25, 0, ch == 'X' ? 1.0f : ch == 'o' ? 0.55f : 0.8f);
                    }
                    continue;
                }
                std::vector<std::string> t = ExpandLine(line);
                // The rhythm comes from the instrument actually playing, so a swap can change the
                // figure as well as the sound.
                if (t.size() == 1 && t[0] == "*") t = ExpandLine(inst.rhythm);
                if (t.size() % 2) Throw("pattern " + item + ", part " + partName + ": notes come in pairs");
                if (t.empty()) continue;
                // Lines that follow chords repeat until the pattern is full. A line of written
                // notes must fill it exactly, so a miscounted bar is reported. One check on the
                // first repeat is enough, as the line stays the same.
                bool cyclic = inst.mode != MODE_NOTE;
                if (!cyclic && rep == 0) {
                    double sum = 0.0;
                    for (size_t i = 1; i < t.size(); i += 2) sum += Beats(t[i]);
                    // The margin absorbs rounding from durations such as triplets, whose thirds of
                    // a beat have no exact binary value.
                    if (std::fabs(sum - length) > 1e-6) {
                        char buf[160];
                        std::snprintf(buf, sizeof buf,
                                      "pattern %s, part %s: %.3f beats of notes in %.3f beats", item.c_str(),
                                      partName.c_str(), sum, length);
                        Throw(buf);
                    }
                }
                double beat = 0.0;
                // i steps over pairs of note and duration. The small margin keeps a sum that ends
                // just below the pattern's length from starting one more note.
                for (size_t i = 0; beat < length - 1e-9; i += 2) {
                    if (i >= t.size()) {
                        if (!cyclic) break;
                        i = 0;
                    }
                    double len = Beats(t[i + 1]);
                    const std::string& what = t[i];
                    float vel = 1.0f;
                    std::string w = what;
                    // ">" plays at 1.0, "<" at 0.6 and an unmarked note at 0.85. The mark is
                    // removed before the note is read.
                    if (!w.empty() && w[0] == '>') {
                        vel = 1.0f;
                        w = w.substr(1);
                    } else if (!w.empty() && w[0] == '<') {
                        vel = 0.6f;
                        w = w.substr(1);
                    } else
                        vel = 0.85f;
                    // A repeated line may not fit evenly: a half note starting on beat 3 of a
                    // four-beat pattern sounds for one beat.
                    double use = std::min(len, length - beat);
                    if (w != "r") {
                        if (inst.mode == MODE_NOTE) {
                            int n = NoteNumber(w);
                            if (n < 0) Throw("pattern " + item + ": '" + w + "' is not a note");
                            add(beat, use, n, vel);
                        } else {
                            const Chord* c = ChordAt(chords, beat);
                            if (!c) Throw("pattern " + item + ": part " + partName + " needs a chords line");
                            // The MIDI number of the C that opens the instrument's octave; octave
                            // 4 gives 60.
                            int base = 12 * (inst.octave + 1);
                            if (w == "c") {
                                // The whole chord, each tone in the octave around the instrument's centre.
                                int centre = base + 5;
                                for (int iv : c->intervals) {
                                    int pc = (c->root + iv) % 12;
                                    int m = base + pc;
                                    while (m < centre - 6) m += 12;
                                    while (m >= centre + 6) m -= 12;
                                    // Each tone is a separate event, a little softer because
                                    // several sound at once.
                                    add(beat, use, m, vel * 0.8f);
                                }
                            } else {
                                int shift = 0;
                                for (size_t k = 1; k < w.size(); k++)
                                    shift += w[k] == '\'' ? 12 : w[k] == ',' ? -12 : 0;
                                // Only degree 1 of a bass part follows a slash chord. For "C/E" at
                                // octave 2, "1" is 36 + 4 = 40, while "5" still counts from C: 36
                                // + 0 + 7 = 43.
                                int rootPc = (inst.mode == MODE_BASS && w[0] == '1') ? c->bass : c->root;
                                add(beat, use, base + rootPc + DegreeOffset(*c, w[0]) + shift, vel);
                            }
                        }
                    }
                    // Advances by the full length, for rests as well, so a clipped last note also
                    // ends the loop.
                    beat += len;
                }
            }
        }
    }
    const double songSeconds = at * secPerBeat;
    // The length comes from the play list, not from the notes, so a loop keeps exact time even if
    // its last notes ring on.
    const size_t L = static_cast<size_t>(std::lround(songSeconds * SYNTH_RATE));
    std::vector<float> master(L, 0.0f);
    // The seed is built from the name and then counts up per note. The instruments are visited in
    // the map's sorted order, so the same text hands out the same seeds on every run.
    uint32_t seed = 7;
    for (char ch : song.name) seed = seed * 31 + static_cast<uint8_t>(ch);
    for (auto& [instName, list] : events) {
        const Instrument& inst = file.instruments.at(instName);
        std::vector<float> bus(L, 0.0f);
        for (const Event& e : list) {
            // A drum hit gets a gate of one second whatever its step length, so neither the tempo
            // nor the instrument's gate setting shortens it.
            double gate = inst.mode == MODE_DRUM ? 1.0 : e.length * inst.gate;
            RenderVoice(inst.voice, NoteFrequency(e.midi), e.start * SYNTH_RATE, gate * SYNTH_RATE,
                        e.velocity, seed++, &bus);
        }
        if (inst.echoMix > 0) ApplyEcho(&bus, inst.echoTime, inst.echoFeedback, inst.echoMix);
        // RenderVoice lets a bus grow past L when notes ring on, so the master takes the length of
        // the longest.
        if (master.size() < bus.size()) master.resize(bus.size(), 0.0f);
        for (size_t i = 0; i < bus.size(); i++) master[i] += bus[i];
    }
    SynthSound out;
    out.name = song.name;
    out.loop = song.loop;
    out.music = song.music;
    if (song.loop) {
        // The tails that ring past the end belong at the start of the next pass.
        for (size_t i = L; i < master.size(); i++) master[i % L] += master[i];
        master.resize(L);
    } else {
        // Leaves tail seconds for the last notes to ring out; whatever rings longer is cut, and
        // silence fills the rest.
        master.resize(L + static_cast<size_t>(song.tail * SYNTH_RATE), 0.0f);
    }
    out.samples = std::move(master);
    return out;
}

// Renders the layers on top of each other into one buffer, then fits it to the wanted length or
// closes it into a loop. Length and crossfade are in seconds.
SynthSound RenderEffect(const std::string& name, const std::map<std::string, std::string>& params,
                        const std::vector<std::vector<std::string>>& layers) {
    SynthSound out;
    out.name = name;
    out.music = false;
    double length = 0.0, crossfade = 0.08;
    for (const auto& [k, v] : params) {
        if (k == "length")
            length = Number(v);
        else if (k == "loop")
            out.loop = Number(v) != 0;
        else if (k == "music")
            out.music = Number(v) != 0;
        else if (k == "crossfade")
            crossfade = Number(v);
        else
            Throw("sound " + name + ": unknown setting '" + k + "'");
    }
    if (out.loop && length <= 0) Throw("sound " + name + ": a loop needs a length");
    // A loop renders its layers past the loop point by the length of the crossfade, since that
    // extra stretch is what gets blended into the start.
    const double span = out.loop ? length + crossfade : length;
    std::vector<float> buf;
    uint32_t seed = 11;
    for (char ch : name) seed = seed * 31 + static_cast<uint8_t>(ch);
    for (const auto& layer : layers) {
        SynthVoice v;
        double f = 440.0, startAt = 0.0, dur = 0.0, every = 0.0, repeatGain = 1.0, step = 0.0;
        int repeats = 1;
        for (const std::string& token : layer) {
            // Timing and pitch keys are handled here and the rest go to SetVoice. Settings apply
            // from left to right, so of "f" and "note" the later one decides the pitch.
            auto [k, val] = KeyValue(token);
            if (k == "f") {
                auto p = Pair(val);
                f = p.first;
                v.sweepEnd = static_cast<float>(p.second);
            } else if (k == "note") {
                int n = NoteNumber(val);
                if (n < 0) Throw("sound " + name + ": '" + val + "' is not a note");
                f = NoteFrequency(n);
            } else if (k == "at")
                startAt = Number(val);
            else if (k == "dur")
                dur = Number(val);
            else if (k == "repeat")
                repeats = static_cast<int>(Number(val));
            else if (k == "every")
                every = Number(val);
            else if (k == "repeatgain")
                repeatGain = Number(val);
            else if (k == "step")
                step = Number(val);
            else if (!SetVoice(&v, k, val))
                Throw("sound " + name + ": unknown layer setting '" + k + "'");
        }
        // Without a duration a layer lasts to the end of the span: with length 1, no loop and
        // at=0.25 that is 0.75 seconds. If no length is set, or the layer starts at or after the
        // span's end, it gets 0.1 seconds.
        if (dur <= 0) dur = span > startAt ? span - startAt : 0.1;
        double gain = 1.0;
        // Each repeat starts "every" seconds after the last, shifted by "step" semitones and
        // scaled by the gain. With f=440, step=12 and repeatgain=0.5, three repeats play 440, 880
        // and 1760 Hz at 1, 0.5 and 0.25.
        for (int r = 0; r < repeats; r++, gain *= repeatGain) {
            double fr = f * std::pow(2.0, step * r / 12.0);
            SynthVoice vr = v;
            // The end of a sweep moves by the same ratio as its start, so each repeat glides over
            // the same interval. Zero means no sweep and is left alone.
            if (vr.sweepEnd > 0)
                vr.sweepEnd = static_cast<float>(vr.sweepEnd * std::pow(2.0, step * r / 12.0));
            RenderVoice(vr, fr, (startAt + r * every) * SYNTH_RATE, dur * SYNTH_RATE,
                        static_cast<float>(gain), seed++, &buf);
        }
    }
    if (out.loop) {
        size_t L = static_cast<size_t>(length * SYNTH_RATE), F = static_cast<size_t>(crossfade * SYNTH_RATE);
        // The blend below reads up to L + F, so shorter layers are padded with silence first.
        buf.resize(std::max(buf.size(), L + F), 0.0f);
        std::vector<float> loop(buf.begin(), buf.begin() + L);
        // The last stretch fades into the first, so the end flows into the start.
        for (size_t i = 0; i < F; i++) {
            // At i = 0 the weight is 0 and the loop opens with buf[L], the sample that follows
            // buf[L - 1], where the loop ends. Over F samples the weight rises and the real
            // beginning takes over. With length 1 and crossfade 0.08, L is 11025 and F is 882.
            float w = static_cast<float>(i) / F;
            loop[i] = buf[i] * w + buf[i + L] * (1.0f - w);
        }
        out.samples = std::move(loop);
    } else {
        // A given length pads or cuts the sound to size; without one it is as long as its layers
        // came out.
        if (length > 0) buf.resize(static_cast<size_t>(length * SYNTH_RATE), 0.0f);
        out.samples = std::move(buf);
    }
    return out;
}

}  // namespace

// Reads the text line by line as a small state machine: instruments are complete on one line,
// while patterns, songs and sounds collect lines until "end". Songs and sounds are rendered at
// that point. On failure the sounds finished earlier stay in *out, so a caller must check the
// result before using them.
int RenderScoreText(const std::string& text, std::vector<SynthSound>* out, std::string* error) {
    ScoreFile file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    enum { TOP, IN_PATTERN, IN_SONG, IN_SOUND } state = TOP;
    std::string blockName;
    Pattern pattern;
    Song song;
    std::map<std::string, std::string> soundParams;
    std::vector<std::vector<std::string>> layers;
    try {
        while (std::getline(in, raw)) {
            lineNo++;
            // A comment starts with a '#' at the start of a line or after a
            // space (the '#' of a sharp follows its letter).
            size_t hash = 0;
            // In "c#5 4 # lead" the first '#' follows a letter and is passed over; the second
            // follows a space and cuts the line. This runs before quotes are looked at, so a '#'
            // after a space inside quotes also starts a comment.
            while ((hash = raw.find('#', hash)) != std::string::npos && hash > 0 &&
                   !std::isspace(static_cast<unsigned char>(raw[hash - 1])))
                hash++;
            std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
            std::vector<std::string> t = Split(line);
            if (t.empty()) continue;
            const std::string& head = t[0];
            if (state == TOP) {
                if (head == "inst" && t.size() >= 2) {
                    Instrument inst;
                    for (size_t i = 2; i < t.size(); i++) {
                        auto [k, v] = KeyValue(t[i]);
                        if (k == "mode") {
                            static const std::map<std::string, SynthMode> kModes = {{"note", MODE_NOTE},
                                                                                    {"pad", MODE_PAD},
                                                                                    {"arp", MODE_ARP},
                                                                                    {"bass", MODE_BASS},
                                                                                    {"drum", MODE_DRUM}};
                            auto it = kModes.find(v);
                            if (it == kModes.end()) Throw("unknown mode '" + v + "'");
                            inst.mode = it->second;
                        } else if (k == "rhythm")
                            inst.rhythm = v;
                        else if (k == "oct")
                            inst.octave = static_cast<int>(Number(v));
                        else if (k == "gate")
                            inst.gate = static_cast<float>(Number(v));
                        else if (k == "echo") {
                            std::vector<float> e = List(v);
                            if (e.size() != 3) Throw("echo=time,feedback,mix");
                            inst.echoTime = e[0];
                            inst.echoFeedback = e[1];
                            inst.echoMix = e[2];
                        } else if (!SetVoice(&inst.voice, k, v))
                            Throw("unknown instrument setting '" + k + "'");
                    }
                    // Done after all settings are read, so a drum voice makes a drum part wherever
                    // "mode" stands on the line and whatever it says.
                    if (inst.voice.drum != DRUM_NONE) inst.mode = MODE_DRUM;
                    file.instruments[t[1]] = inst;
                } else if (head == "pattern" && t.size() == 3) {
                    state = IN_PATTERN;
                    blockName = t[1];
                    // Starts from defaults, so no parts or chords carry over from the pattern
                    // before.
                    pattern = Pattern{};
                    pattern.bars = static_cast<int>(Number(t[2]));
                    pattern.line = lineNo;
                } else if (head == "song" && t.size() >= 2) {
                    state = IN_SONG;
                    song = Song{};
                    song.name = t[1];
                    for (size_t i = 2; i < t.size(); i++) {
                        auto [k, v] = KeyValue(t[i]);
                        if (k == "tempo")
                            song.tempo = Number(v);
                        else if (k == "beats")
                            song.beats = static_cast<int>(Number(v));
                        else if (k == "transpose")
                            song.transpose = static_cast<int>(Number(v));
                        else if (k == "loop")
                            song.loop = Number(v) != 0;
                        else if (k == "music")
                            song.music = Number(v) != 0;
                        else if (k == "tail")
                            song.tail = Number(v);
                        else if (k == "swing")
                            song.swing = Number(v);
                        else if (k == "swap") {
                            std::stringstream ss(v);
                            std::string item;
                            while (std::getline(ss, item, ',')) {
                                size_t c = item.find(':');
                                if (c == std::string::npos) Throw("swap=part:instrument,...");
                                // "swap=lead:flute,bass:organ" makes two entries. The instrument
                                // names are not checked here but when a part is played.
                                song.swaps[item.substr(0, c)] = item.substr(c + 1);
                            }
                        } else
                            Throw("unknown song setting '" + k + "'");
                    }
                } else if (head == "sound" && t.size() >= 2) {
                    state = IN_SOUND;
                    blockName = t[1];
                    soundParams.clear();
                    layers.clear();
                    // insert keeps the first value of a repeated key, unlike song and instrument
                    // settings, where the last one counts.
                    for (size_t i = 2; i < t.size(); i++) soundParams.insert(KeyValue(t[i]));
                } else {
                    Throw("unknown line '" + head + "'");
                }
            } else if (head == "end") {
                // One "end" closes any kind of block. Errors found while rendering carry the
                // number of this line, even if the cause lies in a pattern further up.
                if (state == IN_PATTERN) file.patterns[blockName] = pattern;
                if (state == IN_SONG) out->push_back(RenderSong(file, song));
                if (state == IN_SOUND) out->push_back(RenderEffect(blockName, soundParams, layers));
                state = TOP;
            } else if (state == IN_PATTERN) {
                if (head.back() != ':') Throw("a pattern line starts with 'part:'");
                std::string part = head.substr(0, head.size() - 1);
                std::string rest;
                size_t at = line.find(':');
                // Taken from the line itself, not from the tokens, so spaces and quotes survive
                // for ExpandLine to split later.
                rest = line.substr(at + 1);
                // "chords" is a reserved name: it fills the chords text, and a second such line
                // replaces the first.
                if (part == "chords")
                    pattern.chords = rest;
                else
                    pattern.parts.push_back({part, rest});
            } else if (state == IN_SONG) {
                if (head != "play") Throw("a song holds 'play' lines");
                // Several play lines join into one list, so a long song can be spread over many
                // lines.
                song.play.insert(song.play.end(), t.begin() + 1, t.end());
            } else if (state == IN_SOUND) {
                if (head != "layer") Throw("a sound holds 'layer' lines");
                layers.emplace_back(t.begin() + 1, t.end());
            }
        }
        // The text ran out inside a block, which would otherwise be dropped without a word. The
        // error then names the last line read.
        if (state != TOP) Throw("a block without 'end'");
    } catch (const ParseError& e) {
        // error may be null if the caller does not want the reason.
        if (error) *error = "line " + std::to_string(lineNo) + ": " + e.what;
        return 0;
    }
    return 1;
}

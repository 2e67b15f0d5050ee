// The small synthesiser behind every sound of the game: oscillators,
// envelopes, filters, drum voices, and the score and effect-recipe texts
// under data/music and data/sfx.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

const int SYNTH_RATE = 11025;

enum SynthWave { WAVE_SINE, WAVE_SQUARE, WAVE_PULSE, WAVE_SAW, WAVE_TRIANGLE, WAVE_NOISE };
enum SynthDrum { DRUM_NONE, DRUM_KICK, DRUM_SNARE, DRUM_HAT, DRUM_OPEN_HAT, DRUM_TOM, DRUM_CLAP };
enum SynthMode { MODE_NOTE, MODE_PAD, MODE_ARP, MODE_BASS, MODE_DRUM };

// A voice: what one note of an instrument (or one layer of an effect) sounds like.
struct SynthVoice {
    SynthWave wave = WAVE_SQUARE;
    float duty = 0.5f;
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;  // seconds; sustain level 0..1
    float volume = 0.5f;
    float cutoff = 0.0f,
          cutoffEnd = 0.0f;  // low-pass in Hz (0 = none); swept over the note when cutoffEnd > 0
    float cutoffEnv = 0.0f;  // Hz added at the envelope's peak
    float resonance = 0.2f;  // 0..0.95
    float highpass = 0.0f;   // Hz, 0 = none
    float vibratoRate = 0.0f, vibratoDepth = 0.0f, vibratoDelay = 0.0f;  // Hz, semitones, seconds
    float tremoloRate = 0.0f, tremoloDepth = 0.0f;                       // Hz, 0..1
    float detune = 0.0f;     // cents of a second oscillator (0 = one oscillator)
    float sweepEnd = 0.0f;   // end frequency of a pitch sweep over the note (0 = none)
    std::vector<float> arp;  // semitone steps cycled at arpRate (chip arpeggio)
    float arpRate = 0.0f;
    SynthDrum drum = DRUM_NONE;
    float drumPitch = 1.0f;
};

// Adds one note, starting at sample `start` and held for `gate` samples
// (then released), into buf (which grows as needed).
void RenderVoice(const SynthVoice& v, double freq, double start, double gate, float velocity, uint32_t seed,
                 std::vector<float>* buf);

// A feedback echo over a whole bus.
void ApplyEcho(std::vector<float>* buf, float seconds, float feedback, float mix);

// A rendered sound of a score or recipe file.
struct SynthSound {
    std::string name;   // the file name without ".wav", as the game opens it
    bool loop = false;  // must loop seamlessly
    bool music = true;  // normalised as music (else as an effect)
    std::vector<float> samples;
};

// Renders every `song` and `sound` block of a score or recipe text, appending
// to *out.  Returns 1, or 0 with the reason (and line) in *error.
int RenderScoreText(const std::string& text, std::vector<SynthSound>* out, std::string* error);

// Frequency of a note name such as "A4", "C#5" or "Bb2" (A4 = 440 Hz);
// -1 when the name is not a note.
int NoteNumber(const std::string& name);
double NoteFrequency(double midi);

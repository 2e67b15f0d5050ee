// Oscillators, envelopes, filters and drum voices.
#include "synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Turns single notes and drum hits into samples that are added onto a caller's growing float
// buffer, so overlapping voices mix by summation. RenderVoice is the entry for both: drums branch
// off to a fixed-length recipe, while pitched voices run oscillator, low-pass, high-pass and
// envelope in that order for each sample. Start and gate positions are in samples, whereas the
// voice's own times are in seconds. Oscillator phase, filter memory and noise state are local to a
// call, and noise comes from the seed passed in, so equal arguments add equal samples. ApplyEcho
// works afterwards on a whole buffer and lengthens it.
const double kTwoPi = 6.283185307179586;

// The fixed-seed noise source of every voice.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {
        // Zero is a fixed point of the xorshift steps in Next, so a zero state would give the same
        // value forever.
        if (!state) state = 1;
    }
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// Band-limiting correction at a waveform's step (polyBLEP).
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// sin(2 pi phase) for phase 0..1, to about 0.1 %.
float FastSine(float phase) {
    float x = phase < 0.5f ? phase : phase - 1.0f;  // -0.5 .. 0.5 turns
    // A quarter turn, x = 0.25, gives 2 - 1 = 1, the exact peak. At x = 0.125 it gives 0.75, which
    // the refinement brings to about 0.708 against the true 0.707.
    float y = 8.0f * x - 16.0f * x * std::fabs(x);  // parabola through the peaks
    return y * (0.775f + 0.225f * std::fabs(y));    // one refinement step
}

// A two-pole state-variable low-pass (trapezoidal form: stable at any cutoff).
struct LowPass {
    // Until Set is called these coefficients make both outputs zero, so Set has to come before the
    // first sample.
    float ic1 = 0, ic2 = 0, a1 = 1, a2 = 0, a3 = 0;
    void Set(float cutoff, float resonance) {
        // The upper limit keeps the tangent below away from its pole at half the sample rate.
        float fc = std::clamp(cutoff, 20.0f, 0.45f * SYNTH_RATE);
        float g = static_cast<float>(std::tan(3.141592653589793 * fc / SYNTH_RATE));
        // k is the damping: 2 without resonance, and 0.1 at the clamp, so the filter rings but
        // does not oscillate by itself.
        float k = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.95f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float Low(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return v2;
    }
    // Same state update as Low, returning the band-pass tap instead. Each call advances the filter
    // by one sample, so use one of the two per sample on a given instance.
    float Band(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return v1;
    }
};

struct HighPass {
    float a = 1, prevIn = 0, out = 0;
    void Set(float cutoff) {
        // The cutoff must be above zero; RenderVoice leaves the filter unset and unused otherwise.
        float rc = 1.0f / (static_cast<float>(kTwoPi) * cutoff);
        a = rc / (rc + 1.0f / SYNTH_RATE);
    }
    float Next(float x) {
        out = a * (out + x - prevIn);
        prevIn = x;
        return out;
    }
};

// The phase must lie in 0..1 and dt is the phase step per sample, which sets the width of the edge
// correction. The triangle has no jump and goes uncorrected. The noise source advances only for
// WAVE_NOISE.
inline __attribute__((always_inline)) float Oscillator(SynthWave wave, float phase, float dt, float duty,
                                                       Noise* noise) {
    switch (wave) {
    case WAVE_SINE:
        return FastSine(phase);
    case WAVE_SAW:
        return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
    case WAVE_TRIANGLE:
        return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case WAVE_NOISE:
        return noise->Next();
    case WAVE_SQUARE:
        duty = 0.5f;
        [[fallthrough]];
    case WAVE_PULSE: {
        float v = phase < duty ? 1.0f : -1.0f;
        // Moves the falling edge to phase 0 so that PolyBlep can treat it like the rising one:
        // with duty 0.25, phase 0.25 becomes 1.0 and wraps to 0. Its correction is subtracted
        // because this step goes down.
        float shifted = phase + 1.0f - duty;
        if (shifted >= 1.0f) shifted -= 1.0f;
        return v + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
    }
    }
    return 0.0f;
}

// Only ever lengthens, so sound already mixed in stays. Resizing may move the storage, which is
// why callers take their output pointer afterwards.
void Grow(std::vector<float>* buf, size_t n) {
    if (buf->size() < n) buf->resize(n, 0.0f);
}

// exp(-t / tau) stepped one sample at a time.
struct Decay {
    // The first Next returns exactly 1, and after tau seconds the value has fallen to about 0.37.
    float value = 1.0f, factor;
    explicit Decay(float tau) : factor(static_cast<float>(std::exp(-1.0 / (tau * SYNTH_RATE)))) {}
    float Next() {
        float v = value;
        value *= factor;
        return v;
    }
};

// The hit's length depends on the drum alone, and a negative start is moved to 0. All the
// envelopes are built up front, but each one only advances in the cases that call it.
void RenderDrum(const SynthVoice& v, double start, float velocity, uint32_t seed, std::vector<float>* buf) {
    Noise noise(seed);
    double length = v.drum == DRUM_OPEN_HAT ? 0.5 : v.drum == DRUM_HAT ? 0.12 : 0.55;
    size_t s0 = static_cast<size_t>(std::max(0.0, start));
    size_t n = static_cast<size_t>(length * SYNTH_RATE);
    Grow(buf, s0 + n);
    float* out = buf->data() + s0;
    float gain = v.volume * velocity;
    float phase = 0.0f;
    LowPass band;
    band.Set(v.drum == DRUM_CLAP ? 1400.0f : 2200.0f * v.drumPitch, 0.3f);
    float prev = 0.0f;
    Decay body(v.drum == DRUM_KICK    ? 0.22f
               : v.drum == DRUM_TOM   ? 0.25f
               : v.drum == DRUM_SNARE ? 0.06f
                                      : 0.1f);
    Decay sweep(v.drum == DRUM_KICK ? 0.035f : 0.08f);
    Decay click(0.003f);
    Decay hiss(v.drum == DRUM_SNARE ? 0.11f : v.drum == DRUM_HAT ? 0.022f : 0.16f);
    for (size_t i = 0; i < n; i++) {
        float x = 0.0f;
        switch (v.drum) {
        case DRUM_KICK: {
            // Starts at 160 Hz and drops towards 45 Hz with a 35 ms time constant, before
            // drumPitch scales it. The click adds a few milliseconds of noise at the front.
            float f = (45.0f + 115.0f * sweep.Next()) * v.drumPitch;
            phase += f / SYNTH_RATE;
            if (phase >= 1.0f) phase -= 1.0f;
            x = FastSine(phase) * body.Next() + 0.25f * noise.Next() * click.Next();
            break;
        }
        case DRUM_TOM: {
            float f = (95.0f + 60.0f * sweep.Next()) * v.drumPitch;
            phase += f / SYNTH_RATE;
            if (phase >= 1.0f) phase -= 1.0f;
            x = FastSine(phase) * body.Next();
            break;
        }
        case DRUM_SNARE: {
            phase += 185.0f * v.drumPitch / SYNTH_RATE;
            if (phase >= 1.0f) phase -= 1.0f;
            // Two separate noise draws per sample: one band-passed for the body of the rattle, one
            // left raw for brightness.
            float noiseOut = band.Band(noise.Next()) * 1.6f + 0.35f * noise.Next();
            x = 0.55f * FastSine(phase) * body.Next() + noiseOut * hiss.Next();
            break;
        }
        case DRUM_HAT:
        case DRUM_OPEN_HAT: {
            float w = noise.Next();
            float hp = w - prev;  // a first difference: the top of the spectrum
            prev = w;
            x = 0.6f * hp * hiss.Next();
            break;
        }
        case DRUM_CLAP: {
            float t = static_cast<float>(i) / SYNTH_RATE;
            float burst = 0.0f;
            for (float at : {0.0f, 0.011f, 0.022f})
                if (t >= at) burst = std::max(burst, std::exp(-(t - at) / (at < 0.02f ? 0.008f : 0.09f)));
            x = band.Band(noise.Next()) * 2.0f * burst;
            break;
        }
        case DRUM_NONE:
            break;
        }
        // A 2 ms fade at the tail so that no drum ends on a step.
        if (i + 22 > n) x *= static_cast<float>(n - i) / 22.0f;
        out[i] += gain * x;
    }
}

}  // namespace

// Takes a letter, any number of # or b signs, and a single octave digit with an optional minus;
// other input gives -1. C4 is 12 * 5 + 0 = 60, and Bb3 is 12 * 4 + 11 - 1 = 58. A b in first place
// is the note B, later ones are flats.
int NoteNumber(const std::string& name) {
    if (name.size() < 2) return -1;
    static const int kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int note = kBase[letter - 'A'];
    size_t k = 1;
    while (k < name.size() && (name[k] == '#' || name[k] == 'b')) note += name[k++] == '#' ? 1 : -1;
    if (k >= name.size()) return -1;
    bool neg = name[k] == '-';
    if (neg) k++;
    if (k + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[k]))) return -1;
    int octave = (name[k] - '0') * (neg ? -1 : 1);
    return 12 * (octave + 1) + note;
}

double NoteFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

void RenderVoice(const SynthVoice& v, double freq, double start, double gate, float velocity, uint32_t seed,
                 std::vector<float>* buf) {
    if (v.drum != DRUM_NONE) {
        RenderDrum(v, start, velocity, seed, buf);
        return;
    }
    Noise noise(seed);
    // At least one sample, since the sweeps below divide by the gate.
    gate = std::max(gate, 1.0);
    double releaseN = std::max(1.0, static_cast<double>(v.release) * SYNTH_RATE);
    size_t n = static_cast<size_t>(gate + releaseN);
    size_t s0 = static_cast<size_t>(std::max(0.0, start));
    Grow(buf, s0 + n + 1);
    float* out = buf->data() + s0;

    const float a = std::max(v.attack, 0.0005f) * SYNTH_RATE, d = std::max(v.decay, 0.0005f) * SYNTH_RATE;
    // Closed form of the envelope, needed before the loop to know the release slope. With a
    // 100-sample attack and a gate of 50, the release starts from 0.5 instead of the sustain
    // level.
    auto envAt = [&](double i) -> float {
        if (i < a) return static_cast<float>(i / a);
        if (i < a + d) return static_cast<float>(1.0 - (1.0 - v.sustain) * (i - a) / d);
        return v.sustain;
    };
    const float gateLevel = envAt(gate);
    LowPass lp;
    HighPass hp;
    if (v.highpass > 0) hp.Set(v.highpass);
    const bool filtered = v.cutoff > 0;
    float phase = 0.0f, phase2 = 0.0f, dt = 0.0f;
    const float detuneRatio = static_cast<float>(std::pow(2.0, v.detune / 1200.0));
    const float gain = v.volume * velocity;
    // The envelope steps linearly: attack, decay, sustain, then the release
    // from wherever the gate closed.
    const size_t gateN = static_cast<size_t>(gate);
    const float attackStep = 1.0f / a, decayStep = (1.0f - v.sustain) / d;
    const float releaseStep = gateLevel / static_cast<float>(releaseN);
    float env = 0.0f, trem = 1.0f;
    for (size_t i = 0; i < n; i++) {
        if (i < gateN) {
            if (i < a)
                env = static_cast<float>(i) * attackStep;
            else if (env > v.sustain)
                env = std::max(v.sustain, env - decayStep);
            else
                env = v.sustain;
        } else {
            // Snaps to the computed level, so that releaseStep brings the envelope to zero in
            // releaseN samples despite rounding in the stepped decay.
            if (i == gateN) env = gateLevel;
            env -= releaseStep;
            if (env <= 0.0f) break;
        }
        const double t = static_cast<double>(i) / SYNTH_RATE;
        // Pitch moves (sweep, arpeggio, vibrato) at a control rate of one
        // sample in eight.
        if ((i & 7) == 0) {
            double f = freq;
            // The sweep is geometric, so pitch moves evenly in semitones: from 400 to 100 Hz it
            // passes 200 Hz at half the gate. It holds the end pitch through the release.
            if (v.sweepEnd > 0)
                f = freq * std::pow(v.sweepEnd / freq, std::min(1.0, static_cast<double>(i) / gate));
            if (!v.arp.empty() && v.arpRate > 0) {
                // The arpeggio loops: with three steps at 10 per second, t = 0.35 s gives step 3,
                // which wraps to 0.
                size_t step = static_cast<size_t>(t * v.arpRate) % v.arp.size();
                f *= std::pow(2.0, v.arp[step] / 12.0);
            }
            if (v.vibratoDepth > 0 && t > v.vibratoDelay) {
                // Vibrato swells to full depth over 0.15 s after its delay, and its sine starts at
                // zero there, so the pitch does not jump.
                double depth = v.vibratoDepth * std::min(1.0, (t - v.vibratoDelay) / 0.15);
                f *= std::pow(2.0, depth * std::sin(kTwoPi * v.vibratoRate * (t - v.vibratoDelay)) / 12.0);
            }
            // Capping below half a cycle per sample also means one subtraction is enough to wrap
            // the phase.
            dt = static_cast<float>(std::min(f / SYNTH_RATE, 0.49));
            if (v.tremoloDepth > 0)
                trem = 1.0f -
                       v.tremoloDepth * static_cast<float>(0.5 - 0.5 * std::cos(kTwoPi * v.tremoloRate * t));
        }
        float x = Oscillator(v.wave, phase, dt, v.duty, &noise);
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        if (v.detune != 0.0f) {
            // Detune is in cents, 1200 to the octave. Averaging the two oscillators keeps the
            // level within that of one.
            float dt2 = std::min(dt * detuneRatio, 0.49f);
            x = 0.5f * (x + Oscillator(v.wave, phase2, dt2, v.duty, &noise));
            phase2 += dt2;
            if (phase2 >= 1.0f) phase2 -= 1.0f;
        }
        if (filtered) {
            // Sample 0 passes this test, so the coefficients are set before the first call to Low.
            if ((i & 15) == 0) {
                float c = v.cutoff;
                if (v.cutoffEnd > 0)
                    c = static_cast<float>(v.cutoff * std::pow(v.cutoffEnd / v.cutoff,
                                                               std::min(1.0, static_cast<double>(i) / gate)));
                lp.Set(c + v.cutoffEnv * env, v.resonance);
            }
            x = lp.Low(x);
        }
        if (v.highpass > 0) x = hp.Next(x);
        out[i] += gain * env * trem * x;
    }
}

void ApplyEcho(std::vector<float>* buf, float seconds, float feedback, float mix) {
    size_t delay = static_cast<size_t>(seconds * SYNTH_RATE);
    if (delay == 0 || mix <= 0.0f) return;
    feedback = std::clamp(feedback, 0.0f, 0.9f);
    int repeats = 1;
    // Counts repeats until the level falls to 1 % or 40 is reached, to size the tail. Feedback 0.5
    // gives 7, the last at about 0.016.
    for (float level = feedback; level > 0.01f && repeats < 40; level *= feedback) repeats++;
    size_t original = buf->size();
    buf->resize(original + delay * repeats, 0.0f);
    std::vector<float> wet(buf->size(), 0.0f);
    for (size_t i = delay; i < buf->size(); i++) {
        float dry = i - delay < original ? (*buf)[i - delay] : 0.0f;
        // Ascending order matters: each wet sample feeds on the finished one a delay earlier. The
        // wet signal has its own buffer so that the dry input stays unchanged until the final mix.
        wet[i] = dry + feedback * wet[i - delay];
    }
    for (size_t i = 0; i < buf->size(); i++) (*buf)[i] += mix * wet[i];
}

// Every sound of the game: the scores under data/music and the effect
// recipes under data/sfx rendered by the synthesiser, balanced and written
// to Sounds/ as 8-bit mono 11025 Hz WAV files.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "datagen.h"
#include "synth.h"
#include "wavfile.h"

namespace {

// The loudness every file is brought to (RMS, full scale = 1), and the peak
// no file goes above (about -1 dBFS).
const float kMusicRms = 0.15f;
const float kEffectRms = 0.20f;
const float kPeak = 0.88f;

std::vector<std::string> ExpectedNames() {
    std::vector<std::string> names = {"blast",  "death",    "kr",      "qv",   "garage", "thud",   "select",
                                      "unLock", "pup_earn", "pup_eat", "gulp", "burp",   "hungry", "dtsclos",
                                      "oh_no",  "back",     "emit",    "Menu", "Card",   "CardFX"};
    for (int k = 1; k <= 7; k++) names.push_back("Intro_" + std::to_string(k));
    for (int k = 2; k <= 8; k++) names.push_back("End" + std::to_string(k));
    for (int k = 1; k <= 30; k++) names.push_back("Level" + std::to_string(k));
    return names;
}

void Stats(const std::vector<float>& s, float* rms, float* peak) {
    double sum = 0.0;
    float p = 0.0f;
    for (float v : s) {
        sum += static_cast<double>(v) * v;
        p = std::max(p, std::fabs(v));
    }
    *rms = s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
    *peak = p;
}

// Starts a seamless loop where one sample flows most gently into the next:
// the loop is circular, so any turning point is as good musically, and one
// within the last 30 ms before the downbeat keeps the start on the beat.
void RotateLoop(std::vector<float>* s) {
    const size_t n = s->size();
    if (n < 4) return;
    size_t best = 0;
    float bestJump = std::fabs((*s)[0] - (*s)[n - 1]);
    size_t window = std::min(n - 1, static_cast<size_t>(0.03 * SYNTH_RATE));
    for (size_t p = n - window; p < n; p++) {
        float jump = std::fabs((*s)[p] - (*s)[p - 1]);
        if (jump < bestJump) {
            bestJump = jump;
            best = p;
        }
    }
    std::rotate(s->begin(), s->begin() + static_cast<long>(best), s->end());
}

void Finish(SynthSound* snd) {
    std::vector<float>& s = snd->samples;
    if (s.empty()) s.assign(2, 0.0f);
    // Remove any offset so that silence sits at 128.
    double mean = 0.0;
    for (float v : s) mean += v;
    mean /= static_cast<double>(s.size());
    for (float& v : s) v -= static_cast<float>(mean);
    float rms, peak;
    Stats(s, &rms, &peak);
    float target = snd->music ? kMusicRms : kEffectRms;
    float gain = rms > 0 ? target / rms : 1.0f;
    if (peak * gain > kPeak) gain = peak > 0 ? kPeak / peak : 1.0f;
    for (float& v : s) v *= gain;
    if (snd->loop) {
        RotateLoop(&s);
    } else {
        // One-shots begin and end at rest.
        size_t in = std::min(s.size() / 4, static_cast<size_t>(0.002 * SYNTH_RATE));
        size_t out = std::min(s.size() / 4, static_cast<size_t>(0.012 * SYNTH_RATE));
        for (size_t i = 0; i < in; i++) s[i] *= static_cast<float>(i) / in;
        for (size_t i = 0; i < out; i++) s[s.size() - 1 - i] *= static_cast<float>(i) / out;
    }
}

}  // namespace

int GenerateSounds(const std::string& dataDir, const std::string& outDir) {
    std::vector<std::string> sources;
    std::error_code ec;
    for (const char* sub : {"/music", "/sfx"}) {
        std::filesystem::directory_iterator it(dataDir + sub, ec), end;
        if (ec) {
            std::fprintf(stderr, "datagen: cannot read %s%s\n", dataDir.c_str(), sub);
            return 0;
        }
        for (; it != end; ++it)
            if (it->path().extension() == ".txt") sources.push_back(it->path().string());
    }
    std::sort(sources.begin(), sources.end());
    // Each source renders on its own; two workers share them (the results
    // are gathered in source order, so the output does not depend on timing).
    std::vector<std::vector<SynthSound>> perSource(sources.size());
    std::vector<std::string> errors(sources.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t k; (k = next++) < sources.size();) {
            std::ifstream in(sources[k], std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            if (!in)
                errors[k] = "cannot read";
            else
                RenderScoreText(ss.str(), &perSource[k], &errors[k]);
            for (SynthSound& snd : perSource[k]) Finish(&snd);
        }
    };
    std::thread helper(worker);
    worker();
    helper.join();
    std::vector<SynthSound> sounds;
    for (size_t k = 0; k < sources.size(); k++) {
        if (!errors[k].empty()) {
            std::fprintf(stderr, "datagen: %s: %s\n", sources[k].c_str(), errors[k].c_str());
            return 0;
        }
        for (SynthSound& snd : perSource[k]) sounds.push_back(std::move(snd));
    }
    std::vector<std::string> expected = ExpectedNames();
    std::set<std::string> made;
    for (const SynthSound& s : sounds) {
        if (std::find(expected.begin(), expected.end(), s.name) == expected.end()) {
            std::fprintf(stderr, "datagen: the scores make '%s', a sound the game never opens\n",
                         s.name.c_str());
            return 0;
        }
        if (!made.insert(s.name).second) {
            std::fprintf(stderr, "datagen: the sound '%s' is made twice\n", s.name.c_str());
            return 0;
        }
    }
    for (const std::string& name : expected)
        if (!made.count(name)) {
            std::fprintf(stderr, "datagen: no score or recipe makes the sound '%s'\n", name.c_str());
            return 0;
        }
    std::filesystem::create_directories(outDir + "/Sounds", ec);
    if (ec) {
        std::fprintf(stderr, "datagen: cannot create %s/Sounds\n", outDir.c_str());
        return 0;
    }
    const bool stats = std::getenv("BIX_DATAGEN_STATS") != nullptr;
    for (SynthSound& s : sounds) {
        if (stats) {
            float rms, peak;
            Stats(s.samples, &rms, &peak);
            std::printf("%-10s %6.2f s  rms %6.1f dBFS  peak %5.1f dBFS%s\n", s.name.c_str(),
                        static_cast<double>(s.samples.size()) / SYNTH_RATE, 20.0 * std::log10(rms + 1e-9),
                        20.0 * std::log10(peak + 1e-9), s.loop ? "  loop" : "");
        }
        if (!WriteWav8(outDir + "/Sounds/" + s.name + ".wav", QuantizeSamples(s.samples))) return 0;
    }
    return 1;
}

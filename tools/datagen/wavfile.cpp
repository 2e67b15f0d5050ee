/*
 * Turns float samples into bytes and wraps such bytes in a WAV image built in memory, which is
 * then written in one go. The image is laid down strictly in file order, since the helpers only
 * append, so both sizes in it are worked out from the sample count before any sample is added.
 */
#include "wavfile.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

// Low byte first, as RIFF wants: 18 in 4 bytes becomes 18, 0, 0, 0.
void Put(std::vector<uint8_t>* out, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; k++) out->push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void PutTag(std::vector<uint8_t>* out, const char* tag) {
    for (int k = 0; k < 4; k++) out->push_back(static_cast<uint8_t>(tag[k]));
}

}  // namespace

std::vector<uint8_t> QuantizeSamples(const std::vector<float>& samples) {
    std::vector<uint8_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); i++) {
        float v = samples[i];
        if (!(v > -1.0f)) v = -1.0f;  // also catches NaN
        if (v > 1.0f) v = 1.0f;
        // After the clamp, -1 gives 1, 0 gives 128, 0.5 gives 191.5 and so 192, and 1 gives 255;
        // byte 0 is not produced.
        long q = std::lround(128.0 + 127.0 * v);
        out[i] = static_cast<uint8_t>(q < 0 ? 0 : q > 255 ? 255 : q);
    }
    return out;
}

std::vector<uint8_t> EncodeWav8(const std::vector<uint8_t>& samples) {
    const uint32_t dataSize = static_cast<uint32_t>(samples.size());
    const uint32_t pad = dataSize & 1;
    std::vector<uint8_t> out;
    out.reserve(46 + dataSize + pad);
    PutTag(&out, "RIFF");
    // The RIFF size leaves out its own 8-byte header but counts the pad: 3 samples give 4 + 26 +
    // 12 = 42 in a file of 50 bytes.
    Put(&out, 4 + (8 + 18) + (8 + dataSize + pad), 4);
    PutTag(&out, "WAVE");
    PutTag(&out, "fmt ");
    Put(&out, 18, 4);
    Put(&out, 1, 2);         // PCM
    Put(&out, 1, 2);         // mono
    Put(&out, WAV_RATE, 4);  // samples per second
    Put(&out, WAV_RATE, 4);  // bytes per second
    Put(&out, 1, 2);         // block align
    Put(&out, 8, 2);         // bits per sample
    Put(&out, 0, 2);         // no extra format bytes
    PutTag(&out, "data");
    // Unlike the RIFF size, this one leaves out the pad byte, so a reader does not play it.
    Put(&out, dataSize, 4);
    for (uint8_t s : samples) out.push_back(s);
    if (pad) out.push_back(128);
    return out;
}

int WriteWav8(const std::string& path, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> bytes = EncodeWav8(samples);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
        return 0;
    }
    return 1;
}

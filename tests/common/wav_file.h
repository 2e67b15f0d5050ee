// A small WAV file for tests that need a sound of a known length: 8-bit
// unsigned mono PCM, every sample 200 (a quiet constant level).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testutil {

// Writes frames samples at rate samples a second to path.  Returns 1 when
// the whole file was written.
inline int32_t WriteTestWav(const std::string& path, uint32_t frames, uint32_t rate) {
    std::vector<uint8_t> f;
    auto le32 = [&f](uint32_t x) {
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(x >> (8 * i)));
    };
    auto le16 = [&f](uint32_t x) {
        f.push_back(static_cast<uint8_t>(x));
        f.push_back(static_cast<uint8_t>(x >> 8));
    };
    f.insert(f.end(), {'R', 'I', 'F', 'F'});
    le32(36 + frames);
    f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le32(16);
    le16(1);     // PCM
    le16(1);     // mono
    le32(rate);  // samples a second
    le32(rate);  // bytes a second
    le16(1);     // bytes a frame
    le16(8);     // bits a sample
    f.insert(f.end(), {'d', 'a', 't', 'a'});
    le32(frames);
    f.insert(f.end(), frames, 200);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    return out ? 1 : 0;
}

}  // namespace testutil

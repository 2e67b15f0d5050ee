// Writing the game's sound files: RIFF WAVE, PCM, 8-bit unsigned, mono,
// 11025 samples per second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

const int WAV_RATE = 11025;

// Float samples (-1..1, clamped) to 8-bit unsigned (128 = silence).
std::vector<uint8_t> QuantizeSamples(const std::vector<float>& samples);

// The bytes of a WAV file holding the 8-bit samples: "RIFF", "WAVE", an
// 18-byte "fmt " chunk (PCM, 1 channel, 11025 Hz, 11025 bytes/s, block
// align 1, 8 bits, no extra bytes) and the "data" chunk (padded to an even
// size as RIFF wants).
std::vector<uint8_t> EncodeWav8(const std::vector<uint8_t>& samples);
// Writes it.  Returns 1, or 0 after printing why.
int WriteWav8(const std::string& path, const std::vector<uint8_t>& samples);

// camlyn-soundgen: renders a sound description (assets/sound/*.sound) into a 16-bit PCM
// mono WAV file. Usage: camlyn-soundgen <description> <output.wav>. Exit code 0 on success.

#include "base/OutputFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sample buffer stays empty until a length line sizes it.
struct Sound {
    int rate = 44100;
    double lengthMs = 150;
    std::vector<double> samples;
};

// A small deterministic noise source, so that every build writes the same file.
struct Noise {
    uint32_t state;
    double next()
    {
        // A linear congruential step, where unsigned arithmetic wraps modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 run from 0 to just under 2, so the result lies in [-1,
        // 1).
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
};

void AddTone(Sound& s, double startMs, double lengthMs, double hz, double peak, double decayPerMs)
{
    // Milliseconds become sample indices: at 44100 Hz, startMs 10 gives sample 441.
    const size_t first = size_t(startMs * s.rate / 1000.0);
    const size_t count = size_t(lengthMs * s.rate / 1000.0);
    // Samples past the buffer's end are dropped. Events add onto what is already there, so
    // overlapping events mix.
    for (size_t i = 0; i < count && first + i < s.samples.size(); ++i) {
        // Time is measured from the event's own start, so the phase and the decay begin there.
        const double ms = double(i) * 1000.0 / s.rate;
        s.samples[first + i] += peak * std::exp(-decayPerMs * ms) * std::sin(2 * M_PI * hz * ms / 1000.0);
    }
}

void AddNoise(Sound& s, double startMs, double lengthMs, double peak, double decayPerMs, uint32_t seed)
{
    Noise noise{seed};
    const size_t first = size_t(startMs * s.rate / 1000.0);
    const size_t count = size_t(lengthMs * s.rate / 1000.0);
    double low = 0;   // a touch of low-pass takes the hiss out of the click
    for (size_t i = 0; i < count && first + i < s.samples.size(); ++i) {
        const double ms = double(i) * 1000.0 / s.rate;
        // A one-pole low-pass in which each output keeps 60% of the previous value.
        low = 0.6 * low + 0.4 * noise.next();
        s.samples[first + i] += peak * std::exp(-decayPerMs * ms) * low;
    }
}

bool Parse(const std::string& path, Sound& s)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        // Blank lines fail the extraction and are skipped, and a key starting with '#' marks a
        // comment.
        if (!(words >> key) || key[0] == '#')
            continue;
        if (key == "rate") {
            words >> s.rate;
        } else if (key == "length") {
            // The buffer is sized with the rate read so far, so rate must come before length. Tone
            // and noise lines placed before length have no buffer to mix into, and a second length
            // line clears everything mixed earlier.
            words >> s.lengthMs;
            s.samples.assign(size_t(s.lengthMs * s.rate / 1000.0), 0.0);
        } else if (key == "tone") {
            double start, length, hz, peak, decay;
            if (!(words >> start >> length >> hz >> peak >> decay))
                return false;
            AddTone(s, start, length, hz, peak, decay);
        } else if (key == "noise") {
            double start, length, peak, decay;
            uint32_t seed;
            if (!(words >> start >> length >> peak >> decay >> seed))
                return false;
            AddNoise(s, start, length, peak, decay, seed);
        } else {
            std::fprintf(stderr, "%s: unknown line '%s'\n", path.c_str(), line.c_str());
            return false;
        }
    }
    // Fails without a length line, and when the rate is zero or less.
    return s.rate > 0 && !s.samples.empty();
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, uint16_t(v));
    Put16(out, uint16_t(v >> 16));
}

std::vector<uint8_t> Wav(const Sound& s)
{
    const uint32_t dataBytes = uint32_t(s.samples.size() * 2);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: 36 header bytes plus the data, for a
    // 44-byte header in all.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);                       // PCM
    Put16(out, 1);                       // mono
    Put32(out, uint32_t(s.rate));
    Put32(out, uint32_t(s.rate) * 2);    // bytes per second
    Put16(out, 2);                       // block align
    Put16(out, 16);                      // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (double v : s.samples) {
        const double clipped = v > 1 ? 1 : (v < -1 ? -1 : v);
        // Samples are clipped to [-1, 1] and scaled, so 0.5 becomes lround(16383.5) = 16384,
        // written little-endian.
        Put16(out, uint16_t(int16_t(std::lround(clipped * 32767))));
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <description> <output.wav>\n", argv[0]);
        return 2;
    }
    Sound sound;
    if (!Parse(argv[1], sound)) {
        std::fprintf(stderr, "%s: cannot read the sound description\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> bytes = Wav(sound);
    camlyn::OutputFile out(argv[2]);
    // A failure of Write or of Commit is reported the same way.
    if (!out.Write(bytes.data(), bytes.size()) || !out.Commit()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}

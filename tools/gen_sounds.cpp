// Makes the game's sounds: the background tune `bgSound`, the two clicks
// `Button` and `button` and the soft knock `Miss` of a try that did not
// work, as 16-bit mono PCM WAV files, each under the file
// name that assets/sounds/sounds.json gives it (the two clicks differ only by
// case, their files must not).
//
//   gen_sounds [OUTDIR]      (default: assets/sounds of the source tree)
//
// Everything is synthesised here from sine waves and a fixed noise seed, so
// running it again gives the same files byte for byte.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/os/audio.hpp"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;  // -1 .. 1

void put16(std::ofstream& out, std::uint16_t v) {
  char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool writeWav(const std::string& path, const Samples& s) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
  out.write("RIFF", 4);
  put32(out, 36 + dataBytes);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);  // bytes a second
  put16(out, 2);          // bytes a frame
  put16(out, 16);         // bits a sample
  out.write("data", 4);
  put32(out, dataBytes);
  for (double v : s) {
    double c = std::fmax(-1.0, std::fmin(1.0, v));
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767))));
  }
  return static_cast<bool>(out);
}

double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Adds a soft note: quick attack, gentle decay, and a fade to silence by its
// end so notes never click against each other or against the loop point.
void addNote(Samples& s, double startSec, double lenSec, double hz, double gain, double attackSec) {
  std::size_t from = static_cast<std::size_t>(startSec * kRate);
  std::size_t n = static_cast<std::size_t>(lenSec * kRate);
  for (std::size_t i = 0; i < n && from + i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double env = std::fmin(1.0, t / attackSec) * std::exp(-2.2 * t / lenSec);
    double tail = static_cast<double>(n - i) / kRate;
    env *= std::fmin(1.0, tail / 0.06);
    double v = std::sin(2 * kPi * hz * t) + 0.25 * std::sin(4 * kPi * hz * t) + 0.08 * std::sin(6 * kPi * hz * t);
    s[from + i] += gain * env * v;
  }
}

// Eight bars of a pentatonic tune over a slow bass, 0.3 s a note; every note
// ends inside the loop, so the file repeats without a seam.
Samples backgroundTune() {
  const double beat = 0.3;
  // Semitones from A4: C4 -9, D4 -7, E4 -5, G4 -2, A4 0, C5 3, D5 5.
  const int melody[] = {-5, -2, 0,  -2, -5, -7, -9, -7, -5, -2, 0,  3,  0,  -2, -5, -7,
                        -9, -5, -2, 0,  3,  5,  3,  0,  -2, 0,  -2, -5, -7, -5, -7, -9};
  const int bass[] = {-33, -36, -38, -31, -33, -36, -31, -33};  // C2 A1 G1 D2 ...
  const int notes = sizeof melody / sizeof melody[0];
  Samples s(static_cast<std::size_t>(notes * beat * kRate), 0.0);
  for (int i = 0; i < notes; ++i)
    addNote(s, i * beat, beat * 1.6 > beat * (notes - i) ? beat : beat * 1.6, noteHz(melody[i]), 0.18, 0.015);
  for (int b = 0; b < 8; ++b) addNote(s, b * 4 * beat, 4 * beat, noteHz(bass[b] + 12), 0.14, 0.25);
  return s;
}

// A short click: a falling tone with a breath of noise.
Samples click(double hz, double lenSec, std::uint32_t seed) {
  Samples s(static_cast<std::size_t>(lenSec * kRate), 0.0);
  std::uint32_t r = seed;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double env = std::fmin(1.0, t / 0.002) * std::exp(-t / (lenSec / 6));
    r = r * 1664525u + 1013904223u;
    double noise = (static_cast<double>(r >> 8) / (1u << 24)) * 2 - 1;
    double f = hz * (1.0 - 0.3 * t / lenSec);
    s[i] = 0.55 * env * (std::sin(2 * kPi * f * t) + 0.3 * noise);
  }
  return s;
}

// Two soft, low knocks, the second lower: a try that did not work.
Samples knock() {
  Samples s(static_cast<std::size_t>(0.2 * kRate), 0.0);
  addNote(s, 0.0, 0.09, noteHz(-19), 0.35, 0.004);
  addNote(s, 0.095, 0.1, noteHz(-24), 0.3, 0.004);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef VELMOSS_SOURCE_DIR
  const std::string assets = std::string(VELMOSS_SOURCE_DIR) + "/assets";
#else
  const std::string assets = "assets";
#endif
  std::string dir = assets + "/sounds";
  if (argc > 2) {
    std::cerr << "usage: gen_sounds [OUTDIR]\n";
    return 2;
  }
  if (argc == 2) dir = argv[1];
  std::vector<std::string> problems;
  const platform::SoundFiles files = platform::SoundFiles::read(assets, &problems);
  for (auto& p : problems) std::cerr << "gen_sounds: " << p << "\n";
  if (!problems.empty()) return 1;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::pair<const char*, Samples> sounds[] = {
      {"bgSound", backgroundTune()},
      {"Button", click(1500, 0.06, 7)},
      {"button", click(2100, 0.045, 11)},
      {"Miss", knock()},
  };
  for (const auto& [name, samples] : sounds) {
    std::string path = dir + "/" + files.file(name);
    if (!writeWav(path, samples)) {
      std::cerr << "gen_sounds: cannot write " << path << "\n";
      return 1;
    }
    std::printf("%s: %.3f s\n", path.c_str(), static_cast<double>(samples.size()) / kRate);
  }
  return 0;
}

/*
 * Turns a sound name into a file, loads or measures that file on first use and remembers the
 * outcome, failures included, so a bad sound costs one look at the disk. SoundFiles does the
 * naming and the reporting for both players. SdlAudio then asks the mixer what is sounding,
 * through its own table from play ids to mixer channels. RecordingAudio makes no sound: it works
 * out when each play would end and answers from its log and the engine clock.
 */
#include "platform/os/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/core/file_text.hpp"
#include "platform/core/scene_text.hpp"
#include "platform/core/text.hpp"

namespace platform {

namespace {

// Names come from scenes, scripts and the map: keep them inside the sounds folder.
bool plainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
         name != "..";
}

// Channels asked for at the start; play() doubles the number whenever all are busy, 16 to 32 to
// 64.
constexpr int kFirstChannels = 16;
// The largest sound file loaded: minutes of music, never a runaway file.
constexpr std::uintmax_t kSoundCap = 64u << 20;

}  // namespace

// ---- SoundFiles ----

SoundFiles SoundFiles::read(const std::string& assetDir, std::vector<std::string>* errors) {
  SoundFiles s;
  s.dir_ = assetDir + "/sounds";
  const std::string mapFile = s.dir_ + "/sounds.json";
  auto fail = [&](const std::string& why) {
    if (errors) errors->push_back(mapFile + ": " + why);
  };
  std::string text, why;
  switch (readTextFile(mapFile, text, why)) {
    case FileRead::Missing: return s;
    case FileRead::Refused: fail(why); return s;
    case FileRead::Read: break;
  }
  std::string error;
  std::optional<nlohmann::json> parsed = parseJson(mapFile, text, &error);
  if (!parsed) {
    if (errors) errors->push_back(error);
    return s;
  }
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) {
    fail("must map sound names to file names, as {\"Button\": \"click.wav\"}");
    return s;
  }
  // An entry left out here does not silence its name: file() finds it unlisted and falls back to
  // NAME.wav. The type is tested before get(), which would throw on a value that is no string.
  for (auto& [name, v] : doc.items()) {
    if (name.empty()) {
      fail("a sound needs a name");
    } else if (!v.is_string() || !plainName(v.get<std::string>())) {
      fail(name + ": must name a file of the sounds folder, not " + v.dump());
    } else {
      s.files_[name] = v.get<std::string>();
    }
  }
  return s;
}

std::vector<std::string> SoundFiles::missing() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& [name, f] : files_)
    if (!std::filesystem::is_regular_file(dir_ + "/" + f, ec))
      out.push_back(dir_ + "/sounds.json: " + name + ": no file \"" + f + "\" in " + dir_);
  return out;
}

std::string SoundFiles::file(const std::string& name) const {
  auto it = files_.find(name);
  // Listed files passed plainName when the map was read, so only an unlisted name still needs the
  // test.
  if (it != files_.end()) return it->second;
  return plainName(name) ? name + ".wav" : "";
}

std::string SoundFiles::path(const std::string& name) const {
  std::string f = file(name);
  return f.empty() ? "" : dir_ + "/" + f;
}

std::string SoundFiles::playable(const std::string& name, std::string& why) const {
  const std::string p = path(name);
  if (p.empty()) {
    why = "\"" + printable(name) + "\" cannot name a file of the sounds folder";
    return "";
  }
  // With an error code these calls do not throw. A size that cannot be read comes back as the
  // largest value, so the cap refuses that file too.
  std::error_code ec;
  const auto st = std::filesystem::status(p, ec);
  if (st.type() == std::filesystem::file_type::not_found)
    why = "no such file";
  else if (st.type() != std::filesystem::file_type::regular)
    why = "not a regular file";
  else if (std::filesystem::file_size(p, ec) > kSoundCap)
    why = "larger than 64 MB";
  else
    return p;
  return "";
}

void SoundFiles::reportOnce(const std::string& name, const std::string& file, const std::string& why) const {
  // Two names mapped to one bad file share a single line; a name that leads to no file is its own
  // key.
  const std::string key = file.empty() ? name : file;
  if (!reportedFiles_.insert(key).second) return;
  std::string line = "sound \"" + printable(name) + "\": ";
  if (!file.empty()) line += printable(file) + ": ";
  line += why + "; it stays silent";
  reported_.push_back(line);
  std::cerr << "velmoss: " << line << "\n";
}

// ---- SdlAudio ----

SdlAudio::SdlAudio(std::string assetDir) : files_(SoundFiles::read(assetDir)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "velmoss: no sound (" << SDL_GetError() << ")\n";
    return;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::cerr << "velmoss: no sound (" << Mix_GetError() << ")\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Set only once both the subsystem and the mixer are up; every later mixer call, the
  // destructor's included, depends on it.
  open_ = true;
  onMixer_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
}

// The order matters: channels are halted before their chunks are freed, and the chunks are freed
// while the mixer is still open. Null entries are remembered failures and own nothing.
SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::chunk(const std::string& name) {
  auto it = chunks_.find(name);
  // A null found here is an earlier failure, returned without trying the file again.
  if (it != chunks_.end()) return it->second;
  std::string why;
  const std::string path = files_.playable(name, why);
  // The file is opened and closed here: the mixer, left to close it, forgets
  // to when the file is no sound it knows.
  SDL_RWops* in = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
  Mix_Chunk* c = in ? Mix_LoadWAV_RW(in, 0) : nullptr;
  // Read before the close below, which could replace the error text.
  if (!c && in) why = Mix_GetError();
  if (in) SDL_RWclose(in);
  if (!c && !in && !path.empty()) why = SDL_GetError();
  // playable() returns "" for a bad file as well as for a bad name; path() brings the file back
  // for the message.
  if (!c) files_.reportOnce(name, path.empty() ? files_.path(name) : path, why);
  chunks_[name] = c;
  return c;
}

ChannelId SdlAudio::play(const std::string& name, int repeats) {
  if (!open_) return 0;
  Mix_Chunk* c = chunk(name);
  if (!c) return 0;
  // The mixer takes -1 as "loop for ever", so a negative count becomes a single play.
  repeats = std::clamp(repeats, 0, INT_MAX);
  int ch = Mix_PlayChannel(-1, c, repeats);
  if (ch < 0) {  // every channel busy: make room and try again
    int have = Mix_AllocateChannels(-1);
    // The new slots hold 0, meaning no play was given to that channel yet.
    onMixer_.resize(static_cast<std::size_t>(Mix_AllocateChannels(have * 2)), 0);
    ch = Mix_PlayChannel(-1, c, repeats);
    if (ch < 0) return 0;
  }
  ChannelId id = next_++;
  if (static_cast<std::size_t>(ch) >= onMixer_.size()) onMixer_.resize(static_cast<std::size_t>(ch) + 1, 0);
  // The mixer hands out a channel again once its sound has ended. The earlier play's id is
  // dropped, or it would report the new sound as its own; this also keeps plays_ to one entry per
  // mixer channel. If play 1 ended on channel 0 and play 2 gets channel 0, id 1 is forgotten.
  ChannelId old = onMixer_[static_cast<std::size_t>(ch)];
  if (old) plays_.erase(old);
  onMixer_[static_cast<std::size_t>(ch)] = id;
  plays_[id] = {ch, c};
  return id;
}

void SdlAudio::stopAll() {
  if (open_) Mix_HaltChannel(-1);
}

void SdlAudio::stop(ChannelId ch) {
  auto it = plays_.find(ch);
  if (open_ && it != plays_.end()) Mix_HaltChannel(it->second.mixerChannel);
}

// Each name has a chunk of its own, even when two names share a file, so comparing chunks compares
// names. Entries of ended plays linger in plays_, which is why the mixer is asked as well.
bool SdlAudio::isPlaying(const std::string& name) const {
  if (!open_) return false;
  auto it = chunks_.find(name);
  if (it == chunks_.end() || !it->second) return false;
  for (const auto& [id, m] : plays_)
    if (m.chunk == it->second && Mix_Playing(m.mixerChannel)) return true;
  return false;
}

bool SdlAudio::channelPlaying(ChannelId ch) const {
  auto it = plays_.find(ch);
  return open_ && it != plays_.end() && Mix_Playing(it->second.mixerChannel);
}

// ---- RecordingAudio ----

RecordingAudio::RecordingAudio(const Micros& now, std::string assetDir)
    : now_(now), files_(SoundFiles::read(assetDir)) {}

// Measures the file once and keeps the answer, nullopt included.
std::optional<Micros> RecordingAudio::length(const std::string& name) const {
  auto it = lengths_.find(name);
  if (it != lengths_.end()) return it->second;
  std::optional<Micros> len;
  SDL_AudioSpec format;
  Uint8* buf = nullptr;
  Uint32 bytes = 0;
  std::string why;
  const std::string path = files_.playable(name, why);
  if (!path.empty() && SDL_LoadWAV(path.c_str(), &format, &buf, &bytes)) {
    // A frame is one sample for every channel. At 44100 Hz in 16-bit stereo a frame is 4 bytes, so
    // 176400 bytes are 44100 frames, or 1000000 microseconds; the 0.5 rounds to the nearest.
    double frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8.0 * format.channels;
    if (format.freq > 0 && frameBytes > 0) len = static_cast<Micros>(bytes / frameBytes * 1e6 / format.freq + 0.5);
    SDL_FreeWAV(buf);
    if (!len) why = "holds no sound it can tell the length of";
  } else if (!path.empty()) {
    why = SDL_GetError();
  }
  if (!len) files_.reportOnce(name, path.empty() ? files_.path(name) : path, why);
  lengths_[name] = len;
  return len;
}

ChannelId RecordingAudio::play(const std::string& name, int repeats) {
  auto len = length(name);
  if (!len) return 0;
  repeats = std::max(repeats, 0);
  AudioPlay p;
  p.name = name;
  p.channel = next_++;
  p.start = now_;
  p.repeats = repeats;
  // The longest play, 2^31 passes of a long tune, still fits in 63 bits; saturate anyway.
  double total = static_cast<double>(*len) * (static_cast<double>(repeats) + 1.0);
  // A 500000 microsecond sound with 2 repeats, started at 1000000, ends at 2500000.
  double endAt = static_cast<double>(now_) + total;
  // The limit lies below the largest 64-bit value, about 9.22e18, so the cast cannot overflow.
  p.end = endAt >= 9.0e18 ? INT64_MAX : static_cast<Micros>(endAt);
  log_.push_back(p);
  return p.channel;
}

// The end is exclusive: at exactly p.end the play is over. Nothing marks a natural end in the log;
// it follows from the clock alone.
bool RecordingAudio::playing(const AudioPlay& p) const { return !p.stoppedAt && now_ < p.end; }

void RecordingAudio::stopAll() {
  // Counts the call even when nothing is sounding.
  ++stops_;
  for (auto& p : log_)
    if (playing(p)) p.stoppedAt = now_;
}

// Ids start at 1, so 0 matches no play. One that has already ended keeps stoppedAt empty, which
// tells a natural end from a cut.
void RecordingAudio::stop(ChannelId ch) {
  for (auto& p : log_)
    if (p.channel == ch && playing(p)) p.stoppedAt = now_;
}

int RecordingAudio::playingCount(const std::string& name) const {
  return static_cast<int>(
      std::count_if(log_.begin(), log_.end(), [&](const AudioPlay& p) { return p.name == name && playing(p); }));
}

bool RecordingAudio::isPlaying(const std::string& name) const {
  return std::any_of(log_.begin(), log_.end(), [&](const AudioPlay& p) { return p.name == name && playing(p); });
}

bool RecordingAudio::channelPlaying(ChannelId ch) const {
  return std::any_of(log_.begin(), log_.end(), [&](const AudioPlay& p) { return p.channel == ch && playing(p); });
}

}  // namespace platform

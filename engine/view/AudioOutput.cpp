/*
 * Plays sound records through an SDL audio device, mixing mono 16-bit voices in software. Apply
 * edits the voice list on the caller's side while SDL calls State::Mix to drain it, so code
 * outside the callback touches the list only with the device locked. Until Open has obtained a
 * device, Apply does nothing and voices() reports 0. Clips are converted on first play and kept as
 * long as the output, because voices point into the converted samples.
 */
#include "engine/view/AudioOutput.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef __unix__
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "engine/services/AudioClip.h"
#include "engine/services/AudioRecorder.h"

namespace engine {

namespace {
constexpr int kRate = 44100;

struct Voice {
  // Not owned: points into State::converted, whose map nodes stay put when other clips are added.
  const std::vector<int16_t>* samples;
  size_t position = 0;
  float volume = 1;
  bool loop = false;
  std::string object;
};
}  // namespace

struct AudioOutput::State {
  SDL_AudioDeviceID device = 0;
  bool initialised = false;
  std::map<const AudioClip*, std::vector<int16_t>> converted;  // device format, per clip
  std::vector<Voice> voices;

  static void Mix(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<State*>(user);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t n = static_cast<size_t>(bytes) / sizeof(int16_t);
    // Summed in float so that loud voices do not wrap: 30000 + 10000 is held as 40000 and clamped
    // to 32767 only on output.
    std::vector<float> acc(n, 0.0f);
    for (Voice& v : self->voices) {
      const auto& s = *v.samples;
      for (size_t k = 0; k < n && !s.empty(); ++k) {
        // Checked before each read, so a short loop repeats within one buffer: 100 samples fill
        // 1024 with ten passes and 24 more.
        if (v.position >= s.size()) {
          if (!v.loop) break;
          v.position = 0;
        }
        acc[k] += s[v.position++] * v.volume;
      }
    }
    std::erase_if(self->voices, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
    for (size_t k = 0; k < n; ++k) out[k] = static_cast<int16_t>(std::clamp(acc[k], -32768.0f, 32767.0f));
  }

  // The clip's samples in the device's format (mono, 16-bit, kRate), converted once.
  const std::vector<int16_t>* Convert(const AudioClip& clip) {
    auto it = converted.find(&clip);
    if (it != converted.end()) return &it->second;
    const WavInfo& info = clip.info();
    SDL_AudioFormat format = 0;
    if (info.format == 3 && info.bitsPerSample == 32) format = AUDIO_F32LSB;
    else if (info.format == 1 && info.bitsPerSample == 16) format = AUDIO_S16LSB;
    else if (info.format == 1 && info.bitsPerSample == 8) format = AUDIO_U8;
    else if (info.format == 1 && info.bitsPerSample == 32) format = AUDIO_S32LSB;
    // Any format not matched above is refused. The null is not cached, so such a clip is examined
    // again at its next play.
    if (!format || info.channels < 1 || info.channels > 8) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(info.channels), info.sampleRate, AUDIO_S16SYS, 1, kRate) < 0)
      return nullptr;
    const auto& raw = clip.samples();
    cvt.len = static_cast<int>(raw.size());
    // SDL converts in place, and a step may need more room than the input; len_mult gives the
    // largest growth.
    std::vector<Uint8> buffer(static_cast<size_t>(cvt.len) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buffer.data(), raw.data(), raw.size());
    cvt.buf = buffer.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    // len_cvt is only set by a conversion that ran; otherwise the raw size is the result's size.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : raw.size();
    std::vector<int16_t> samples(bytes / sizeof(int16_t));
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(int16_t));
    return &converted.emplace(&clip, std::move(samples)).first->second;
  }
};

AudioOutput::AudioOutput() : state_(std::make_unique<State>()) {}

AudioOutput::~AudioOutput() {
  // Closing the device ends the callbacks, which hold a raw pointer to the State; it is freed only
  // after this body.
  if (state_->device) SDL_CloseAudioDevice(state_->device);
  if (state_->initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {
// The sound libraries under SDL print pages of their own complaints to stderr when there is
// no device; the caller reports the outcome in one line instead.
class QuietStderr {
 public:
  QuietStderr() {
#ifdef __unix__
    // Flushed before the switch, so text already buffered still reaches the real stderr.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    // Redirects only if the original was saved, since it could not be restored otherwise.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStderr() {
#ifdef __unix__
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
#endif
  }
  // A copy would restore and close the same saved descriptor twice.
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

bool AudioOutput::Open(std::string& error) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Recorded apart from the device, so the destructor shuts the subsystem down even if opening the
  // device fails below.
  state_->initialised = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &State::Mix;
  want.userdata = state_.get();
  // With no allowed changes (the last 0), SDL converts to the hardware's format itself, and Mix
  // can rely on 16-bit mono.
  state_->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!state_->device) {
    error = SDL_GetError();
    return false;
  }
  // SDL opens a device paused; this starts the callbacks.
  SDL_PauseAudioDevice(state_->device, 0);
#ifdef __EMSCRIPTEN__
  // A browser starts a page's sound only after a gesture, and not every browser counts the
  // touchstart SDL resumes it on: the page gets the audio context to start it on one that counts.
  EM_ASM({
    const sdl = Module["SDL2"];
    if (sdl && sdl.audioContext && Module["onAudioContext"]) Module["onAudioContext"](sdl.audioContext);
  });
#endif
  return true;
}

void AudioOutput::Apply(const SoundRecord& record, const AudioClip* clip) {
  if (!state_->device) return;
  SDL_LockAudioDevice(state_->device);
  auto& voices = state_->voices;
  if (record.kind != SoundRecord::Kind::OneShot)  // a source plays one clip at a time
    std::erase_if(voices, [&](const Voice& v) { return v.loop && v.object == record.object; });
  // A clip that cannot be converted adds no voice, but a loop removed above stays removed.
  if (record.kind != SoundRecord::Kind::Stop && clip)
    if (const auto* samples = state_->Convert(*clip))
      voices.push_back({samples, 0, std::clamp(record.volume, 0.0f, 1.0f), record.loop, record.object});
  SDL_UnlockAudioDevice(state_->device);
}

size_t AudioOutput::voices() const {
  if (!state_->device) return 0;
  // Mix may be erasing finished voices at this moment.
  SDL_LockAudioDevice(state_->device);
  const size_t n = state_->voices.size();
  SDL_UnlockAudioDevice(state_->device);
  return n;
}

}  // namespace engine

// SDL2_mixer backend. Every voice owns a mixer channel and always plays its chunk as an endless loop;
// a frame-counting effect on the channel knows exactly where the voice is, decides on the mixer thread
// whether a pass ends the sound, and silences whatever the mixer plays after that end until the main
// thread halts the channel. That keeps is-playing exact, lets looping be switched while a voice plays,
// and makes mute a matter of channel volume that never touches the position.
#include "platform/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "platform/audio/Wav.h"

namespace lr {

namespace {

std::atomic<bool> mixerInUse{false};

constexpr int FrameBytesPerChannel = 2;  // the device is opened for 16-bit samples

}  // namespace

struct MixerAudioDevice::Voice {
  std::shared_ptr<const AudioClip> Clip;
  Mix_Chunk* Chunk = nullptr;
  int Channel = -1;
  int FrameBytes = 0;
  Uint32 PassFrames = 0;  // one pass of the clip, in device frames
  int Rate = 0;
  bool Muted = false;
  bool Started = false;  // main thread: played and not yet halted

  // Shared with the mixer thread.
  std::atomic<bool> Looping{false};
  std::atomic<bool> Ended{false};
  std::atomic<Uint32> Frames{0};  // into the current pass
};

namespace {

// Runs on the mixer thread for every piece of the channel's chunk it mixes. The mixer cuts its pieces at
// the chunk's end, so a piece never straddles two passes.
void SDLCALL CountFrames(int /*channel*/, void* stream, int len, void* udata) {
  auto& voice = *static_cast<MixerAudioDevice::Voice*>(udata);
  if (voice.Ended.load(std::memory_order_acquire)) {
    std::memset(stream, 0, static_cast<std::size_t>(len));
    return;
  }
  const Uint32 before = voice.Frames.load(std::memory_order_relaxed);
  Uint32 after = before + static_cast<Uint32>(len / voice.FrameBytes);
  if (after >= voice.PassFrames) {
    if (voice.Looping.load(std::memory_order_acquire)) {
      after -= voice.PassFrames;
    } else {
      const auto heard =
          static_cast<std::size_t>(voice.PassFrames - before) * static_cast<std::size_t>(voice.FrameBytes);
      std::memset(static_cast<Uint8*>(stream) + heard, 0, static_cast<std::size_t>(len) - heard);
      after = 0;
      voice.Ended.store(true, std::memory_order_release);
    }
  }
  voice.Frames.store(after, std::memory_order_release);
}

}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(std::string& error) {
  if (mixerInUse.exchange(true)) {
    error = "a mixer device is open already";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    mixerInUse = false;
    return nullptr;
  }
  // No allowed changes: SDL converts to whatever the hardware wants, so the mixer's format is ours.
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerInUse = false;
    return nullptr;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice(rate, channels));
}

MixerAudioDevice::MixerAudioDevice(int rate, int channels)
    : deviceRate(rate), deviceChannels(channels), allocatedChannels(Mix_AllocateChannels(-1)) {
  for (int c = allocatedChannels - 1; c >= 0; --c) freeChannels.push_back(c);
}

MixerAudioDevice::~MixerAudioDevice() {
  while (!voices.empty()) DestroyVoice(voices.begin()->first);
  for (auto& [clip, entry] : loaded) Mix_FreeChunk(entry.Chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mixerInUse = false;
}

VoiceId MixerAudioDevice::CreateVoice(std::shared_ptr<const AudioClip> clip) {
  auto voice = std::make_unique<Voice>();
  voice->FrameBytes = FrameBytesPerChannel * deviceChannels;
  voice->Rate = deviceRate;
  if (clip && !clip->Samples.empty()) {
    voice->Chunk = Acquire(clip);
    if (voice->Chunk) voice->PassFrames = voice->Chunk->alen / static_cast<Uint32>(voice->FrameBytes);
  }
  voice->Clip = std::move(clip);
  voice->Channel = TakeChannel();
  const VoiceId id = nextId++;
  voices.emplace(id, std::move(voice));
  return id;
}

void MixerAudioDevice::DestroyVoice(VoiceId id) {
  auto it = voices.find(id);
  if (it == voices.end()) return;
  Voice& voice = *it->second;
  Silence(voice);
  Mix_Volume(voice.Channel, MIX_MAX_VOLUME);
  freeChannels.push_back(voice.Channel);
  if (voice.Chunk) Release(voice.Clip.get());
  voices.erase(it);
}

void MixerAudioDevice::Play(VoiceId id) {
  Voice* voice = Find(id);
  if (!voice) return;
  Silence(*voice);
  voice->Frames = 0;
  voice->Ended = false;
  if (voice->PassFrames == 0) return;
  // The counter goes on before the channel starts, so the mixer never plays a piece it does not count.
  Mix_RegisterEffect(voice->Channel, &CountFrames, nullptr, voice);
  Mix_Volume(voice->Channel, voice->Muted ? 0 : MIX_MAX_VOLUME);
  if (Mix_PlayChannel(voice->Channel, voice->Chunk, -1) < 0) {
    Mix_UnregisterAllEffects(voice->Channel);
    return;
  }
  voice->Started = true;
}

void MixerAudioDevice::Stop(VoiceId id) {
  if (Voice* voice = Find(id)) {
    Silence(*voice);
    voice->Frames = 0;
  }
}

void MixerAudioDevice::SetLoop(VoiceId id, bool loop) {
  if (Voice* voice = Find(id)) voice->Looping.store(loop, std::memory_order_release);
}

bool MixerAudioDevice::Loop(VoiceId id) const {
  const Voice* voice = Find(id);
  return voice && voice->Looping.load(std::memory_order_acquire);
}

void MixerAudioDevice::SetMute(VoiceId id, bool mute) {
  if (Voice* voice = Find(id)) {
    voice->Muted = mute;
    Mix_Volume(voice->Channel, mute ? 0 : MIX_MAX_VOLUME);
  }
}

bool MixerAudioDevice::Mute(VoiceId id) const {
  const Voice* voice = Find(id);
  return voice && voice->Muted;
}

bool MixerAudioDevice::IsPlaying(VoiceId id) const {
  const Voice* voice = Find(id);
  return voice && voice->Started && !voice->Ended.load(std::memory_order_acquire);
}

double MixerAudioDevice::Position(VoiceId id) const {
  const Voice* voice = Find(id);
  if (!voice || !IsPlaying(id)) return 0.0;
  return static_cast<double>(voice->Frames.load(std::memory_order_acquire)) / voice->Rate;
}

double MixerAudioDevice::ClipLength(VoiceId id) const {
  const Voice* voice = Find(id);
  return voice && voice->Clip ? voice->Clip->Length() : 0.0;
}

void MixerAudioDevice::Advance(double /*unscaledSeconds*/) {
  // The mixer keeps its own time; here the channels of voices that have played out are given back.
  for (auto& [id, voice] : voices)
    if (voice->Started && voice->Ended.load(std::memory_order_acquire)) Silence(*voice);
}

MixerAudioDevice::Voice* MixerAudioDevice::Find(VoiceId id) const {
  auto it = voices.find(id);
  return it != voices.end() ? it->second.get() : nullptr;
}

Mix_Chunk* MixerAudioDevice::Acquire(const std::shared_ptr<const AudioClip>& clip) {
  auto it = loaded.find(clip.get());
  if (it == loaded.end()) {
    Mix_Chunk* chunk = nullptr;
    if (clip->SampleRate == deviceRate && clip->Channels == deviceChannels) {
      // Already in the device's format: the mixer plays the clip's own samples, which the entry keeps
      // alive, and only reads them. Freeing such a chunk leaves the samples alone.
      chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip->Samples.data())),
                                static_cast<Uint32>(clip->Samples.size() * sizeof(std::int16_t)));
    } else {
      // The loader converts the image to the device's rate and layout and keeps its own copy.
      const std::vector<std::uint8_t> image = EncodeWav(*clip);
      chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1);
    }
    if (!chunk) return nullptr;
    it = loaded.emplace(clip.get(), LoadedClip{clip, chunk, 0}).first;
  }
  ++it->second.Users;
  return it->second.Chunk;
}

std::size_t MixerAudioDevice::ConvertedBytes() const {
  std::size_t bytes = 0;
  for (const auto& [clip, entry] : loaded)
    if (entry.Chunk->allocated) bytes += entry.Chunk->alen;
  return bytes;
}

void MixerAudioDevice::Release(const AudioClip* clip) {
  auto it = loaded.find(clip);
  if (it == loaded.end() || --it->second.Users > 0) return;
  Mix_FreeChunk(it->second.Chunk);
  loaded.erase(it);
}

int MixerAudioDevice::TakeChannel() {
  if (freeChannels.empty()) {
    const int before = allocatedChannels;
    allocatedChannels = Mix_AllocateChannels(before * 2 + 8);
    for (int c = allocatedChannels - 1; c >= before; --c) freeChannels.push_back(c);
  }
  const int channel = freeChannels.back();
  freeChannels.pop_back();
  return channel;
}

void MixerAudioDevice::Silence(Voice& voice) {
  // Halting a playing channel also removes its effects; the unregister covers a channel that never
  // started. Both lock the mixer, so the counter is never called again once they return.
  Mix_HaltChannel(voice.Channel);
  Mix_UnregisterAllEffects(voice.Channel);
  voice.Started = false;
  voice.Ended = false;
}

}  // namespace lr

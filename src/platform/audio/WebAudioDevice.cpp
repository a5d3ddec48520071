// Voices on Web Audio.
#include "platform/audio/WebAudioDevice.h"

#include <emscripten.h>

#include <cstdint>

namespace lr {

namespace {

// The context, the clips' buffers (by the clip's address, counted by the voices that use them, so an
// address is reused only after its buffer went) and the voices. The context is made at the player's first
// touch, click or key: a browser holds back sound until then (and warns about a context made earlier).
// Sound starts only in a running context: sources started in a held-back one would all burst out at once
// when it starts.
EM_JS(int, lr_wa_open, (), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context || typeof AudioBuffer !== "function") return 0;
  const audio = {context: null, buffers: new Map(), voices: new Map(), wanted: true};
  Module.lrAudio = audio;
  const resumed = () => { if (Module.lrAudio === audio) Module["_lr_wa_resumed"](); };
  audio.resume = () => {
    if (!audio.wanted) return;
    if (!audio.context) {
      try {
        audio.context = new Context({latencyHint: "interactive"});
      } catch (e) {
        return;
      }
    }
    const context = audio.context;
    if (context.state === "running") resumed();
    else if (context.state !== "closed") context.resume().then(resumed, () => {});
  };
  audio.kinds = ["touchend", "pointerup", "mouseup", "keydown", "click"];
  for (const kind of audio.kinds) document.addEventListener(kind, audio.resume, {capture: true, passive: true});
  audio.onVisibility = () => {
    audio.wanted = document.visibilityState === "visible";
    if (!audio.context) return;
    if (audio.wanted) audio.resume();
    else if (audio.context.state === "running") audio.context.suspend().catch(() => {});
  };
  document.addEventListener("visibilitychange", audio.onVisibility);
  // The page's own "tap to play" may have come before the device: that touch counts.
  if (navigator.userActivation && navigator.userActivation.hasBeenActive) audio.resume();
  return 1;
});

EM_JS(void, lr_wa_close, (), {
  const audio = Module.lrAudio;
  if (!audio) return;
  for (const kind of audio.kinds) document.removeEventListener(kind, audio.resume, {capture: true});
  document.removeEventListener("visibilitychange", audio.onVisibility);
  if (audio.context) audio.context.close().catch(() => {});
  Module.lrAudio = null;
});

EM_JS(void, lr_wa_voice_create, (int id, int clipKey, const short* samples, int frames, int channels, int rate), {
  const audio = Module.lrAudio;
  let clip = audio.buffers.get(clipKey);
  if (!clip) {
    let buffer = null;
    if (frames > 0 && channels > 0 && rate > 0) {
      buffer = new AudioBuffer({length: frames, numberOfChannels: channels, sampleRate: rate});
      const pcm = HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels);
      const out = new Float32Array(frames);
      for (let c = 0; c < channels; ++c) {
        for (let i = 0; i < frames; ++i) out[i] = pcm[i * channels + c] / 32768;
        buffer.copyToChannel(out, c);
      }
    }
    clip = {buffer: buffer, users: 0};
    audio.buffers.set(clipKey, clip);
  }
  ++clip.users;
  audio.voices.set(id, {clipKey: clipKey, clip: clip, gain: null, source: null, loop: false, mute: false});
});

EM_JS(void, lr_wa_voice_stop, (int id), {
  const voice = Module.lrAudio && Module.lrAudio.voices.get(id);
  if (!voice || !voice.source) return;
  const source = voice.source;
  voice.source = null;
  source.onended = null;
  try { source.stop(); } catch (e) {}
  source.disconnect();
});

EM_JS(void, lr_wa_voice_destroy, (int id), {
  const audio = Module.lrAudio;
  const voice = audio && audio.voices.get(id);
  if (!voice) return;
  if (voice.gain) voice.gain.disconnect();
  audio.voices.delete(id);
  if (--voice.clip.users === 0) audio.buffers.delete(voice.clipKey);
});

// Starts the voice's buffer offset seconds in, if sound is running.
EM_JS(void, lr_wa_voice_start, (int id, double offset), {
  const audio = Module.lrAudio;
  const voice = audio && audio.voices.get(id);
  const context = audio && audio.context;
  if (!voice || !voice.clip.buffer || !context || context.state !== "running") return;
  if (!voice.gain) {
    voice.gain = context.createGain();
    voice.gain.gain.value = voice.mute ? 0 : 1;
    voice.gain.connect(context.destination);
  }
  const source = context.createBufferSource();
  source.buffer = voice.clip.buffer;
  source.loop = voice.loop;
  source.connect(voice.gain);
  source.onended = () => {
    if (voice.source !== source) return;
    voice.source = null;
    source.disconnect();
  };
  voice.source = source;
  source.start(0, Math.max(0, Math.min(offset, voice.clip.buffer.duration)));
});

// A source whose loop goes off plays to the end of its pass and ends there, as the voice does.
EM_JS(void, lr_wa_voice_loop, (int id, int loop), {
  const voice = Module.lrAudio && Module.lrAudio.voices.get(id);
  if (!voice) return;
  voice.loop = loop !== 0;
  if (voice.source) voice.source.loop = voice.loop;
});

EM_JS(void, lr_wa_voice_mute, (int id, int mute), {
  const voice = Module.lrAudio && Module.lrAudio.voices.get(id);
  if (!voice) return;
  voice.mute = mute !== 0;
  if (voice.gain) voice.gain.gain.value = voice.mute ? 0 : 1;
});

WebAudioDevice* theDevice = nullptr;  // one a page: the page's listeners and context are one

}  // namespace

std::unique_ptr<WebAudioDevice> WebAudioDevice::Open(std::string& error) {
  if (theDevice) {
    error = "a Web Audio device is open already";
    return nullptr;
  }
  if (!lr_wa_open()) {
    error = "the browser has no Web Audio";
    return nullptr;
  }
  auto device = std::unique_ptr<WebAudioDevice>(new WebAudioDevice());
  theDevice = device.get();
  return device;
}

WebAudioDevice::~WebAudioDevice() {
  lr_wa_close();
  voices.clear();
  theDevice = nullptr;
}

VoiceId WebAudioDevice::CreateVoice(std::shared_ptr<const AudioClip> clip) {
  const AudioClip* raw = clip.get();
  const VoiceId id = clock.CreateVoice(std::move(clip));
  const int frames = raw ? static_cast<int>(raw->FrameCount()) : 0;
  lr_wa_voice_create(static_cast<int>(id), static_cast<int>(reinterpret_cast<std::uintptr_t>(raw)),
                     raw ? raw->Samples.data() : nullptr, frames, raw ? raw->Channels : 0, raw ? raw->SampleRate : 0);
  voices.insert(id);
  return id;
}

void WebAudioDevice::DestroyVoice(VoiceId voice) {
  if (!voices.erase(voice)) return;
  lr_wa_voice_stop(static_cast<int>(voice));
  lr_wa_voice_destroy(static_cast<int>(voice));
  clock.DestroyVoice(voice);
}

void WebAudioDevice::Play(VoiceId voice) {
  if (!voices.count(voice)) return;
  clock.Play(voice);
  lr_wa_voice_stop(static_cast<int>(voice));
  if (clock.IsPlaying(voice)) lr_wa_voice_start(static_cast<int>(voice), 0.0);
}

void WebAudioDevice::Stop(VoiceId voice) {
  if (!voices.count(voice)) return;
  clock.Stop(voice);
  lr_wa_voice_stop(static_cast<int>(voice));
}

void WebAudioDevice::SetLoop(VoiceId voice, bool loop) {
  if (!voices.count(voice)) return;
  clock.SetLoop(voice, loop);
  lr_wa_voice_loop(static_cast<int>(voice), loop ? 1 : 0);
}

void WebAudioDevice::SetMute(VoiceId voice, bool mute) {
  if (!voices.count(voice)) return;
  clock.SetMute(voice, mute);
  lr_wa_voice_mute(static_cast<int>(voice), mute ? 1 : 0);
}

void WebAudioDevice::Advance(double unscaledSeconds) { clock.Advance(unscaledSeconds); }

void WebAudioDevice::Resumed() {
  for (VoiceId id : voices) {
    if (!clock.IsPlaying(id)) continue;
    lr_wa_voice_stop(static_cast<int>(id));
    lr_wa_voice_start(static_cast<int>(id), clock.Position(id));
  }
}

}  // namespace lr

extern "C" EMSCRIPTEN_KEEPALIVE void lr_wa_resumed() {
  if (lr::theDevice) lr::theDevice->Resumed();
}

#include "audio/audio_players.h"

#include "audio/audio_engine.h"

namespace brv {
namespace {

AudioPlayerFactory& installedFactory() {
  static AudioPlayerFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<AudioPlayer> createAudioPlayer(AudioUse use) {
  if (installedFactory()) return installedFactory()(use);
  audio::AudioEngineOptions options;
  // A machine without sound (a build server) can ask for the silent output outright.
  options.silentOnly = qEnvironmentVariableIsSet("BRV_AUDIO_SILENT");
  return std::make_unique<audio::AudioEngine>(use, std::move(options));
}

void setAudioPlayerFactory(AudioPlayerFactory factory) { installedFactory() = std::move(factory); }

}  // namespace brv

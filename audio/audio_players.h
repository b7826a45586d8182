#pragma once

#include "interfaces/audio/audio_player.h"

#include <functional>
#include <memory>

namespace brv {

// A new instance for a window. Tests of other windows install a factory that hands out
// doubles; nullptr puts the real engine back.
using AudioPlayerFactory = std::function<std::unique_ptr<AudioPlayer>(AudioUse)>;
std::unique_ptr<AudioPlayer> createAudioPlayer(AudioUse use = AudioUse::Player);
void setAudioPlayerFactory(AudioPlayerFactory factory);

}  // namespace brv

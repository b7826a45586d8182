#pragma once

#include "interfaces/audio/track_decoder.h"

struct AVCodec;
struct AVCodecContext;
struct AVCodecParameters;
struct SwrContext;

namespace brv::audio {

// The converter every decoder of a file puts its frames through: to the store's rate, stereo,
// 16-bit. An FFmpeg error code when it cannot be made.
int openResampler(SwrContext** swr, const AVCodecContext* codec);

// A reader of an uncompressed file whose frames lie one after another from `dataStart` on,
// each the stream's block of bytes, at the store's rate; null when the decoder will not open.
std::unique_ptr<FrameReader> makePcmReader(std::shared_ptr<TrackFile> file, const AVCodec* decoder,
                                           const AVCodecParameters* parameters, qint64 dataStart);

}  // namespace brv::audio

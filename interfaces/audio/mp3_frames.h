#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace brv::audio {

class TrackFile;

// Where each frame of an MP3 file starts, from the frame headers alone: a seek lands on
// the exact frame without reading the file through.
struct Mp3Frames {
  std::vector<qint64> offsets;  // of the sound frames (an Info frame left out)
  // A constant bit rate file needs no list: frame j starts at first + j * bytes / rate,
  // less than a byte off.
  qint64 first = 0, bytes = 0;
  qint64 count = 0;
  int samplesPerFrame = 1152;
  int rate = 0;
  bool lameTag = false;
  qint64 startPad = 0;  // samples the decoder trims from the start

  qint64 offsetOf(qint64 j) const { return offsets.empty() ? first + j * bytes / rate : offsets[size_t(j)]; }
  // The frame that starts at a file position; -1 when none does.
  qint64 indexAt(qint64 position) const;
};

// From the frame headers of the file as it was loaded; false for a file that is no plain
// MP3 (fewer than ten frames, a VBRI header).
bool scanMp3Frames(TrackFile& file, Mp3Frames* out);

// The size of an ID3v2 tag at the start of a file, 0 without one.
qint64 id3TagBytes(const QByteArray& b);
// The exact sample count an MP3 file's Xing/Info and LAME header give (frames less the
// encoder's delay and padding, as the decoder trims them); 0 when the file has none.
qint64 lameTagSamples(const QByteArray& b, int* rate, qint64* delayOut = nullptr);

}  // namespace brv::audio

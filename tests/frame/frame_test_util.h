#pragma once

// Helpers shared by the frame's tests: the trace log's messages and a playlist window that
// the message-box pre-step can see.
#include "interfaces/ansi_codec.h"
#include "playlists/playlist_services.h"

#include "support/temp_program_folder.h"

#include <QRegularExpression>
#include <QStringList>

namespace brv::test {

// The messages of trace.log, without their "(date and time) " prefix; a line without one
// (the rest of a message that held a line break) is kept whole.
inline QStringList traceMessages(const TempProgramFolder& folder) {
  QStringList lines = fromAnsi(folder.read(QStringLiteral("trace.log"))).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  static const QRegularExpression stamp(QStringLiteral("^\\([^)]*\\) "));
  for (QString& line : lines) line.remove(stamp);
  return lines;
}

class FakePlaylists final : public PlaylistServices {
 public:
  FakePlaylists() { setPlaylistServices(this); }
  ~FakePlaylists() override { setPlaylistServices(nullptr); }

  bool visible = false;
  int minimized = 0;

  bool playlistWindowVisible() const override { return visible; }
  void minimizePlaylistWindow() override { ++minimized; }
};

}  // namespace brv::test

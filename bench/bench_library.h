/*
 * Fills song records in memory, drawing the varying fields from one small number generator whose
 * state runs on from song to song.
 */
#pragma once

#include "library/library_state.h"

#include <vector>

namespace brv::bench {

// The same library every run: titles, labels, artists and types spread like a real one.
inline std::vector<SongRecord> makeLibrary(int count) {
  static const char* types[] = {"SC", "HD", "RD", "Clog", "Contra", ""};
  static const char* words[] = {"Swing", "Alabama", "Sweet", "Moon", "River", "Dance",
                                "Walk", "Heart", "Texas", "Blue", "Lady", "Road"};
  // The count must not be negative, since the cast would turn it into a huge size.
  std::vector<SongRecord> songs(static_cast<size_t>(count));
  quint32 seed = 12345;
  // Wraps modulo 2^32; adding, dropping or reordering a draw below changes the values that follow
  // it.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < count; ++i) {
    SongRecord& s = songs[static_cast<size_t>(i)];
    s.Title = QString::fromLatin1(words[next() % 12]) + u' ' + QString::fromLatin1(words[next() % 12]) +
              u' ' + QString::number(next() % 1000);
    s.PartNo = QStringLiteral("RB %1").arg(next() % 5000);
    s.ArtistLast = QString::fromLatin1(words[next() % 12]);
    s.ArtistFirst = QString::fromLatin1(words[next() % 12]);
    s.SongType = QString::fromLatin1(types[next() % 6]);
    // A draw divisible by 3 gives 0; otherwise a second draw gives 110 to 139.
    s.BPM = static_cast<qint16>(next() % 3 == 0 ? 0 : 110 + next() % 30);
    // Either 0 or 46000 to 46999.
    s.LastUsed = next() % 2 == 0 ? 0 : 46000 + next() % 1000;
    if (next() % 4 == 0) s.CueSheet = QStringLiteral("/sheets/x.txt");
    TrackRecord t;
    t.Description = QStringLiteral("Called");
    s.Tracks = {t, t};
  }
  return songs;
}

}  // namespace brv::bench

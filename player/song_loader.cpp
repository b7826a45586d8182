// The song loader: puts a library track or a playlist entry into the player, ready to play.
#include "frame/error_report.h"
#include "frame/trace_log.h"
#include "interfaces/audio/audio_player.h"
#include "interfaces/clock.h"
#include "interfaces/message_box.h"
#include "library/library_grid.h"
#include "library/library_state.h"
#include "player/current_track.h"
#include "player/frm_player.h"
#include "player/loop_points.h"
#include "player/player_state.h"
#include "player/player_widgets.h"
#include "player/sound_math.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>

namespace brv {

qint32 frmPlayer::GetTrackLength() const {
  return mp3play1->GetLoadedState() > 0 ? mp3play1->GetSoundDuration() : 0;
}

void frmPlayer::LoadAudioFile(const QString& file) {
  releaseForLoad();
  audioFileLoaded(file, mp3play1->LoadSound(file));
}

void frmPlayer::releaseForLoad() {
  // A load still on its way is overtaken by this one.
  m_pendingLoad.reset();
  m_playWhenLoaded = false;
  if (mp3play1->GetLoadedState() > 0) {
    WriteTrace(QStringLiteral("Reset player Status"));
    mp3play1->CloseSound();
  }
}

void frmPlayer::audioFileLoaded(const QString& file, qint32 result) {
  PlayerState& s = playerState();
  if (result != -1) s.Binit = true;
  WriteTrace(QStringLiteral("Binit = ") + (s.Binit ? QStringLiteral("True") : QStringLiteral("False")));
  if (s.gCurSong != OwnDataSong) {
    auto& songs = libraryState().gSongs;
    if (s.gCurSong >= 0 && s.gCurSong < static_cast<qint32>(songs.size())) {
      songs[size_t(s.gCurSong)].LastUsed = dateTimeToLastUsed(clock().now());
      // The grid draws LAST USED from the record: its row, when shown, is drawn again.
      if (grid::FindGridRow(s.gCurSong) > 0) grid::RedrawGridSong(s.gCurSong);
    }
  }
  WriteTrace(QStringLiteral("Audio file was loaded (") + file + QLatin1Char(')'));
}

void frmPlayer::LoadSongIntoPlayer(const QString& file, const QString& caption) {
  PlayerLoad load;
  load.file = file;
  load.caption = caption;
  if (const TrackRecord* t = current_track::libraryTrack()) {
    load.eqOn = t->EQOn != 0;
    load.eq = t->EQ;
    load.loopStart = t->LoopStart;
    load.loopEnd = t->LoopEnd;
    load.useLoop = t->UseLoop != 0;
    load.tempo = t->Tempo;
    load.pitch = t->Pitch;
    load.volume = t->Volume;
  }
  beginLoad();
  releaseForLoad();
  m_pendingLoad = load;
  // An engine that loads at once answers inside this call.
  mp3play1->BeginLoadSound(load.file);
}

void frmPlayer::soundLoaded(qint32 result) {
  if (!m_pendingLoad) return;
  const PlayerLoad load = std::move(*m_pendingLoad);
  m_pendingLoad.reset();
  const bool play = std::exchange(m_playWhenLoaded, false);
  audioFileLoaded(load.file, result);
  if (finishLoad(load) && play) PlayLoadedTrack();
}

void frmPlayer::dropPendingLoad() {
  if (!m_pendingLoad) return;
  WriteTrace(QStringLiteral("Song load given up (") + m_pendingLoad->file + QLatin1Char(')'));
  m_pendingLoad.reset();
  m_playWhenLoaded = false;
  mp3play1->CloseSound();
}

bool frmPlayer::loadTrack(const PlayerLoad& load) {
  current_track::take(load);
  beginLoad();
  LoadAudioFile(load.file);
  return finishLoad(load);
}

void frmPlayer::beginLoad() {
  WriteTrace(QStringLiteral("Begin Song Load"));
  // A target-BPM measurement of the previous track would never get its answer.
  WaitingForBpm = false;
}

bool frmPlayer::finishLoad(const PlayerLoad& load) {
  // A failed load shows in the length, as the audio control reports it.
  PlayerState& s = playerState();
  LoopNum = 0;
  LoopOffset = 0;

  CheckEQChanges = false;
  for (int i = 0; i <= 10; ++i) sldEQ[size_t(i)]->setValue(load.eq[size_t(i)]);
  CheckEQChanges = true;
  chkEQ->setChecked(!load.eqOn);
  chkEQ->setChecked(load.eqOn);
  WriteTrace(QStringLiteral("EQ set"));
  WriteTrace(QStringLiteral("Getting Track Length"));

  const qint32 ms = mp3play1->GetSoundDuration();
  s.gSongSecs = songSecsFromMs(ms);
  WriteTrace(QStringLiteral("Setting Looping"));
  s.gMaxLoopEnd = load.exactLength ? ms : s.gSongSecs * 1000;
  s.gMaxLoopStart = s.gMaxLoopEnd;
  if (!load.keepTempoPitch) {
    s.gTempo = load.tempo;
    s.gPitch = load.pitch;
  }
  const qint32 volume = load.volume == 0 ? s.gDefaultVolume : load.volume;
  loadLoopPoints(s, load.loopStart, load.loopEnd);
  s.gUseLoop = load.useLoop;
  chkUseLoop->setChecked(load.useLoop);

  picLpSldBox->setGeometry(pbarTime->x() - 75 / 15, pbarTime->y() - 315 / 15, pbarTime->width() + 150 / 15, 315 / 15);
  if (s.gMaxLoopEnd <= 0 || s.gSongSecs <= 0) {
    PrepareMsgBox();
    // The file is named, so that the caller knows which one to look at.
    msgBox(QStringLiteral("Failed to get track length. This track may be corrupt.\n\n") +
               QDir::toNativeSeparators(load.file),
           MsgButtons::OkCancel, MsgIcon::None, QStringLiteral("Player Error"));
    showPlayer();
    return false;
  }
  const double barTwips = pbarTime->width() * 15.0;
  s.gPxPerMs = float(barTwips / s.gMaxLoopEnd);
  s.gMsPerPx = float(s.gMaxLoopEnd / barTwips);
  SetSld(0, s.gLoopPts[0]);
  SetSld(1, s.gLoopPts[1]);
  sldTempo->setValue(s.gTempo);
  sldPitch->setValue(s.gPitch);
  sldVolume->setValue(volume);
  DrawLpSld();
  StopLooping = false;
  sendLoopRegion();
  WriteTrace(QStringLiteral("Track Settings Loaded"));

  setWindowTitle(load.caption);
  lblTime->clear();
  pctbarTime->clear();
  TimeBarColorboxes();
  TimeBarLabels();
  pbarTime->setValue(0);
  drawPlayNormal();
  pctbarTime->setScaleWidth(2.0 * s.gSongSecs);
  pbarTime->setMaximum(2 * s.gSongSecs);
  s.gPlayerInUse = true;
  WriteTrace(QStringLiteral("Player display loaded"));
  showPlayer();
  WriteTrace(QStringLiteral("Song Load complete"));
  return true;
}

}  // namespace brv

#pragma once

#include <QFont>

#include <functional>

namespace brv {

class frmShell;

// The main window's commands that have logic of their own. Message boxes carry the
// program's title.

// Sets every song's last-used date to never, after asking; recreates an empty lastused.kel.
void ClearLastUsedInfo();

// "Play List on Top" and "Cue Sheet on Top": switch their group between the top-level and
// the child kind, keep at most one group on top and write pos.cfg. A menu click has turned
// the item's check mark over already (markTurned); a call from code turns it here.
void PlayListOnTop(frmShell& shell, bool markTurned);
void CueSheetOnTop(frmShell& shell, bool markTurned);

// A click on entry index of "&Playlists": loads that saved playlist; "(none)" does nothing.
void PlaylistEntry(int index);

// "Edit Song": the song editor on the grid's current song (the placeholder row's "-1" opens
// it for a new song).
void EditSong();

// The font dialog, behind a seam so that tests can answer it. It returns the chosen font,
// or the font it was given after Cancel.
using FontPicker = std::function<QFont(const QFont& given, QWidget* parent)>;
void setFontPicker(FontPicker picker);  // empty puts the real dialog back
// The grid's body font, its heading row's font and the playlist grid's font.
void PickGridFont();
void PickHeaderFont();
void PickPlaylistFont();

// Writes a desktop launcher that starts this program; a failure is reported and harmless.
void CreateDesktopIcon();

// Saves the library, shell.cfg, sheet.cfg and, once the player has been used, player.cfg
// and a changed playlist.
void SaveAllSettings();

// "Create New Blank Cue Sheet": a new document in the document viewer; silent on failure.
void CreateNewBlankCueSheet();

// The document viewer's menu bar and tool bars, mirrored by the two check marks.
void ShowMenubar(frmShell& shell);
void ShowToolbar(frmShell& shell);

// "Change Library to reflect new Song/Cue Sheet Location".
void ChangeSongLocation();

// "About...": the about window, modal, owned by the main window.
void ShowAbout(frmShell& shell);

}  // namespace brv

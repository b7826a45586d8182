#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace brv {

// One CALLERLAB reference file: the menu item that opens it and its name in "\CLab\".
struct RefFile {
  const char* name;      // the program-wide name of its path
  const char* fileName;  // as shipped
  const char* menuItem;  // the main window's item
};

// The thirteen reference files, in the order start-up sets their paths.
extern const RefFile kRefFiles[13];

// The values start-up sets for the whole run beside the settings paths of the frame state.
struct StartupState {
  QString gCLabFolder;                 // program folder + "\CLab\"
  QMap<QString, QString> gRefFiles;    // RefFile::name -> full path
  QStringList gFieldNames;             // the nine grid headings
  qint16 gFieldCount = 0;
  bool gWordForced = false;            // ww.cfg line 1
  bool gUseWordViewer = false;         // ww.cfg line 2
  QString gWordVersion;                // "0" when no office suite was found
  QMap<QString, bool> gTypeFilter;     // "SC", "HD", "RD", "CLOG", "OTHER" -> shown

  // The path of a reference file by its program-wide name ("gRefListMS").
  QString refPath(const QString& name) const { return gRefFiles.value(name); }
};

StartupState& startupState();
void resetStartupState();

}  // namespace brv

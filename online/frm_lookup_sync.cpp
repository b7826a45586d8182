#include "online/frm_lookup_sync.h"

#include "frame/frame_state.h"
#include "frame/trace_log.h"
#include "interfaces/file_store.h"
#include "interfaces/paths.h"
#include "interfaces/twips.h"
#include "library/data_lookup.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A folder under the program folder in whatever letter case it has on disk; one that has
// gone is made again under the name the rest of the program uses.
QString localFolder(const QString& name) {
  const QString& program = frameState().programFolder;
  const QString found = findCaseBlind(program, name);
  if (!folderExists(found)) QDir().mkpath(found);
  return found + QLatin1Char('/');
}

bool isLookupFile(const QString& name) {
  return name == QLatin1String("Lookup.ptr") || name == QLatin1String("Lookup.dat");
}

}  // namespace

QString LookupSyncFolder(const QString& remoteName) {
  if (remoteName.size() > 4 && remoteName.left(remoteName.size() - 4) == QLatin1String("Lookup"))
    return QStringLiteral("\\Lookups\\");
  return QStringLiteral("\\CLAB\\");
}

frmLookupSync::frmLookupSync() {
  setUpWindow(QStringLiteral("frmLookupSync"), QStringLiteral("Update Data Lookup Callerlab Files"),
              7365, 1875);

  createStatusArea(twipRect(45, 45, 7245, 960), twipRect(45, 1035, 7230, 255));

  Command1 = new QPushButton(QStringLiteral("Cancel"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(twipRect(6075, 1350, 1215, 495));
}

void frmLookupSync::Load() {
  Busy busy(*this);
  createClient();
  if (!showConnecting()) return;
  if (!connectClient(QStringLiteral("/lookup"))) {
    setStatus(connectFailureText(QStringLiteral(
        "There was an error connecting to the online resource server. Please make sure you are "
        "connected to the internet and try again.")));
    return;
  }
  setStatus(m_status + QStringLiteral("Retrieving Lookup files") + kCrLf);
  yieldOnce();
  oftp->GetDirectoryListing(QStringLiteral("*.*"));
  yieldOnce();
  if (unloading()) return;
  bool lookupFailed = false;
  for (const QString& name : listingNames(*oftp)) {
    setStatus(QStringLiteral("Downloading ") + name);
    const QString folder = LookupSyncFolder(name);
    const QString target =
        localFolder(folder == QLatin1String("\\Lookups\\") ? QStringLiteral("Lookups")
                                                           : QStringLiteral("CLab")) +
        name;
    if (!getFile(target, name)) {
      setStatus(QStringLiteral("Error Downloading file - ") + name + kCrLf);
      if (isLookupFile(name)) lookupFailed = true;
    }
    if (unloading()) return;
  }
  // The index and the records carry one version stamp: they are only replaced as a pair that
  // belongs together and reads, and not after one of them failed to arrive.
  const QString staging = localFolder(QStringLiteral("Lookups"));
  QString why;
  if (lookupFailed)
    why = QStringLiteral("a download failed");
  else if (LookupPairChecks(staging + QStringLiteral("Lookup.dat"), staging + QStringLiteral("Lookup.ptr"), &why) &&
           !replaceLookupFiles(staging))
    why = QStringLiteral("the files in use could not be replaced");
  QString done = QStringLiteral("File update complete");
  if (!why.isEmpty()) {
    done += kCrLf + QStringLiteral("The lookup files were not updated: ") + why +
            QStringLiteral(". The lookup files in use are kept; the downloaded ones are in ") +
            QDir::toNativeSeparators(staging) + QLatin1Char('.');
  }
  setStatus(done);
  WriteTrace(m_status);
}

bool frmLookupSync::replaceLookupFiles(const QString& stagingFolder) {
  const FrameState& frame = frameState();
  QByteArray ptr;
  QByteArray dat;
  if (!readWholeFile(stagingFolder + QStringLiteral("Lookup.ptr"), &ptr) ||
      !readWholeFile(stagingFolder + QStringLiteral("Lookup.dat"), &dat)) {
    WriteTrace(QStringLiteral("Lookup files not replaced: the new ones are not there"));
    return false;
  }
  // The index in use goes back when the records cannot follow it: never a new index over old
  // records.
  QByteArray livePtr;
  const bool hadPtr = readWholeFile(frame.gLookupPtrFile, &livePtr);
  bool replaced = writeWholeFile(frame.gLookupPtrFile, ptr);
  if (replaced && !writeWholeFile(frame.gLookupDatFile, dat)) {
    if (hadPtr) writeWholeFile(frame.gLookupPtrFile, livePtr);
    replaced = false;
  }
  if (!replaced) WriteTrace(QStringLiteral("Lookup files could not be replaced"));
  return replaced;
}

}  // namespace brv

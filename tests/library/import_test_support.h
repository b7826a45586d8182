#pragma once

// Doubles and fixtures of the import engine's tests: scripted import dialogs, a music folder
// in the temporary home, files to drop, and lookup files built field by field.

#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "library/crypto.h"
#include "library/data_lookup.h"
#include "library/import_dialogs.h"
#include "library/import_state.h"
#include "library/music_folder.h"
#include "library_window/shell_state.h"

#include "library_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace brv::test {

class FakeImportDialogs final : public ImportDialogs {
 public:
  FakeImportDialogs() { setImportDialogs(this); }
  ~FakeImportDialogs() override { setImportDialogs(nullptr); }

  ImportAnswer Ask(const QString& message, const QString& title) override {
    asks.append({message, title});
    if (onAsk) onAsk();
    return answers.isEmpty() ? ImportAnswer::Yes : answers.takeFirst();
  }
  void progressLoad() override { progress.append(QStringLiteral("load")); }
  void progressMax(qint32 n) override { progress.append(QStringLiteral("max %1").arg(n)); }
  void progressSay(const QString& text) override { progress.append(QStringLiteral("say ") + text); }
  void progressShow() override { progress.append(QStringLiteral("show")); }
  void progressTick() override {
    if (++ticks == failAtTick) throw BrvError(380, QStringLiteral("Invalid property value"));
  }
  void progressClose() override { progress.append(QStringLiteral("close")); }
  QString pickFolder(const QString& preset) override {
    presets.append(preset);
    return picked;
  }
  QString chooseImportFile() override { return importFile; }
  void loadLookupIndex() override {
    ++lookupLoads;
    runLookupLoad();
  }
  void setBusyPointer(bool busy) override { pointer.append(busy); }
  void yield() override { ++yields; }

  struct Question {
    QString message;
    QString title;
  };
  QList<ImportAnswer> answers;
  QList<Question> asks;
  std::function<void()> onAsk;
  QStringList progress;
  int ticks = 0;
  int failAtTick = -1;
  QStringList presets;
  QString picked;
  QString importFile;
  int lookupLoads = 0;
  QList<bool> pointer;
  int yields = 0;
};

// One entry of the lookup files.
struct LookupSample {
  QString key;
  QString title;
  QString artistFirst;
  QString artistLast;
  qint16 type = 0;
  QString level;
  QString occasion;
  QString comments;
  qint16 bpm = 0;
};

// A fresh library and import engine in a temporary program folder, with a music folder
// "~/MP3/" stored in import.cfg and a folder "~/drop/" to drop from.
class ImportTest : public LibraryTest {
 protected:
  ImportTest() {
    resetImportState();
    resetShellState();
    QDir().mkpath(music());
    QDir().mkpath(dropFolder());
    storeMusicFolder(QStringLiteral("C:\\MP3\\"));
  }
  ~ImportTest() override {
    resetImportState();
    resetShellState();
  }

  QString music() const { return folder.home() + QStringLiteral("/MP3"); }
  QString music(const QString& name) const { return music() + QLatin1Char('/') + name; }
  QString dropFolder() const { return folder.home() + QStringLiteral("/drop"); }
  QString dropped(const QString& name) const { return dropFolder() + QLatin1Char('/') + name; }

  void storeMusicFolder(const QString& stored) const {
    folder.write(QStringLiteral("\\config\\import.cfg"), musicFolderFileBytes(stored));
  }
  // A file with its own name as content, so that a test can tell which one lies where.
  static QString makeFile(const QString& path, const QByteArray& content = QByteArray()) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) out.write(content.isEmpty() ? path.toUtf8() : content);
    return path;
  }
  static QByteArray contentOf(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  QStringList dropFiles(const QStringList& names) const {
    QStringList out;
    for (const QString& n : names) out.append(makeFile(dropped(n)));
    return out;
  }

  // lookup.ptr and lookup.dat with the stored (scrambled) texts; keys in index order.
  void writeLookup(const QList<LookupSample>& entries) const {
    const LookupFiles files = lookupFiles(entries, 1.5f, 1.5f);
    folder.write(QStringLiteral("lookup.ptr"), files.ptr);
    folder.write(QStringLiteral("lookup.dat"), files.dat);
  }
  static LookupSample lookupSample(const QString& key) {
    return {key, QStringLiteral("SING A SONG"), QStringLiteral("JOHN"), QStringLiteral("o'brien-smith"), 0,
            QStringLiteral("Plus"), QStringLiteral("spring fling"), QStringLiteral("new release"), 128};
  }

  void giveSongs(std::vector<SongRecord> library) {
    songs() = std::move(library);
    libraryState().gLibraryEmpty = songs().empty();
  }

  FakeImportDialogs dialogs;
};

}  // namespace brv::test

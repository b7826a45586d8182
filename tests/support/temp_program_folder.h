#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace brv::test {

// A temporary program folder for one test: the frame state points into it, drive roots
// ("c:\") map to a "home" folder inside it, and it is removed afterwards.
class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();

  QString path() const { return m_dir.path(); }
  // The program folder joined with a literal such as "\config\shell.cfg".
  QString file(const QString& literal) const;
  QString home() const;

  void write(const QString& literal, const QByteArray& bytes) const;
  QByteArray read(const QString& literal) const;
  bool exists(const QString& literal) const;

 private:
  QTemporaryDir m_dir;
};

}  // namespace brv::test

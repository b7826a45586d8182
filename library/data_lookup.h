#pragma once

#include <QString>

#include <functional>

namespace brv {

// The lookup database: the index lookup.ptr, read once per run into gLookupIndex, and the
// records of lookup.dat, read one at a time. Lengths, counts and positions from either file
// (they come from a download) are checked against the file's size: a damaged file gives a
// message and an empty index, never a crash.

// What the progress window does during a load.
struct LookupLoadHooks {
  std::function<void(int)> setMaximum;  // the progress bar's maximum
  std::function<void()> tick;           // after every 50 entries
  std::function<void()> yield;          // after every entry: let window messages run
};

// The message of the load window's label.
inline const QString kLookupLoadingText =
    QStringLiteral("Reading Lookup File... (This will only happen once per session.)");

// What the load window does when it opens: checks that the two files belong together and
// loads the index, or says why it cannot.
void runLookupLoad(const LookupLoadHooks& hooks = {});

// True when the version stamps at byte 1 of both files are equal.
bool LookupFilesPaired(const QString& datPath, const QString& ptrPath);
void ShowMispairedMessage();

// A downloaded pair that may replace the live one: both files there, their stamps equal and
// every index entry read whole and pointing into the records. False, with the reason, when not.
bool LookupPairChecks(const QString& datPath, const QString& ptrPath, QString* why = nullptr);

// Reads the whole index. Stops before the next entry once gCancelLoad is set (the index
// then holds one empty entry). False, after a message, when the file is damaged.
bool LoadLookupIndex(const QString& ptrPath, const LookupLoadHooks& hooks = {});

// The index of the first entry from hint on whose key matches the name (as it stands,
// without blanks, or with the name's underscores removed), or -1. The scan stops at the
// first key whose first character sorts after the name's.
qint32 FindLookupKey(const QString& name, qint32 hint);

// Fills gLookupRec from an index entry and its record in lookup.dat. False when the index
// names no loaded entry or the record does not read (then after a message).
bool ReadLookupRecord(qint32 index);

}  // namespace brv

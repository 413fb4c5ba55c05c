#pragma once
// A file's stamp (store_file.h) kept in a small file of its own, for a later program: one that
// finds the file matching the kept stamp knows no other hand touched it since. Nothing cut it
// short, wrote over it or put another file in its place.
//
// A kept stamp that is missing, unreadable or of another file simply doesn't match: the worst a
// lost or torn one costs is the work it was meant to save.

#include <QString>

namespace pelloran {

// Whether `path` is an existing file exactly as the stamp kept in `stampPath` says.
bool matchesKeptStamp(const QString& path, const QString& stampPath);

// Keeps the stamp of `path` as it is now in `stampPath` (readable by its owner only), without a
// sync: one lost in a power cut only means a later check. Forgets it when `path` can't be
// stamped.
void keepStamp(const QString& path, const QString& stampPath);

// Removes the kept stamp, so that the next program checks the file.
void forgetStamp(const QString& stampPath);

}  // namespace pelloran

#pragma once
// A picture file of raw pixels, used in place rather than read: the image's pixels are the
// file's pages in the page cache, mapped read-only. Reading 1.6 MB into fresh memory costs a
// page fault for every 4 KB before a byte of it is drawn; drawing from the mapping costs a
// fault for every 64 KB, on pages most often in memory already.

#include <QImage>
#include <QSize>
#include <QString>

namespace pelloran {

// The file at `path` as an image of `pixels` in `format`, rows packed one after another with no
// padding; null when it can't be opened or its size is not exactly that. The image never writes
// to the file (a change makes a copy) and the mapping lives as long as the image and its copies.
// Whoever replaces the file must write a new one and rename it over the old (QSaveFile): the
// mapped pages then stay those of the old file. Cutting the file short in place would take
// pages from under the image.
QImage mapImageFile(const QString& path, const QSize& pixels, QImage::Format format);

}  // namespace pelloran

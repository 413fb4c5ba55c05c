/*
 * Keeps a file's stamp as one line of text in a side file, and later stamps the file again and
 * compares the two lines. keepStamp writes the line, matchesKeptStamp checks it, and forgetStamp
 * removes the side file when no stamp can be taken or the line was not written whole.
 */
#include "store/kept_stamp.h"

#include "store/store_file.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace pelloran {

namespace {

// Five decimal numbers on one line; a kept stamp matches when it reads exactly so.
QByteArray encode(const FileStamp& stamp) {
    return QByteArrayList{QByteArray::number(stamp.device), QByteArray::number(stamp.inode),
                          QByteArray::number(stamp.size), QByteArray::number(stamp.mtimeNs),
                          QByteArray::number(stamp.ctimeNs)}
               .join(' ') +
           '\n';
}

}  // namespace

bool matchesKeptStamp(const QString& path, const QString& stampPath) {
    const FileStamp now = stampOfPath(path);
    if (!now.known || !now.exists) {
        return false;
    }
    constexpr qint64 kLongestStamp = 160;  // five 64-bit numbers and their separators
    const StoreFileRead kept = readStoreFile(stampPath, kLongestStamp);
    // Comparing the encoded text rather than parsed numbers means that any torn, padded or foreign
    // content fails the match.
    return kept.status == StoreFileRead::Status::Read && kept.content == encode(now);
}

void keepStamp(const QString& path, const QString& stampPath) {
    const FileStamp now = stampOfPath(path);
    if (!now.known || !now.exists) {
        forgetStamp(stampPath);
        return;
    }
    // O_TRUNC drops an older stamp before the new one is written, and O_NOFOLLOW refuses a
    // symbolic link at stampPath.
    const int fd = ::open(QFile::encodeName(stampPath).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return;
    }
    const QByteArray text = encode(now);
    const bool whole = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    // A short write would leave a partial line that never matches, so the side file is removed.
    if (!whole) {
        forgetStamp(stampPath);
    }
}

void forgetStamp(const QString& stampPath) {
    ::unlink(QFile::encodeName(stampPath).constData());
}

}  // namespace pelloran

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
    const int fd =
        ::open(QFile::encodeName(stampPath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    char buffer[160];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return got > 0 && got < ssize_t(sizeof buffer) && QByteArray(buffer, int(got)) == encode(now);
}

void keepStamp(const QString& path, const QString& stampPath) {
    const FileStamp now = stampOfPath(path);
    if (!now.known || !now.exists) {
        forgetStamp(stampPath);
        return;
    }
    const int fd = ::open(QFile::encodeName(stampPath).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return;
    }
    const QByteArray text = encode(now);
    const bool whole = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    if (!whole) {
        forgetStamp(stampPath);
    }
}

void forgetStamp(const QString& stampPath) {
    ::unlink(QFile::encodeName(stampPath).constData());
}

}  // namespace pelloran

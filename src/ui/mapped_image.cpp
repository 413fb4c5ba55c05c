/*
 * Maps a file of raw pixels read-only and wraps the mapping in a QImage that draws straight from
 * it. The image's cleanup callback, unmap, deletes a Mapping, and the Mapping's destructor calls
 * munmap. Ownership of the Mapping passes to the image only once the image is known to be valid.
 */
#include "ui/mapped_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <memory>

namespace pelloran {

namespace {

class Mapping {
public:
    Mapping(void* data, size_t size) : data_(data), size_(size) {}
    ~Mapping() { munmap(data_, size_); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

private:
    void* data_;
    size_t size_;
};

void unmap(void* mapping) {
    const std::unique_ptr<Mapping> owned(static_cast<Mapping*>(mapping));
}

}  // namespace

QImage mapImageFile(const QString& path, const QSize& pixels, QImage::Format format) {
    if (pixels.isEmpty()) {
        return {};
    }
    // Rounds bits up to whole bytes: 3 pixels at 1 bit per pixel give (3 + 7) / 8 = 1 byte per
    // row.
    const qint64 rowBytes =
        (qint64(pixels.width()) * QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
    const qint64 size = rowBytes * pixels.height();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    struct stat info {};
    void* data = MAP_FAILED;
    // Only a regular file of exactly rowBytes times height bytes is mapped; any other size leaves
    // data at MAP_FAILED and the function returns a null image.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == size) {
        data = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);  // the mapping holds the file
    if (data == MAP_FAILED) {
        return {};
    }
    auto mapping = std::make_unique<Mapping>(data, size_t(size));
    QImage image(static_cast<const uchar*>(data), pixels.width(), pixels.height(), rowBytes, format,
                 unmap, mapping.get());
    if (image.isNull()) {
        return {};  // `mapping` unmaps
    }
    static_cast<void>(mapping.release());  // the image's cleanup owns it now
    return image;
}

}  // namespace pelloran

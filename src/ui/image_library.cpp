#include "ui/image_library.h"

#include "ui/mapped_image.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstring>

namespace pelloran {

namespace {

QString& keptFolder() {
    static QString folder;
    return folder;
}

// "<name>-<w>x<h>-<source digest>.argb": the premultiplied pixels as they are, row after row;
// a new source or size is a new file. The prefix before the digest names the older copies.
QString keptPrefix(const QString& name, const QSize& pixels) {
    QString base = name;
    base.truncate(base.lastIndexOf(QLatin1Char('.')) > 0 ? base.lastIndexOf(QLatin1Char('.'))
                                                         : base.size());
    return QStringLiteral("%1-%2x%3-").arg(base).arg(pixels.width()).arg(pixels.height());
}

QString keptFile(const QString& name, const QSize& pixels) {
    QFile source(ImageLibrary::resourcePath(name));
    if (!source.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray digest =
        QCryptographicHash::hash(source.readAll(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(keptFolder())
        .filePath(keptPrefix(name, pixels) + QString::fromLatin1(digest) + QStringLiteral(".argb"));
}

// The size of the view box on an SVG's root element, read without the rest of the picture (the
// login backdrop's size is wanted before its first frame, where a whole parse costs half a
// millisecond); empty when the root has none in the plain "x y width height" form.
QSizeF rootViewBoxSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringList box = xml.attributes()
                                    .value(QLatin1String("viewBox"))
                                    .toString()
                                    .replace(QLatin1Char(','), QLatin1Char(' '))
                                    .simplified()
                                    .split(QLatin1Char(' '));
        bool wide = false;
        bool tall = false;
        const QSizeF size(box.value(2).toDouble(&wide), box.value(3).toDouble(&tall));
        return box.size() == 4 && wide && tall && !size.isEmpty() ? size : QSizeF();
    }
    return {};
}

// The pictures kept in memory, by name, pixel size and ratio: few, and large.
QHash<QString, QImage>& keptImages() {
    static QHash<QString, QImage> images;
    return images;
}

constexpr qsizetype kKeptImagesHeld = 4;

void holdKept(const QString& key, const QImage& image) {
    QHash<QString, QImage>& held = keptImages();
    if (held.size() >= kKeptImagesHeld && !held.contains(key)) {
        held.clear();
    }
    held.insert(key, image);
}

// Off the UI thread: the picture is on screen already, the file only spares the next start.
void keepInBackground(const QString& path, const QString& olderPrefix, const QImage& image) {
    QThreadPool::globalInstance()->start([path, olderPrefix, image] {
        const QFileInfo info(path);
        if (!QDir().mkpath(info.absolutePath())) {
            return;
        }
        QDir dir = info.absoluteDir();
        for (const QString& older : dir.entryList({olderPrefix + QStringLiteral("*")})) {
            dir.remove(older);  // drawn from an older source
        }
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            return;
        }
        const qint64 rowBytes = qint64(image.width()) * 4;
        for (int y = 0; y < image.height(); ++y) {
            f.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
        }
        f.commit();
    });
}

}  // namespace

QString ImageLibrary::resourcePath(const QString& name) {
    QString base = name;
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        base.truncate(dot);
    }
    return QStringLiteral(":/pelloran/images/") + base + QStringLiteral(".svg");
}

bool ImageLibrary::has(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(resourcePath(name));
}

QSizeF ImageLibrary::naturalSize(const QString& name) {
    // Reading the size parses the whole SVG: each name's is read once.
    static QHash<QString, QSizeF> known;
    const auto found = known.constFind(name);
    if (found != known.constEnd()) {
        return *found;
    }
    QSizeF size;
    if (has(name)) {
        size = rootViewBoxSize(resourcePath(name));
        if (size.isEmpty()) {
            size = QSvgRenderer(resourcePath(name)).viewBoxF().size();
        }
    }
    known.insert(name, size);
    return size;
}

void ImageLibrary::setKeptFolder(const QString& folder) {
    keptFolder() = folder;
    keptImages().clear();
}

QImage ImageLibrary::keptImage(const QString& name, const QSize& logicalSize,
                               qreal devicePixelRatio) {
    return keptImageOrLater(name, logicalSize, devicePixelRatio, nullptr, {});
}

QImage ImageLibrary::keptImageOrLater(const QString& name, const QSize& logicalSize,
                                      qreal devicePixelRatio, QObject* context,
                                      const std::function<void()>& ready) {
    const QSize pixels(qRound(logicalSize.width() * devicePixelRatio),
                       qRound(logicalSize.height() * devicePixelRatio));
    if (keptFolder().isEmpty() || !has(name) || pixels.isEmpty()) {
        return pixmap(name, logicalSize, devicePixelRatio).toImage();
    }
    const QString key = QStringLiteral("%1:%2x%3@%4")
                            .arg(name)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(devicePixelRatio);
    if (const auto held = keptImages().constFind(key); held != keptImages().constEnd()) {
        return *held;
    }
    // The ratio is set while the picture has no other holder: on a shared one it would copy.
    const auto keep = [key, devicePixelRatio](QImage picture) {
        picture.setDevicePixelRatio(devicePixelRatio);
        holdKept(key, picture);
        return picture;
    };
    const QString path = keptFile(name, pixels);
    if (QImage kept = mapImageFile(path, pixels, QImage::Format_ARGB32_Premultiplied);
        !kept.isNull()) {
        return keep(std::move(kept));
    }
    if (!context) {
        QImage drawn = image(name, pixels);
        if (drawn.isNull()) {
            return {};
        }
        QImage kept = keep(std::move(drawn));
        keepInBackground(path, keptPrefix(name, pixels), kept);
        return kept;
    }
    // Drawn once however often it is asked for meanwhile; the picture is held, and written to
    // the file, back on the asking thread.
    static QSet<QString> drawing;
    if (drawing.contains(key)) {
        return {};
    }
    drawing.insert(key);
    QPointer<QObject> guard(context);
    const auto draw = [name, pixels, path, key, guard, ready, keep] {
        QImage drawn = image(name, pixels);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [drawn = std::move(drawn), name, pixels, path, key, guard, ready, keep]() mutable {
                drawing.remove(key);
                if (drawn.isNull()) {
                    return;
                }
                keepInBackground(path, keptPrefix(name, pixels), keep(std::move(drawn)));
                if (guard && ready) {
                    ready();
                }
            },
            Qt::QueuedConnection);
    };
    // Started once the turn asking for it is over: asked for while a frame is painted, as the
    // login backdrop is, the drawing would otherwise take the processor that frame is using.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [draw] { QThreadPool::globalInstance()->start(draw); });
    return {};
}

QImage ImageLibrary::image(const QString& name, const QSize& pixelSize) {
    if (!has(name) || pixelSize.isEmpty()) {
        return {};
    }
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid()) {
        return {};
    }
    QImage out(pixelSize, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    return out;
}

QPixmap ImageLibrary::pixmap(const QString& name, const QSize& logicalSize,
                             qreal devicePixelRatio) {
    return tinted(name, logicalSize, devicePixelRatio, QColor());
}

QPixmap ImageLibrary::tinted(const QString& name, const QSize& logicalSize, qreal devicePixelRatio,
                             const QColor& tint) {
    const QString key = QStringLiteral("pelloran:%1:%2x%3@%4:%5")
                            .arg(name)
                            .arg(logicalSize.width())
                            .arg(logicalSize.height())
                            .arg(devicePixelRatio)
                            .arg(tint.isValid() ? tint.name(QColor::HexArgb) : QString());
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    const QSize pixels(qRound(logicalSize.width() * devicePixelRatio),
                       qRound(logicalSize.height() * devicePixelRatio));
    QImage drawn = image(name, pixels);
    if (drawn.isNull()) {
        return {};
    }
    if (tint.isValid()) {
        QPainter painter(&drawn);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(drawn.rect(), tint);
    }
    QPixmap result = QPixmap::fromImage(std::move(drawn));
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

}  // namespace pelloran

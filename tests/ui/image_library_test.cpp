// A large picture kept in the data folder is the very picture drawn from its source, read back
// at the next start; a damaged or foreign file is drawn again.

#include "ui/artwork_icon.h"
#include "ui/image_library.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QThreadPool>

namespace pelloran {
namespace {

TEST(ImageLibraryTest, AKeptPictureIsTheDrawnOneReadBack) {
    QTemporaryDir home;
    const QString folder = QDir(home.path()).filePath(QStringLiteral("cache/images"));
    ImageLibrary::setKeptFolder(folder);
    const QString name = QStringLiteral("loginBack.png");
    const QSize size(320, 480);
    const QImage drawn = ImageLibrary::image(name, size * 1.5);
    ASSERT_FALSE(drawn.isNull());

    EXPECT_EQ(ImageLibrary::keptImage(name, size, 1.5), drawn);  // drawn, then kept
    QThreadPool::globalInstance()->waitForDone();
    const QStringList kept = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString file = QDir(folder).filePath(kept.first());

    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"as written", [] {}},
        {"cut short", [&] { QFile(file).resize(1000); }},
        {"empty", [&] { QFile(file).resize(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QThreadPool::globalInstance()->waitForDone();
        ImageLibrary::setKeptFolder(folder);  // lets go of the picture held, as a new run would
        c.damage();
        const QImage again = ImageLibrary::keptImage(name, size, 1.5);
        EXPECT_EQ(again, drawn);
        EXPECT_EQ(again.devicePixelRatio(), 1.5);
    }
    // Another size is another file; the one of this size stays.
    ImageLibrary::keptImage(name, QSize(200, 300), 1.5);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    // A picture read back stays whole once its file is replaced the way the writer does it
    // (a new file renamed over it) or removed, as an older copy is.
    QThreadPool::globalInstance()->waitForDone();
    ImageLibrary::setKeptFolder(folder);
    const QImage inUse = ImageLibrary::keptImage(name, size, 1.5);
    {
        QSaveFile other(file);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(QByteArray(QFileInfo(file).size(), '\x7f'));
        ASSERT_TRUE(other.commit());
    }
    EXPECT_EQ(inUse, drawn);
    // while a later run takes the pixels from the file as it now is
    ImageLibrary::setKeptFolder(folder);
    EXPECT_EQ(ImageLibrary::keptImage(name, size, 1.5).pixel(7, 7), 0x7f7f7f7fu);
    ImageLibrary::setKeptFolder(folder);
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(inUse, drawn);
    ImageLibrary::setKeptFolder(QString());
}

// The size read from the root element alone is the one the whole picture's parse gives, for
// every picture the program has.
TEST(ImageLibraryTest, EveryPicturesNaturalSizeIsItsViewBox) {
    const QStringList sources = QDir(QStringLiteral(":/pelloran/images")).entryList({"*.svg"});
    ASSERT_FALSE(sources.isEmpty());
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        const QString name = QString(source).replace(QStringLiteral(".svg"), QStringLiteral(".png"));
        const QSizeF parsed = QSvgRenderer(ImageLibrary::resourcePath(name)).viewBoxF().size();
        EXPECT_FALSE(parsed.isEmpty());
        EXPECT_EQ(ImageLibrary::naturalSize(name), parsed);
    }
}

// The window icon is the artwork drawn at the size asked for, in pixels, at any ratio.
TEST(ImageLibraryTest, AnArtworkIconIsItsPictureAtTheSizeAsked) {
    const QString name = QStringLiteral("pelloran-icon.png");
    const QIcon icon = artworkIcon(name);
    ASSERT_FALSE(icon.isNull());
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap shown = icon.pixmap(QSize(24, 24), ratio);
        EXPECT_EQ(shown.size(), QSize(24, 24) * ratio);
        EXPECT_EQ(shown.devicePixelRatio(), ratio);
        EXPECT_EQ(shown.toImage(),
                  ImageLibrary::pixmap(name, QSize(24, 24) * ratio, 1.0).toImage());
    }
    EXPECT_TRUE(artworkIcon(QStringLiteral("no-such-picture.png")).isNull());
}

}  // namespace
}  // namespace pelloran

#include "ui/artwork_icon.h"

#include "ui/image_library.h"

#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>

namespace pelloran {

namespace {

class ArtworkIconEngine : public QIconEngine {
public:
    explicit ArtworkIconEngine(QString name) : name_(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, ImageLibrary::pixmap(name_, rect.size(), ratio));
    }

    // `size` is in pixels: QIcon scales the request by the screen's ratio before asking.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        return ImageLibrary::pixmap(name_, size, 1.0);
    }

    QIconEngine* clone() const override {
        return new ArtworkIconEngine(name_);  // the QIcon asking owns it
    }

    QString key() const override { return QStringLiteral("pelloran-artwork"); }

private:
    QString name_;
};

}  // namespace

QIcon artworkIcon(const QString& name) {
    if (!ImageLibrary::has(name)) {
        return {};
    }
    return QIcon(new ArtworkIconEngine(name));  // QIcon owns its engine
}

}  // namespace pelloran

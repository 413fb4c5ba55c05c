/*
 * Runs the shared busy overlay. Showing builds a translucent rounded box holding a spinner and a
 * label as a child of the parent view, and watches that view for resizes; hiding deletes the box.
 * overlayFrame lays the parts out in points, and sizeFrame converts them to pixels through
 * UiScale. Each sharedInstance call clears the configuration but leaves a shown overlay as it is.
 */
#include "ui/loading_indicator.h"

#include "ui/activity_spinner.h"
#include "ui/colors.h"
#include "ui/rounded_rect_view.h"
#include "ui/ui_scale.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace pelloran {

namespace {
constexpr qreal kGap = 8;       // between spinner and label
// Split evenly, so each side gets 15 points.
constexpr qreal kPadding = 30;  // left and right of the pair, together
constexpr qreal kBoxRadius = 8;
constexpr qreal kBoxOpacity = 0.9;
constexpr qreal kLabelFontPoints = 20;
}  // namespace

// Example: a 20x20 spinner, a 60x24 label, a 400x300 parent and offset 10 give content 88 and box
// width 118. The spinner sits at (15,10), the label at (43,8), and the box at (141,140) with size
// 118x40.
OverlayFrame overlayFrame(const QSizeF& spinner, const QSizeF& label, const QSizeF& parent,
                          qreal offset) {
    OverlayFrame f;
    const qreal content = spinner.width() + kGap + label.width();
    const qreal boxWidth = content + kPadding;
    f.spinner = QPointF((boxWidth - content) / 2, (kOverlayHeight - spinner.height()) / 2);
    f.label =
        QPointF(f.spinner.x() + spinner.width() + kGap, (kOverlayHeight - label.height()) / 2);
    f.box = QRectF((parent.width() - boxWidth) / 2, (parent.height() - kOverlayHeight) / 2 + offset,
                   boxWidth, kOverlayHeight);
    return f;
}

LoadingIndicator& LoadingIndicator::sharedInstance() {
    static auto* instance = new LoadingIndicator();  // lives for the whole process
    // Callers must set parent, text and offset after each sharedInstance call, because the
    // previous values are gone.
    instance->resetConfiguration();
    return *instance;
}

SendingTorrentIndicator& SendingTorrentIndicator::sharedInstance() {
    static auto* instance = new SendingTorrentIndicator();
    instance->resetConfiguration();
    return *instance;
}

void LoadingIndicator::resetConfiguration() {
    parentView_ = nullptr;
    offset_ = 0;
    string_.clear();
}

QWidget* LoadingIndicator::box() const {
    return isShown() ? box_.data() : nullptr;
}

QString LoadingIndicator::shownText() const {
    return isShown() && label_ ? label_->text() : QString();
}

void LoadingIndicator::showLoadingIndicators() {
    // Only the text and size change here; a new parentView_ is ignored while the overlay is up.
    if (isShown()) {
        label_->setText(string_);
        sizeFrame();
        return;
    }
    if (!parentView_) {
        return;
    }
    delete box_;  // a box whose spinner went with a deleted parent, if any
    const UiScale scale = UiScale::of(parentView_);
    box_ = new RoundedRectView(parentView_);
    box_->setRectColor(colors::overlayBox());
    box_->setCornerRadius(kBoxRadius);
    auto* opacity = new QGraphicsOpacityEffect(box_);
    opacity->setOpacity(kBoxOpacity);
    box_->setGraphicsEffect(opacity);
    // Clicks pass through the box to the view beneath.
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);

    spinner_ = new ActivitySpinner(box_);
    spinner_->resize(scale.size(ActivitySpinner::kSizePoints, ActivitySpinner::kSizePoints));
    spinner_->startAnimating();

    label_ = new QLabel(string_, box_);
    label_->setFont(scale.font(FontFace::System, kLabelFontPoints));
    label_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    // Lets eventFilter re-centre the box whenever the parent is resized.
    parentView_->installEventFilter(this);
    sizeFrame();
    box_->show();
    box_->raise();
}

void LoadingIndicator::hideLoadingIndicators() {
    if (!isShown()) {
        return;
    }
    spinner_->stopAnimating();
    // Uses the box's actual parent, because parentView_ may since have been reset or pointed
    // elsewhere.
    if (QWidget* parent = box_->parentWidget()) {
        parent->removeEventFilter(this);
    }
    // The QPointers to the spinner and label become null, so isShown turns false.
    delete box_;  // takes the spinner and the label with it
}

void LoadingIndicator::showOn(QWidget* view, const QString& text, int offsetPoints) {
    setParentView(view);
    setString(text);
    setOffset(offsetPoints);
    showLoadingIndicators();
}

void LoadingIndicator::hideIfOn(const QWidget* view) {
    if (QWidget* shown = box(); shown && view && view->isAncestorOf(shown)) {
        hideLoadingIndicators();
    }
}

void LoadingIndicator::sizeFrame() {
    QWidget* parent = box_ ? box_->parentWidget() : nullptr;
    if (!parent) {
        return;
    }
    const UiScale scale = UiScale::of(parent);
    // Fits the label to its current text before its size feeds the layout.
    label_->adjustSize();
    const QSizeF spinnerPts(scale.points(spinner_->width()), scale.points(spinner_->height()));
    const QSizeF labelPts(scale.points(label_->width()), scale.points(label_->height()));
    const QSizeF parentPts(scale.points(parent->width()), scale.points(parent->height()));
    const OverlayFrame f = overlayFrame(spinnerPts, labelPts, parentPts, offset_);
    box_->setGeometry(scale.rect(f.box.x(), f.box.y(), f.box.width(), f.box.height()));
    spinner_->move(scale.point(f.spinner.x(), f.spinner.y()));
    label_->move(scale.point(f.label.x(), f.label.y()));
}

bool LoadingIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && box_ && watched == box_->parentWidget()) {
        sizeFrame();
    }
    // Returning false lets the parent still handle its own resize.
    return false;
}

}  // namespace pelloran

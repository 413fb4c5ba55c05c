// The login face's widgets: how they are made, placed in points, styled and animated.

#include "app/info_view.h"
#include "app/login_view_controller.h"
#include "ui/colors.h"
#include "ui/image_library.h"
#include "ui/toggle_switch.h"
#include "ui/ui_scale.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <functional>

namespace pelloran {

namespace {

// Points, from the top left of the screen (group and CAPTCHA area) or of their own area.
constexpr qreal kGroupWidth = 276;
// The login button's top at 136 plus its height of 40.
constexpr qreal kGroupHeight = 176;
constexpr qreal kFieldHeight = 38;
// A height of 132 holds the caption row (24), the picture (57), a gap (12) and the field (38): 131
// in all.
constexpr qreal kCaptchaX = 10, kCaptchaY = 78, kCaptchaWidth = 300, kCaptchaHeight = 132;
constexpr qreal kPictureWidth = 300, kPictureHeight = 57;
constexpr qreal kPictureRadius = 10;
constexpr qreal kInfoSize = 24;

// Fills the whole backdrop under the picture. It shows alone until the picture is ready, and below
// a picture shorter than the face.
const QColor kBackdropBottom(13, 15, 19);

// Paints the background picture the login face chooses, full width from the top.
class LoginBackdrop : public QWidget {
public:
    // Takes a function rather than a name, so each paint asks the controller afresh. The paint
    // fills every pixel itself, so Qt needn't clear the widget first.
    LoginBackdrop(std::function<QString()> name, QWidget* parent)
        : QWidget(parent), name_(std::move(name)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kBackdropBottom);
        const QString name = name_();
        const QSizeF natural = ImageLibrary::naturalSize(name);
        // An unknown name leaves the colour alone. This also keeps the division below from using a
        // zero width.
        if (natural.isEmpty()) {
            return;
        }
        // Keeps the picture's proportions at full width: a 640×1136 picture on a 320-pixel-wide
        // face is drawn 320×568.
        const QSize size(width(), qRound(width() * natural.height() / natural.width()));
        // A first start draws the picture on a worker thread: its first frame shows the
        // backdrop's colour alone, and the picture a moment later.
        const QImage picture = ImageLibrary::keptImageOrLater(name, size, devicePixelRatioF(), this,
                                                              [this] { update(); });
        if (!picture.isNull()) {
            p.drawImage(0, 0, picture);
        }
    }

private:
    std::function<QString()> name_;
};

// The stylesheet draws the focus border, so the platform's focus ring and the clear button are
// turned off.
QLineEdit* makeField(const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setClearButtonEnabled(false);
    return field;
}

}  // namespace

// content_ holds the backdrop, the CAPTCHA area, the field group and the info button, and the
// keyboard scroll moves them as one. The backdrop is made first, so its later siblings paint above
// it. infoView_ is a child of the controller itself, so it covers the whole face and doesn't
// scroll.
void LoginViewController::buildViews() {
    content_ = new QWidget(this);
    backdrop_ = new LoginBackdrop([this] { return backgroundName(); }, content_);

    captchaView_ = new QWidget(content_);
    captchaCaption_ = new QLabel(QStringLiteral("Type the words in the picture:"), captchaView_);
    imageView_ = new QLabel(captchaView_);
    imageView_->setAlignment(Qt::AlignCenter);
    imageView_->setWordWrap(true);
    imageView_->setCursor(Qt::PointingHandCursor);
    imageView_->setToolTip(QStringLiteral("Click for another picture"));
    // Lets eventFilter turn a click on the picture into a new challenge.
    imageView_->installEventFilter(this);
    captcha_ = makeField(QStringLiteral("The words in the picture"), captchaView_);
    captcha_->setObjectName(QStringLiteral("captcha"));
    // Stays hidden until fadeCaptchaView shows it.
    captchaView_->hide();

    groupView_ = new QWidget(content_);
    username_ = makeField(QStringLiteral("User name"), groupView_);
    username_->setObjectName(QStringLiteral("username"));
    password_ = makeField(QStringLiteral("Password"), groupView_);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    automaticLabel_ = new QLabel(QStringLiteral("Automatic login"), groupView_);
    automaticLogin_ = new ToggleSwitch(groupView_);
    automaticLogin_->setObjectName(QStringLiteral("automaticLogin"));
    loginBtn_ = new QPushButton(QStringLiteral("Login"), groupView_);
    loginBtn_->setObjectName(QStringLiteral("login"));
    loginBtn_->setCursor(Qt::PointingHandCursor);
    // Return moves between the fields; it never starts an attempt.
    loginBtn_->setAutoDefault(false);

    infoBtn_ = new QToolButton(content_);
    infoBtn_->setText(QStringLiteral("i"));
    infoBtn_->setToolTip(QStringLiteral("About Pelloran"));
    infoBtn_->setCursor(Qt::PointingHandCursor);
    connect(infoBtn_, &QToolButton::clicked, this, &LoginViewController::toggleInfoView);

    infoView_ = new InfoView(context_.version, this);
    infoView_->hide();
    connect(infoView_, &InfoView::doneClicked, this, &LoginViewController::returnView);

    const auto closeKeyboard = [] { QGuiApplication::inputMethod()->hide(); };
    connect(username_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(); });
    // With the CAPTCHA area showing, Return goes on to its field; otherwise it ends the typing and
    // closes the on-screen keyboard.
    connect(password_, &QLineEdit::returnPressed, this, [this, closeKeyboard] {
        if (captchaOn_) {
            captcha_->setFocus();
        } else {
            password_->clearFocus();
            closeKeyboard();
        }
    });
    connect(captcha_, &QLineEdit::returnPressed, this, [this, closeKeyboard] {
        captcha_->clearFocus();
        closeKeyboard();
    });
    // editingFinished also fires when a field loses focus, so leaving any field closes the
    // keyboard.
    for (QLineEdit* field : {username_, password_, captcha_}) {
        connect(field, &QLineEdit::editingFinished, this, closeKeyboard);
    }
    // captcha_ is in the chain even while its area is hidden. A hidden widget can't take focus, so
    // Tab then goes from the password to the switch.
    setTabOrder(username_, password_);
    setTabOrder(password_, captcha_);
    setTabOrder(captcha_, automaticLogin_);
    setTabOrder(automaticLogin_, loginBtn_);
}

void LoginViewController::resizeEvent(QResizeEvent*) {
    relayout();
}

// Restyles first, since pixel sizes in the stylesheets and fonts follow the scale. content_ keeps
// its y, so a scroll made for the keyboard survives a resize.
void LoginViewController::relayout() {
    const UiScale s = UiScale::of(this);
    styleViews();
    content_->setGeometry(0, content_->y(), width(), height());
    backdrop_->setGeometry(content_->rect());
    infoView_->setGeometry(rect());

    captchaView_->setGeometry(s.rect(kCaptchaX, kCaptchaY, kCaptchaWidth, kCaptchaHeight));
    captchaCaption_->setGeometry(s.rect(2, 0, kCaptchaWidth - 2, 20));
    imageView_->setGeometry(s.rect(0, 24, kPictureWidth, kPictureHeight));
    captcha_->setGeometry(s.rect(0, 24 + kPictureHeight + 12, kCaptchaWidth, kFieldHeight));
    // Redraws the rounded picture at the picture area's new size.
    showCaptchaPicture();

    // A running moveGroup animation is left to finish rather than snapped. groupY_ already holds
    // its target, so the next relayout places the group there.
    if (!groupAnimation_ || groupAnimation_->state() != QAbstractAnimation::Running) {
        groupView_->setGeometry(s.rect(kGroupX, groupY_, kGroupWidth, kGroupHeight));
    }
    username_->setGeometry(s.rect(0, 0, kGroupWidth, kFieldHeight));
    password_->setGeometry(s.rect(0, 46, kGroupWidth, kFieldHeight));
    automaticLabel_->setGeometry(s.rect(2, 94, 200, ToggleSwitch::kHeightPoints));
    automaticLogin_->setGeometry(s.rect(kGroupWidth - ToggleSwitch::kWidthPoints, 94,
                                        ToggleSwitch::kWidthPoints, ToggleSwitch::kHeightPoints));
    loginBtn_->setGeometry(s.rect(0, 136, kGroupWidth, 40));

    const qreal heightPts = s.points(height());
    // Anchored 8 points from the right of the phone-width column and 6 from the bottom: on a face
    // 568 points tall its top is at 568 − 24 − 6 = 538.
    infoBtn_->setGeometry(s.rect(UiScale::kPhoneWidth - kInfoSize - 8, heightPts - kInfoSize - 6,
                                 kInfoSize, kInfoSize));
}

void LoginViewController::styleViews() {
    const UiScale s = UiScale::of(this);
    // Border widths don't drop below 2 pixels at small scales, so the focus border stays visible.
    const QString field =
        QStringLiteral(
            "QLineEdit { background: #f4f4f2; color: #1b1d22; border: 1px solid #8a8f99;"
            " border-radius: %1px; padding: 0 %2px; selection-background-color: #e8a33d; }"
            "QLineEdit:focus { border: %3px solid #e8a33d; }")
            .arg(s.px(6))
            .arg(s.px(8))
            .arg(std::max(2, s.px(2)));
    for (QLineEdit* f : {username_, password_, captcha_}) {
        f->setStyleSheet(field);
        f->setFont(s.font(FontFace::Arial, 16));
    }
    automaticLabel_->setFont(s.font(FontFace::ArialBold, 15));
    automaticLabel_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    captchaCaption_->setFont(s.font(FontFace::ArialBold, 13));
    captchaCaption_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    imageView_->setFont(s.font(FontFace::Arial, 13));
    // The translucent panel shows only while there is no picture, behind the waiting or missing
    // text; the picture itself has none.
    imageView_->setStyleSheet(
        QStringLiteral("QLabel { color: #c8ccd4; background: rgba(255,255,255,%1);"
                       " border-radius: %2px; }")
            .arg(captchaPicture_.isNull() ? 30 : 0)
            .arg(s.px(kPictureRadius)));
    loginBtn_->setFont(s.font(FontFace::ArialBold, 18));
    loginBtn_->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: 1px solid #a86a14; border-radius: %1px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f2b552, "
                       "stop:1 #d8891f); }"
                       "QPushButton:pressed { background: #c27a18; }"
                       "QPushButton:focus { border: %2px solid white; }"
                       "QPushButton:disabled { color: #a0a4ab; border-color: #555a63;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5b6069, "
                       "stop:1 #474b53); }")
            .arg(s.px(8))
            .arg(std::max(2, s.px(2))));
    infoBtn_->setFont(s.font(FontFace::ArialBold, 15));
    infoBtn_->setStyleSheet(
        QStringLiteral(
            "QToolButton { color: white; background: transparent; border: %1px solid white;"
            " border-radius: %2px; } QToolButton:focus { color: #e8a33d; border-color: #e8a33d; }")
            .arg(std::max(1, s.px(1.5)))
            .arg(s.px(kInfoSize / 2)));
}

void LoginViewController::loadCaptchaImage(const QString& url, const QImage& image) {
    // Compared against the URL saveCaptchaImage stored for the current challenge.
    if (url != captchaImageUrl_) {
        return;  // a picture of an earlier challenge
    }
    captchaPicture_ = image;
    imageView_->setText(QString());
    // Restyled so the panel behind the text goes once a picture is in.
    styleViews();
    showCaptchaPicture();
}

// Draws the picture at the device pixel ratio, stretched to the label's size without keeping its
// proportions, and clipped to corners of kPictureRadius points.
void LoginViewController::showCaptchaPicture() {
    if (captchaPicture_.isNull()) {
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize logical = imageView_->size();
    // At a ratio of 2, a 300×57 label gets a 600×114 pixmap.
    QPixmap rounded(logical * dpr);
    rounded.setDevicePixelRatio(dpr);
    rounded.fill(Qt::transparent);
    QPainter p(&rounded);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const qreal r = UiScale::of(this).pxF(kPictureRadius);
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(logical)), r, r);
    p.setClipPath(clip);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(logical)), captchaPicture_);
    p.end();
    imageView_->setPixmap(rounded);
}

void LoginViewController::moveGroup(qreal y, bool animated) {
    // Recorded first, so relayout places the group at the target even before or during the
    // animation.
    groupY_ = y;
    const QPoint target = UiScale::of(this).point(kGroupX, y);
    if (groupAnimation_) {
        // A running move is stopped, and the new one starts from wherever the group is now.
        groupAnimation_->stop();
        groupAnimation_ = nullptr;
    }
    // An unanimated move, or one to where the group already is, takes effect at once.
    if (!animated || groupView_->pos() == target) {
        groupView_->move(target);
        return;
    }
    groupAnimation_ = new QPropertyAnimation(groupView_, "pos", this);
    groupAnimation_->setDuration(kAnimationMs);
    groupAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    groupAnimation_->setEndValue(target);
    groupAnimation_->start(QAbstractAnimation::DeleteWhenStopped);
}

// The effect is made once and reused. Each fade starts from the current opacity, so a fade
// reversed halfway turns back smoothly.
void LoginViewController::fadeCaptchaView(bool in) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(captchaView_->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(captchaView_);
        captchaView_->setGraphicsEffect(effect);
    }
    auto* fade = new QPropertyAnimation(effect, "opacity", captchaView_);
    fade->setDuration(kAnimationMs);
    if (in && !captchaView_->isVisible()) {
        // A hidden area starts from transparent, whatever opacity the effect was left at.
        effect->setOpacity(0.0);
    }
    fade->setStartValue(effect->opacity());
    fade->setEndValue(in ? 1.0 : 0.0);
    if (in) {
        captchaView_->show();
    } else {
        // Hides the area at the end of the fade unless a CAPTCHA was asked for again meanwhile.
        connect(fade, &QPropertyAnimation::finished, captchaView_, [this] {
            if (!captchaOn_) {
                captchaView_->hide();
            }
        });
    }
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool LoginViewController::eventFilter(QObject* watched, QEvent* event) {
    // Only while the area is showing and the button is enabled, meaning no challenge fetch or
    // attempt is out. The click is consumed.
    if (watched == imageView_ && event->type() == QEvent::MouseButtonRelease &&
        loginBtn_->isEnabled() && captchaOn_) {
        reloadCaptchaImage();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

}  // namespace pelloran

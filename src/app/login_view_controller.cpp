/*
 * Drives the login face. The constructor fills the fields from stored settings and secrets, and
 * every edit is copied into the shared LoginFields. A login runs a chain of queued operations
 * whose callbacks land back here: a session check (doLogin), then either a shortcut for a
 * surviving session or a posted form (loginResult), then an announcement (announcementArrived)
 * that decides whether to switch views. The check, the form and the announcement all use the same
 * attempt_. A reply that asks for a CAPTCHA reveals the CAPTCHA area, which fetches a challenge
 * and then its picture. The login button is disabled while an attempt or a challenge fetch is out.
 */
#include "app/login_view_controller.h"

#include "app/info_view.h"
#include "app/login_background.h"
#include "net/deadline.h"
#include "net/operation_queue.h"
#include "net/session.h"
#include "site/announcement_check.h"
#include "site/sign_in_step.h"
#include "site/site_config.h"
#include "store/settings_keys.h"
#include "store/settings_store.h"
#include "ui/alert_box.h"
#include "ui/flip_transition.h"
#include "ui/image_loader.h"
#include "ui/loading_indicator.h"
#include "ui/toggle_switch.h"
#include "ui/ui_scale.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>

namespace pelloran {

namespace {
const QString kPleaseWait = QStringLiteral("Please wait...");
const QString kLoadingImage = QStringLiteral("Loading image...");
const QString kLoginErrorTitle = QStringLiteral("Login error");
const QString kOk = QStringLiteral("OK");
// Shown in the picture's place when no challenge came; eventFilter turns a click on it into
// another fetch.
const QString kPictureMissing = QStringLiteral("No picture came. Click here for another.");
const QString kPictureLoading = QStringLiteral("Loading picture\u2026");
}  // namespace

// attempt_ starts as the plain site context and gets its deadline only in login().
LoginViewController::LoginViewController(const LoginScreenContext& context, QWidget* parent)
    : ViewController(parent), context_(context), attempt_(context.site) {
    buildViews();
    const SettingsStore& settings = *context_.site.settings;
    username_->setText(settings.string(keys::username).value_or(QString()));
    password_->setText(storedPassword(context_.site).value_or(QString()));
    automaticLogin_->setChecked(automaticLoginEnabled(settings));
    // Called once before the connections, so LoginFields holds the stored values even if the
    // member never types.
    fieldsChanged();
    connect(username_, &QLineEdit::textChanged, this, &LoginViewController::fieldsChanged);
    connect(password_, &QLineEdit::textChanged, this, &LoginViewController::fieldsChanged);
    connect(automaticLogin_, &QAbstractButton::toggled, this, &LoginViewController::fieldsChanged);
    connect(loginBtn_, &QPushButton::clicked, this, &LoginViewController::login);
    connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, this,
            &LoginViewController::inputPanelChanged);
}

// Copies all three widget values into the shared LoginFields, whichever one changed.
void LoginViewController::fieldsChanged() {
    context_.fields->setValues(
        {username_->text(), password_->text(), automaticLogin_->isChecked()});
}

// Starts an attempt only when the automatic-login switch is on, whether restored from settings in
// the constructor or set since.
void LoginViewController::tryAutoLogin() {
    if (automaticLogin_->isChecked()) {
        login();
    }
}

void LoginViewController::login() {
    // Disabled first, so a second click can't queue a second attempt while this one is out.
    loginBtn_->setEnabled(false);
    showOverlay(kPleaseWait, kAttemptOverlayOffset);
    // One deadline covers the whole attempt: check, form and announcement.
    attempt_ = context_.site.withDeadline(startAction());
    // doLogin is the check's callback and also accepts a null check, in which case the form is
    // posted.
    context_.queue->addOperation(std::make_unique<FetchPageLoginCheck>(
        context_.site.config->sessionCheckUrl(), attempt_, this,
        [this](std::shared_ptr<HttpRequestRegEx> check) { doLogin(check); }));
    password_->clearFocus();
    username_->clearFocus();
}

void LoginViewController::doLogin(const std::shared_ptr<HttpRequestRegEx>& check) {
    // Refreshes LoginFields from the widgets before reading them back, so the values used are the
    // ones on screen now.
    fieldsChanged();
    const LoginFields::Values fields = context_.fields->values();
    if (check && isStillSignedIn(*check, *context_.site.net.session)) {
        // Signed in from an earlier run: the site's cookies survived. No form is posted.
        storeCredentials(*context_.site.settings, context_.site.secrets, fields.username,
                         fields.password, fields.automaticLogin, SettingsWrite::InBackground);
        triedLoggingIn(true, QString());
        return;
    }
    // The saved CAPTCHA token and the typed words go along with the fields; loginResult gets the
    // reply.
    startSignIn(fields, captchaChallenge_, captcha_->text(), attempt_, *context_.queue, this,
                [this](std::shared_ptr<HttpRequest> request) { loginResult(request); });
}

void LoginViewController::loginResult(const std::shared_ptr<HttpRequest>& request) {
    // A sign-in whose cookies can't be kept would be lost at the next start: a failure too.
    const SignInVerdict verdict =
        judgeSignIn(*request, *context_.site.net.session, context_.site.net.cookies);
    // Runs before the CAPTCHA decision. On a failure the button and overlay are restored first,
    // then showCaptchaView's fetch shows the overlay again and disables the button until the
    // challenge arrives.
    triedLoggingIn(verdict.ok, verdict.message);
    // Checked on success too, so a CAPTCHA area left over from an earlier attempt is hidden.
    if (hasCaptchaRequest(request->result())) {
        showCaptchaView();
    } else {
        hideCaptchaView();
    }
}

// A failure shows the message and reopens the form. A success asks for the announcement, and only
// its answer decides whether the face switches.
void LoginViewController::triedLoggingIn(bool ok, const QString& message) {
    if (!ok) {
        openAlert(QString(kLoginFailedTitle), message, QString(kLoginFailedButton));
        loginBtn_->setEnabled(true);
        hideOverlay();
        return;
    }
    // The busy overlay stays up while the announcement is asked, off the UI thread.
    context_.queue->addOperation(std::make_unique<FetchPageAnnouncement>(
        attempt_, context_.version, this,
        [this](const Announcement& announcement) { announcementArrived(announcement); }));
    // Emitted as soon as the announcement is queued, before it answers; switchRequested comes
    // later, from switchView.
    Q_EMIT credentialsAccepted();
}

void LoginViewController::announcementArrived(const Announcement& announcement) {
    switch (announcement.kind) {
        case Announcement::Kind::Proceed:
            switchView();
            return;
        case Announcement::Kind::Stop:
            // The site stopped this run: the form is reopened for another try, with the CAPTCHA
            // area left as it was.
            openAlert(kLoginErrorTitle, announcement.message, kOk);
            loginBtn_->setEnabled(true);
            hideOverlay();
            return;
        case Announcement::Kind::Go:
            if (announcement.message.isEmpty()) {
                switchView();  // a bare "GO" has nothing to show
                return;
            }
            // The switch waits until the member dismisses the message.
            openAlert(QString(), announcement.message, kOk, [this] { switchView(); });
            // The overlay goes now, so it doesn't cover the message while it waits.
            hideOverlay();
            return;
    }
}

// Clears the used challenge and its typed words, so a later attempt from this face doesn't send
// them again.
void LoginViewController::switchView() {
    Q_EMIT switchRequested();
    hideOverlay();
    captchaChallenge_ = QString();
    captcha_->clear();
}

void LoginViewController::showCaptchaView() {
    // A new challenge is fetched on every reply that asks for one, even when the area is already
    // showing.
    reloadCaptchaImage();
    moveGroup(kGroupYWithCaptcha, true);
    if (!captchaOn_) {
        // Set before the repaint, because backgroundName reads captchaOn_ to choose the picture.
        captchaOn_ = true;
        fadeCaptchaView(true);
        backdrop_->update();  // the background for the CAPTCHA
    }
}

void LoginViewController::hideCaptchaView() {
    moveGroup(kGroupY, true);
    if (captchaOn_) {
        captchaOn_ = false;
        fadeCaptchaView(false);
        backdrop_->update();
    }
}

// The button stays disabled until saveCaptchaImage runs, and eventFilter ignores clicks on the
// picture while it is disabled, so a click doesn't queue another fetch meanwhile.
void LoginViewController::reloadCaptchaImage() {
    showOverlay(kLoadingImage, kCaptchaOverlayOffset);
    loginBtn_->setEnabled(false);
    context_.queue->addOperation(std::make_unique<FetchPageCaptcha>(
        context_.site.config->loginUrl(), context_.site, this,
        [this](const std::optional<CaptchaChallenge>& challenge) { saveCaptchaImage(challenge); }));
}

void LoginViewController::saveCaptchaImage(const std::optional<CaptchaChallenge>& challenge) {
    loginBtn_->setEnabled(true);
    hideOverlay();
    // The old picture is dropped first, so it never shows beside the new token.
    captchaPicture_ = QImage();
    imageView_->setPixmap(QPixmap());
    if (!challenge) {
        // No challenge could be had: the short form goes out, and a click asks again.
        captchaChallenge_.reset();
        captchaImageUrl_.clear();
        imageView_->setText(kPictureMissing);
        return;
    }
    captchaChallenge_ = challenge->token;
    // Remembered so that loadCaptchaImage can drop a picture that arrives for an earlier
    // challenge.
    captchaImageUrl_ = challenge->imageUrl;
    imageView_->setText(kPictureLoading);
    context_.queue->addOperation(std::make_unique<ImageLoader>(
        challenge->imageUrl, context_.site.net, this,
        [this](const QString& url, const QImage& image) { loadCaptchaImage(url, image); }));
}

void LoginViewController::showOverlay(const QString& text, int offset) {
    LoadingIndicator::sharedInstance().showOn(this, text, offset);
}

void LoginViewController::hideOverlay() {
    LoadingIndicator::sharedInstance().hideLoadingIndicators();
}

void LoginViewController::openAlert(const QString& title, const QString& message,
                                    const QString& button, std::function<void()> onDismiss) {
    // The pressed button's index is ignored; onDismiss may be empty. alert_ keeps the last alert
    // opened.
    alert_ = pelloran::openAlert(window(), title, message, {button},
                                 [onDismiss = std::move(onDismiss)](int) {
                                     if (onDismiss) {
                                         onDismiss();
                                     }
                                 });
}

// Only flips to the info view; returnView flips back. A call while the info view is visible does
// nothing, so two flips can't overlap.
void LoginViewController::toggleInfoView() {
    if (isInfoViewShown()) {
        return;
    }
    infoView_->updateVersion();
    FlipTransition::flip(this, content_, infoView_, FlipTransition::From::Right, kAnimationMs,
                         [this] {
                             infoView_->show();
                             infoView_->raise();
                             // The fields are out of reach (and of the Tab key) behind it.
                             content_->hide();
                             infoView_->doneButton()->setFocus();
                         });
}

void LoginViewController::returnView() {
    if (!isInfoViewShown()) {
        return;
    }
    // Shown again before the flip, since toggleInfoView hid it once its flip ended.
    content_->show();
    FlipTransition::flip(this, infoView_, content_, FlipTransition::From::Left, kAnimationMs,
                         [this] { infoView_->hide(); });
}

bool LoginViewController::isInfoViewShown() const {
    return infoView_->isVisible();
}

// Counted as a tablet once the width in points reaches kTabletWidth. LoginBackdrop calls this on
// every paint, so a resize or a change of CAPTCHA state picks another picture.
QString LoginViewController::backgroundName() const {
    const bool tablet = UiScale::of(this).points(width()) >= UiScale::kTabletWidth;
    return loginBackgroundName(tablet, screenHeightPoints(), captchaOn_);
}

int LoginViewController::screenHeightPoints() const {
    return qRound(UiScale::of(this).points(height()));
}

// The face scrolls up by kKeyboardScroll points only while the CAPTCHA area is showing, and back
// to 0 when the panel hides. A report that matches keyboardVisible_ starts no animation.
void LoginViewController::inputPanelChanged() {
    // Only an on-screen keyboard covers the fields; a desktop keyboard never shows a panel.
    const bool shown = QGuiApplication::inputMethod()->isVisible();
    if (!captchaOn_ || shown == keyboardVisible_) {
        return;
    }
    keyboardVisible_ = shown;
    // Owned by content_ and deleted when it stops. relayout keeps content_'s y, so a resize
    // doesn't undo the scroll.
    auto* scroll = new QPropertyAnimation(content_, "pos", content_);
    scroll->setDuration(300);
    scroll->setEndValue(QPoint(0, shown ? -UiScale::of(this).px(kKeyboardScroll) : 0));
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace pelloran

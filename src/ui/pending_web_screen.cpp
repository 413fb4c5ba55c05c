/*
 * A placeholder screen that covers the wait for a slow screen to be built. On appearing it shows
 * the shared loading overlay, lets one frame be drawn, and then calls the stored factory once. It
 * replaces itself on the navigation stack with the factory's result, or pops itself when the
 * factory returns none. Its back button pops it only while it is the top screen.
 */
#include "ui/pending_web_screen.h"

#include "ui/after_next_frame.h"
#include "ui/bar_image_button.h"
#include "ui/colors.h"
#include "ui/loading_indicator.h"
#include "ui/navigation_stack.h"

#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <utility>

namespace pelloran {

PendingWebScreen::PendingWebScreen(std::function<ViewController*()> make, QWidget* parent)
    : ViewController(parent), make_(std::move(make)) {
    setTitle(QString());
    QToolButton* back = makeBarImageButton(QStringLiteral("back.png"), tr("Back"), this);
    back->hide();  // the navigation bar shows it
    connect(back, &QToolButton::clicked, this, [this] {
        if (NavigationStack* stack = navigationStack();
            stack && stack->topViewController() == this) {
            stack->popViewController(false);
        }
    });
    setLeftBarWidget(back);
}

void PendingWebScreen::viewWillAppear() {
    LoadingIndicator::sharedInstance().showOn(this, kLoadingText);
    // The frame with the bar and the overlay goes out first; the slow part comes after it.
    AfterNextFrame::run(this, [this] { makeScreen(); });
}

void PendingWebScreen::viewWillDisappear() {
    LoadingIndicator::sharedInstance().hideIfOn(this);
}

void PendingWebScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colors::listBackground());
}

void PendingWebScreen::makeScreen() {
    NavigationStack* stack = navigationStack();
    if (!make_ || !stack || stack->topViewController() != this) {
        return;  // the member left before the screen was made
    }
    // The factory may delete this screen while it runs; the guarded pointer shows afterwards
    // whether it did.
    QPointer<PendingWebScreen> self(this);
    // exchange empties make_ before the call, so a second makeScreen returns at the check above
    // instead of building twice.
    ViewController* screen = std::exchange(make_, nullptr)();
    if (!self) {
        // With this screen gone, nothing would take the new screen, so it is deleted here.
        delete screen;
        return;
    }
    if (screen) {
        stack->replaceTopViewController(screen);
    } else {
        stack->popViewController(false);
    }
}

}  // namespace pelloran

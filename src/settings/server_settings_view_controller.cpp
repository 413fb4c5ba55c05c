/*
 * Shows and edits the stored remote-client settings: a client chooser with its help text, four
 * text fields for address, port, user and password, a test button and the push-option form.
 * loadFields reads the server record each time the screen appears and records each field's shown
 * text in shown_; edits are written back one field at a time and only when they differ from that
 * record, and only once loaded_ is set. Choosing a client stores its name and default port at
 * once, and relayout places every widget by hand from point constants scaled by UiScale.
 */
#include "settings/server_settings_view_controller.h"

#include "remote/bit_client.h"
#include "remote/bit_client_registry.h"
#include "remote/fetch_page_remote_ui.h"
#include "remote/server_info.h"
#include "settings/settings_layout.h"
#include "store/settings_store.h"
#include "ui/colors.h"
#include "ui/loading_indicator.h"
#include "ui/navigation_stack.h"
#include "ui/pending_web_screen.h"
#include "ui/push_options_form.h"
#include "ui/segmented_control.h"
#include "ui/ui_scale.h"
#include "ui/web_screen_factory.h"
#include "ui/web_screen_loader.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <cmath>

namespace pelloran {

namespace {
// Lengths in points, turned into pixels by UiScale in relayout; kFieldX is kLeft plus
// kCaptionWidth, so each field starts where its caption ends, and kFieldX plus kFieldWidth equals
// kLeft plus kWidth, so fields end flush with the chooser and the button.
constexpr qreal kLeft = 20;
constexpr qreal kWidth = 280;
constexpr qreal kCaptionWidth = 80;
constexpr qreal kFieldX = 100;
constexpr qreal kFieldWidth = 200;
constexpr qreal kFieldHeight = 31;
// Rows sit 40 points apart, leaving 9 points between 31-point fields.
constexpr qreal kFieldPitch = 40;
constexpr qreal kHelpPoints = 11;
constexpr qreal kHelpTabPoints = 10;
constexpr int kClientsPerRow = 3;
}  // namespace

ServerSettingsViewController::ServerSettingsViewController(const ScreenContext& context,
                                                           QWidget* parent)
    : ViewController(parent),
      context_(context),
      types_(bitClientTypes()),
      scroll_(new QScrollArea(this)),
      content_(new QWidget()) {
    setTitle(QStringLiteral("Remote Settings"));
    setTabBarItem(QStringLiteral("Remote Settings"), QStringLiteral("tabbar-settings.png"));
    settings_layout::styleScrollArea(scroll_, content_);

    settings_layout::addLabel(content_, QStringLiteral("BitTorrent client:"), kLeft, 14, kWidth);
    QStringList captions;
    for (const BitClientType* type : types_) {
        captions.append(clientDisplayName(*type));
    }
    // Segment positions match positions in types_, which loadFields and didSelectClient use as
    // indices.
    chooser_ = new SegmentedControl(captions, content_);
    chooser_->setObjectName(QStringLiteral("clientChooser"));
    chooser_->setMaxPerRow(kClientsPerRow);
    connect(chooser_, &SegmentedControl::segmentChosen, this,
            &ServerSettingsViewController::didSelectClient);

    // A read-only text view rather than a label: the help texts indent with tabs, and only a
    // text view lets them be narrow.
    description_ = new QTextEdit(content_);
    description_->setObjectName(QStringLiteral("descriptionLabel"));
    description_->setReadOnly(true);
    description_->setFrameShape(QFrame::NoFrame);
    description_->setFocusPolicy(Qt::NoFocus);
    description_->setTextInteractionFlags(Qt::NoTextInteraction);
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    description_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    description_->viewport()->setAutoFillBackground(false);
    description_->viewport()->setCursor(Qt::ArrowCursor);
    description_->setStyleSheet(QStringLiteral("QTextEdit { color: %1; background: transparent; }")
                                    .arg(colors::grey(0.85).name()));

    // The second argument is the row that relayout multiplies by kFieldPitch; the name also finds
    // the field's caption, as the name plus "Caption".
    address_ = addField(QStringLiteral("Address"), 0, QStringLiteral("address"));
    port_ = addField(QStringLiteral("Port"), 1, QStringLiteral("port"));
    user_ = addField(QStringLiteral("User"), 2, QStringLiteral("user"));
    password_ = addField(QStringLiteral("Password"), 3, QStringLiteral("password"));
    address_->setPlaceholderText(QStringLiteral("192.168.1.10"));
    password_->setEchoMode(QLineEdit::Password);
    for (QLineEdit* f : {address_, port_, user_}) {
        f->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    }
    // The port keeps the hints the loop gave it and adds digits-only; this has to follow the loop,
    // which would otherwise overwrite it.
    port_->setInputMethodHints(port_->inputMethodHints() | Qt::ImhDigitsOnly);
    password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                   Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);

    testButton_ = new QPushButton(QStringLiteral("Test"), content_);
    testButton_->setObjectName(QStringLiteral("testButton"));
    testButton_->setCursor(Qt::PointingHandCursor);
    testButton_->setToolTip(QStringLiteral("Try these settings on your client"));
    connect(testButton_, &QPushButton::clicked, this, &ServerSettingsViewController::test);

    // Each edit in the form reports which option changed, and only that option is stored.
    pushOptions_ = new PushOptionsForm(content_);
    connect(pushOptions_, &PushOptionsForm::optionEdited, this,
            &ServerSettingsViewController::storePushOption);
}

ServerSettingsViewController::~ServerSettingsViewController() = default;

QLineEdit* ServerSettingsViewController::addField(const QString& caption, qreal row,
                                                  const QString& name) {
    // The caption is created at a y of 0; relayout moves it to its field's row.
    QLabel* label = settings_layout::addLabel(content_, caption, kLeft, 0, kCaptionWidth);
    label->setObjectName(name + QStringLiteral("Caption"));
    auto* field = new QLineEdit(content_);
    field->setObjectName(name);
    field->setProperty("row", row);
    label->setBuddy(field);
    // Editing ends (Return or leaving the field): the value is stored as typed.
    connect(field, &QLineEdit::editingFinished, this, [this, field] { storeField(field); });
    // Return walks the focus down address, port, user, password; on the password it only drops
    // focus.
    connect(field, &QLineEdit::returnPressed, this, [this, field] {
        if (field == address_) {
            port_->setFocus();
        } else if (field == port_) {
            user_->setFocus();
        } else if (field == user_) {
            password_->setFocus();
        } else {
            password_->clearFocus();
        }
    });
    return field;
}

void ServerSettingsViewController::showStored(QLineEdit* field, const QString& text) {
    // setText does not emit editingFinished, so showing a value writes nothing; recording it in
    // shown_ lets storeField tell a typed change from a loaded value.
    field->setText(text);
    shown_[field] = text;
}

void ServerSettingsViewController::storeField(QLineEdit* field) {
    ServerInfo* server = context_.remote.server;
    if (!server || !loaded_ || field->text() == shown_.value(field)) {
        return;  // untouched since it was read: the store may hold something newer
    }
    // shown_ is updated before writing, so a second editingFinished for the same text (Return,
    // then leaving the field) writes nothing.
    shown_[field] = field->text();
    if (field == address_) {
        server->setAddress(field->text());
    } else if (field == port_) {
        server->setPort(field->text());
    } else if (field == user_) {
        server->setUsername(field->text());
    } else if (field == password_) {
        server->setPassword(field->text());
    }
}

void ServerSettingsViewController::storePushOption(PushOption option) {
    ServerInfo* server = context_.remote.server;
    if (!server || !loaded_) {
        return;
    }
    // Only the field the member changed is written, so a default set elsewhere (the command
    // line) meanwhile is not put back.
    const PushOptions shown = pushOptions_->options();
    // Every option starts unset here; only the edited one is filled in.
    PushOptions changed;
    switch (option) {
        case PushOption::Category:
            changed.category = shown.category;
            break;
        case PushOption::Tags:
            changed.tags = shown.tags;
            break;
        case PushOption::SavePath:
            changed.savePath = shown.savePath;
            break;
        case PushOption::Paused:
            changed.paused = shown.paused;
            break;
    }
    // Defaults are kept per client, under the name read from the server record rather than from
    // the chooser.
    const QString client = server->reloadedClient().value_or(QString());
    // An empty field or a switch left off over nothing stored is no choice: nothing is written.
    const PushOptions stored = server->pushDefaults(client);
    // When applying the one changed value over the stored defaults leaves them as they were, the
    // store already holds it, so nothing is written.
    if (changed.over(stored) == stored) {
        return;
    }
    if ((changed.category && changed.category->isEmpty() && !stored.category) ||
        (changed.tags && changed.tags->isEmpty() && !stored.tags) ||
        (changed.savePath && changed.savePath->isEmpty() && !stored.savePath) ||
        (changed.paused && !*changed.paused && !stored.paused)) {
        return;
    }
    server->setPushDefaults(client, changed);
}

void ServerSettingsViewController::storeAllFields() {
    // Whatever the member typed is kept when the tab is left, even without ending the edit.
    for (QLineEdit* f : {address_, port_, user_, password_}) {
        storeField(f);
    }
    // Each text option goes through storePushOption, which writes only a value that differs from
    // the store, so sweeping them costs nothing for untouched ones; an option the chosen client
    // doesn't support is skipped.
    for (const PushOption option : {PushOption::Category, PushOption::Tags, PushOption::SavePath}) {
        if (pushOptions_->support().supports(option)) {
            storePushOption(option);
        }
    }
}

void ServerSettingsViewController::viewWillAppear() {
    // Fields are read again on every appearance, so values changed elsewhere show up instead of
    // older text.
    loadFields();
    if (NavigationStack* stack = navigationStack()) {
        stack->setNavigationBarHidden(true);
    }
}

void ServerSettingsViewController::viewWillDisappear() {
    // Leaving the screen stores whatever is typed, the counterpart of loadFields on appearing.
    storeAllFields();
}

void ServerSettingsViewController::loadFields() {
    ServerInfo* server = context_.remote.server;
    if (!server) {
        return;
    }
    if (context_.site.settings) {
        context_.site.settings->refresh();
    }
    const ServerInfo::Values values = server->reloaded();
    int position = 0;
    const QString client = values.client.value_or(QString());
    // A client name with no known adapter counts as none stored, which resets the record to the
    // first client below.
    const BitClientType* stored = client.isEmpty() ? nullptr : bitClientType(client);
    if (stored) {
        // indexOf gives -1 for a type not in types_; the max turns that into the first client.
        position = std::max(0, int(types_.indexOf(stored)));
    }
    const BitClientType* type = types_[position];
    chooser_->setSelectedIndex(position);
    description_->setPlainText(QString(type->description));
    // The first showing: no client (or one no adapter has) means the first one, with its
    // default port when no port is stored either.
    if (!stored) {
        server->setClient(clientNameByIndex(type->index));
    }
    QString port = values.port.value_or(QString());
    // A stored port is kept as it is; only an empty one takes the client's default, which is also
    // written to the record.
    if (port.isEmpty()) {
        port = QString(type->defaultPort);
        server->setPort(port);
    }
    // showStored records these as the loaded values, so storeField won't write them back
    // unchanged.
    showStored(port_, port);
    showStored(address_, values.address.value_or(QString()));
    showStored(user_, values.username.value_or(QString()));
    showStored(password_, values.password.value_or(QString()));
    pushOptions_->setSupport(type->pushOptions);
    pushOptions_->setOptions(server->pushDefaults(QString(type->name)));
    // Set only after every widget holds stored values: until then storeField and storePushOption
    // return early, so the empty widgets of a screen not yet loaded can't overwrite the store.
    loaded_ = true;
    relayout();
}

void ServerSettingsViewController::didSelectClient(int position) {
    ServerInfo* server = context_.remote.server;
    if (position < 0 || position >= types_.size() || !server) {
        return;
    }
    const BitClientType* type = types_[position];
    server->setClient(clientNameByIndex(type->index));
    description_->setPlainText(QString(type->description));
    // The member's choice: the client's default port goes in, over any port typed before.
    showStored(port_, QString(type->defaultPort));
    // Written here directly, since showStored already put this text in shown_ and storeField would
    // see no change.
    server->setPort(port_->text());
    pushOptions_->setSupport(type->pushOptions);
    // The form switches to the options the new client supports and to the defaults stored for it.
    pushOptions_->setOptions(server->pushDefaults(QString(type->name)));
    relayout();
}

void ServerSettingsViewController::test() {
    storeAllFields();  // the password may still be in edit
    password_->clearFocus();
    NavigationStack* stack = navigationStack();
    // Until the web screens have been tried, a pending screen is pushed at once; its builder asks
    // for the factory and, when none comes, returns no screen and schedules the plain test.
    if (stack && context_.web && !context_.web->wasTried()) {
        // The first web screen of the run loads the plugin: the bar and the overlay show first.
        stack->setNavigationBarHidden(false);
        stack->pushViewController(new PendingWebScreen([this]() -> ViewController* {
                                      WebScreenFactory* factory = context_.web->factory();
                                      if (!factory) {
                                          // A zero timer starts the plain test after the builder
                                          // has returned rather than inside it.
                                          QTimer::singleShot(0, this,
                                                             [this] { testWithoutWebScreens(); });
                                          return nullptr;
                                      }
                                      return factory->createRemoteTestScreen(context_, this);
                                  }),
                                  true);
        return;
    }
    WebScreenFactory* factory = context_.web ? context_.web->factory() : nullptr;
    if (factory && stack) {
        if (ViewController* screen = factory->createRemoteTestScreen(context_, this)) {
            stack->setNavigationBarHidden(false);
            stack->pushViewController(screen, true);
        }
        return;
    }
    // Without a factory or a navigation stack, the test runs in the background instead.
    testWithoutWebScreens();
}

void ServerSettingsViewController::testWithoutWebScreens() {
    // Without the web screens the test still runs: its alert says whether the client answered.
    LoadingIndicator::sharedInstance().showOn(context_.window ? context_.window : window(),
                                              QStringLiteral("Testing..."));
    // The button stays disabled until the operation's callback enables it again, so only one such
    // test runs at a time; the text handed to that callback is not used.
    testButton_->setEnabled(false);
    queue_.addOperation(std::make_unique<FetchPageRemoteUI>(
        context_.remote, true, this, [this](const std::optional<QString>&) {
            LoadingIndicator::sharedInstance().hideLoadingIndicators();
            testButton_->setEnabled(true);
        }));
}

void ServerSettingsViewController::cancel() {
    for (QLineEdit* f : {address_, port_, user_, password_}) {
        f->clearFocus();
    }
    // Pops only when this screen is on top and not the stack's root.
    if (NavigationStack* stack = navigationStack();
        stack && stack->topViewController() == this && stack->depth() > 1) {
        stack->popViewController(false);
    }
}

void ServerSettingsViewController::resizeEvent(QResizeEvent*) {
    relayout();
}

void ServerSettingsViewController::relayout() {
    const UiScale s = UiScale::of(this);
    scroll_->setGeometry(rect());
    // The labels' fonts, the caption; the column's left edge for what is placed here.
    const int left = settings_layout::placeByPoints(content_, s, width());
    chooser_->setGeometry(left + s.px(kLeft), s.px(44), s.px(kWidth),
                          chooser_->sizeHint().height());
    // Widgets are placed top to bottom: each y comes from the bottom of the widget above.
    int y = chooser_->geometry().bottom() + s.px(14);
    description_->setFont(s.font(FontFace::Arial, kHelpPoints));
    description_->setTabStopDistance(s.pxF(kHelpTabPoints));
    description_->document()->setDocumentMargin(0);
    description_->document()->setTextWidth(s.px(kWidth));
    // The help text is measured at the column width and rounded up, so the view is tall enough for
    // every wrapped line with its scroll bars off.
    const int helpHeight = int(std::ceil(description_->document()->size().height()));
    description_->setGeometry(left + s.px(kLeft), y, s.px(kWidth), std::max(helpHeight, 0));
    y += helpHeight + s.px(18);
    for (QLineEdit* f : {address_, port_, user_, password_}) {
        const int row = f->property("row").toInt();
        // At scale 1, row 2 sits 80 points below the first field's top.
        const int top = y + s.px(row * kFieldPitch);
        f->setGeometry(left + s.px(kFieldX), top, s.px(kFieldWidth), s.px(kFieldHeight));
        f->setFont(s.font(FontFace::Arial, 15));
        f->setStyleSheet(PushOptionsForm::fieldStyle(s));
        if (auto* caption =
                content_->findChild<QLabel*>(f->objectName() + QStringLiteral("Caption"))) {
            caption->setGeometry(left + s.px(kLeft), top, s.px(kCaptionWidth), s.px(kFieldHeight));
        }
    }
    // 4 × 40 + 10 = 170 points below the first field's top, which puts the button 19 points under
    // the fourth field, whose bottom is at 3 × 40 + 31 = 151.
    y += s.px(4 * kFieldPitch + 10);
    testButton_->setGeometry(left + s.px(kLeft), y, s.px(kWidth), s.px(40));
    testButton_->setFont(s.font(FontFace::SystemBold, 16));
    testButton_->setStyleSheet(QStringLiteral("QPushButton { color: #141414; background: #e8a33d; "
                                              "border: none; border-radius: %1px; }"
                                              "QPushButton:pressed { background: #c98a2c; } "
                                              "QPushButton:disabled { background: #6b5a3d; }")
                                   .arg(s.px(6)));
    pushOptions_->move(s.px(kLeft), testButton_->geometry().bottom() + s.px(24));
    pushOptions_->resize(s.px(PushOptionsForm::kWidthPoints), s.px(pushOptions_->heightPoints()));
    // When the form has no height, the button is the lowest widget.
    const int below = pushOptions_->heightPoints() > 0 ? pushOptions_->geometry().bottom()
                                                       : testButton_->geometry().bottom();
    // The content is at least kContentHeightPoints tall and reaches 30 points below the lowest
    // widget, so scrolling starts only when the layout outgrows that height.
    const int contentHeight = std::max(s.px(kContentHeightPoints), below + s.px(30));
    content_->resize(width(), contentHeight);
}

}  // namespace pelloran

/*
 * Lists the favorite keywords stored in the site's settings, each with a description of the push
 * route it has, and lets keywords be added through a compose sheet or removed by row.
 * reloadFilters rereads the settings into filters_ and the model, and adding, deleting and the
 * view appearing each end by calling it, so the rows follow what is stored. While the compose
 * sheet is open it is held in compose_: addFavorite raises it rather than making a second one, and
 * both delegate callbacks dismiss it. relayout places the hint just below the last row.
 */
#include "lists/edit_favorite_list_view_controller.h"

#include "lists/favorite_compose_view_controller.h"
#include "remote/bit_client_registry.h"
#include "remote/filter_routes.h"
#include "remote/server_info.h"
#include "site/filter.h"
#include "store/settings_keys.h"
#include "store/settings_store.h"
#include "ui/bar_image_button.h"
#include "ui/colors.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_scroll_bar.h"
#include "ui/row_deletion.h"
#include "ui/text_row_delegate.h"
#include "ui/ui_scale.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QToolButton>

namespace pelloran {

// Shows an empty keyword for what it does, and where what a keyword accepts goes when it has a
// route of its own: "x264  → category Films; paused".
class FilterRowsModel : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    // One description per row, "" for a keyword without a route.
    void setRoutes(const QStringList& routes) {
        // Rows of routes_ pair with rows of the string list by index, so this follows
        // setStringList; the dataChanged signal makes views repaint with the new descriptions, and
        // is skipped with no rows, where index(rowCount() - 1) would be invalid.
        routes_ = routes;
        if (rowCount() > 0) {
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
        }
    }
    QVariant data(const QModelIndex& index, int role) const override {
        QVariant v = QStringListModel::data(index, role);
        if (role != Qt::DisplayRole) {
            return v;
        }
        // For example, an empty keyword routed to "category Films" reads "(empty: every torrent)
        // → category Films".
        QString text =
            v.toString().isEmpty() ? QStringLiteral("(empty: every torrent)") : v.toString();
        // value() gives an empty string for a row past the end of routes_, so such a row shows no
        // route rather than failing.
        if (const QString route = routes_.value(index.row()); !route.isEmpty()) {
            text += QStringLiteral("  → ") + route;
        }
        return text;
    }

private:
    QStringList routes_;
};

EditFavoriteListViewController::EditFavoriteListViewController(const ScreenContext& context,
                                                               QWidget* parent)
    : ViewController(parent),
      context_(context),
      model_(new FilterRowsModel(this)),
      table_(new QListView(this)),
      hint_(new QLabel(this)) {
    setTitle(QStringLiteral("Favorite filters"));
    QToolButton* add = makeBarImageButton(QStringLiteral("add.png"), QStringLiteral("New filter"));
    connect(add, &QToolButton::clicked, this, &EditFavoriteListViewController::addFavorite);
    setRightBarWidget(add);
    QToolButton* back = makeBarImageButton(QStringLiteral("back.png"), QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, &EditFavoriteListViewController::cancel);
    setLeftBarWidget(back);

    table_->setModel(model_);
    table_->setItemDelegate(new TextRowDelegate(table_));
    table_->setFrameShape(QFrame::NoFrame);
    table_->setUniformItemSizes(true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setStyleSheet(
        QStringLiteral("QListView { background: %1; }").arg(colors::listBackground().name()));
    attachOverlayScrollBar(table_);
    // A swipe or the Delete key on a row calls deleteRow with that row's index.
    new RowDeletion(table_, [this](int row) { deleteRow(row); });

    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint_->setText(QStringLiteral(
        "A torrent shows in Favorites when its name contains one of "
        "these keywords. To remove one, swipe it to the left, or select it and press "
        "Delete."));
    hint_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(colors::grey(0.6).name()));
    // The hint lies over the list, which fills the whole view, so clicks and swipes must pass
    // through it to the rows beneath.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    reloadFilters();
}

void EditFavoriteListViewController::reloadFilters() {
    SettingsStore& settings = *context_.site.settings;
    // Refreshed first so changes made by another program are read rather than a cached copy.
    settings.refresh();
    filters_.clear();
    // In the chosen client's words: Deluge's category is a label.
    const PushOptionSupport words =
        context_.remote.server
            ? pushOptionSupport(context_.remote.server->reloadedClient().value_or(QString()))
            : PushOptionSupport{};
    const QList<FilterRoute> routes = loadFilterRoutes(settings);
    QStringList described;
    // filters_ and the descriptions grow in the same loop, so index i of each belongs to the same
    // filter; deleteRow relies on filters_[row] being the keyword shown in that row.
    for (const Filter& f : loadFilters(settings)) {
        filters_.append(f.regex());
        described.append(describePushOptions(routeOf(routes, f.regex()), words));
    }
    // setStringList resets the model, and setRoutes then repaints those new rows with their
    // routes.
    model_->setStringList(filters_);
    model_->setRoutes(described);
    relayout();
}

void EditFavoriteListViewController::viewWillAppear() {
    if (NavigationStack* stack = navigationStack()) {
        stack->setNavigationBarHidden(false);
    }
    reloadFilters();  // another program may have changed them
    // With no keywords at all and no sheet already open, the compose sheet opens at once.
    if (filters_.isEmpty() && !compose_) {
        addFavorite();
    }
}

void EditFavoriteListViewController::addFavorite() {
    if (compose_) {
        compose_->raise();
        return;
    }
    // The sheet goes on the context's window when there is one, otherwise on this widget's own
    // top-level window.
    QWidget* host = context_.window ? context_.window : window();
    compose_ = new FavoriteComposeViewController(host);
    compose_->setDelegate(this);
    // The route fields the chosen client has.
    if (context_.remote.server) {
        compose_->setPushSupport(
            pushOptionSupport(context_.remote.server->reloadedClient().value_or(QString())));
    }
    compose_->present();
}

void EditFavoriteListViewController::didUpdateList(const QString& item, const PushOptions& route) {
    // Stored as typed, an empty keyword included.
    addRoutedFilter(*context_.site.settings, item, route);
    reloadFilters();
    if (compose_) {
        compose_->dismiss();
    }
}

void EditFavoriteListViewController::didCancelUpdateList() {
    if (compose_) {
        compose_->dismiss();
    }
}

void EditFavoriteListViewController::deleteRow(int row) {
    // Rows outside the list are ignored.
    if (row < 0 || row >= filters_.size()) {
        return;
    }
    // The keyword the member saw goes, even if another program changed the list meanwhile;
    // the list then shows what is stored. Its route goes with it.
    removeRoutedFilter(*context_.site.settings, row, filters_[row]);
    reloadFilters();
}

void EditFavoriteListViewController::cancel() {
    // Pops only when this screen is on top, so a late back press after another screen was pushed
    // does nothing.
    if (NavigationStack* stack = navigationStack(); stack && stack->topViewController() == this) {
        stack->popViewController(false);
    }
}

void EditFavoriteListViewController::resizeEvent(QResizeEvent*) {
    relayout();
}

void EditFavoriteListViewController::relayout() {
    const UiScale s = UiScale::of(this);
    const int rows = int(filters_.size());
    // Height of all rows, capped at the view's height, so with many rows the hint sits at the
    // bottom edge rather than below the view; the hint starts 14 scaled points below it.
    const int listHeight = std::min(height(), rows * s.px(TextRowDelegate::kRowHeightPoints));
    table_->setGeometry(rect());
    hint_->setFont(s.font(FontFace::Arial, 12));
    hint_->setGeometry(s.px(12), listHeight + s.px(14), width() - s.px(24), s.px(60));
    hint_->raise();
}

}  // namespace pelloran

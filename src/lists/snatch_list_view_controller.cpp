/*
 * Shows the member's snatch list on the shared torrent list screen, with the header's buttons
 * hidden. The whole list arrives in one request whose body carries the member's ids, and the reply
 * goes through loadedTorrents like any other listing. A fetch starts when the view appears with no
 * rows and no load running, on any page request, and on refresh after the rows are cleared.
 */
#include "lists/snatch_list_view_controller.h"

#include "lists/torrent_list_model.h"
#include "site/site_urls.h"
#include "site/snatch_list.h"
#include "site/user_info.h"
#include "ui/header_view.h"
#include "ui/loading_indicator.h"
#include "ui/torrent_snatch_item_delegate.h"
#include "ui/ui_scale.h"

#include <QListView>

namespace pelloran {

SnatchListViewController::SnatchListViewController(const ScreenContext& context, QWidget* parent)
    : AllListViewController(context, parent) {
    setTitle(QStringLiteral("Snatch List"));
    setTabBarItem(QStringLiteral("My SnatchList"), QStringLiteral("tabbar-history.png"));
    headerView()->setButtonsShown(false, false, false);
}

FlatCellDelegate* SnatchListViewController::makeDelegate() {
    return new TorrentSnatchItemDelegate(tableView(), cellImages());
}

void SnatchListViewController::fetchOnAppear() {
    // Rows already shown, or a load in progress, mean no new request.
    if (!model()->hasTorrentData() && !isLoadingPage()) {
        fetchSnatchList();
    }
}

// The page number is ignored: any page request fetches the whole list again.
void SnatchListViewController::fetchPage(int) {
    fetchSnatchList();  // one page only
}

void SnatchListViewController::fetchSnatchList() {
    const UserInfo* info = context().site.userInfo;
    // Without user info the body is built from an empty ids string.
    const QString body = snatchListBody(info ? info->ids().value_or(QString()) : QString());
    showLoading(kLoadingText);
    ++pageLoads_;
    // Rows can't be selected while the load runs.
    setRowSelectionEnabled(false);
    updateTabLock();
    operationQueue().addOperation(std::make_unique<FetchPageAllSnatchTorrents>(
        snatchListUrl(*context().site.config), body, context().site.net, this,
        [this](const std::optional<TorrentList>& rows) { loadedSnatchList(rows); }));
}

void SnatchListViewController::loadedSnatchList(const std::optional<TorrentList>& rows) {
    ListingOutcome outcome;
    // No list at all maps to NoPage, an empty list to Empty, anything else to Rows.
    outcome.status = !rows             ? ListingStatus::NoPage
                     : rows->isEmpty() ? ListingStatus::Empty
                                       : ListingStatus::Rows;
    if (rows) {
        outcome.torrents = *rows;
    }
    loadedTorrents(outcome);
}

void SnatchListViewController::didRefresh() {
    // A refresh during a load is ignored, so two fetches never overlap.
    if (isLoadingPage()) {
        return;
    }
    scrollToTop();
    setScrollingEnabled(false);
    refreshed_ = true;
    model()->setTorrentData(TorrentList{});
    fetchSnatchList();
}

Alert SnatchListViewController::noDownloadPathAlert() const {
    return Alert{QString::fromLatin1(kSnatchSendTitle),
                 QString::fromLatin1(kSnatchSendMessage),
                 {QStringLiteral("Ok")}};
}

}  // namespace pelloran

// pelloran-cli favorites: the favorites scan, and with --push-new the unattended push of what
// it found that was never sent (what a systemd timer runs; push_new_command.h).

#include "cli/cli_core.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/listing_fetch.h"
#include "cli/push_new_command.h"
#include "cli/push_option_flags.h"

#include "remote/automatic_push.h"
#include "remote/automatic_push_caps.h"
#include "remote/bit_client_registry.h"
#include "remote/filter_routes.h"
#include "remote/server_info.h"
#include "site/favorites_scan.h"
#include "site/filter.h"
#include "site/site_urls.h"

#include <algorithm>
#include <limits>

namespace pelloran::cli {

namespace {

// What one favorites scan leaves behind: started is what FavoritesScan::start returned, anyPage
// turns true once any page arrived and was understood, and failure keeps only the first page that
// stopped the scan.
struct ScanResult {
    TorrentList accepted;  // in page order, and the site's order within a page
    bool started = false;
    bool anyPage = false;
    std::optional<ListingOutcome> failure;  // the page that ended the scan early
};

// Up to ten pages fetch at once; the scan hands them over one by one in page order, whatever
// order the site answers in. A page the session refused, the reader did not understand, or
// the site asked to slow down for ends the scan: the pages after it would only fail the same
// way.
ScanResult scanFavorites(CliCore& core, int start, int pages, const QList<Filter>& filters) {
    ScanResult result;
    int handedOver = 0;
    QEventLoop loop;
    ProgressLine progress;
    progress.show(QStringLiteral("Scanning page 0 of %1...").arg(pages));
    // The page callback has to stop the scan, but the scan is built with that callback, so this
    // pointer is filled in after construction and before start is called.
    FavoritesScan* running = nullptr;
    FavoritesScan scan(
        core.site(),
        [&](int, const ListingOutcome& outcome) {
            // Every page handed over counts, failed ones too, so the progress line follows the
            // pages handed over rather than the pages accepted.
            ++handedOver;
            progress.show(QStringLiteral("Scanning page %1 of %2...").arg(handedOver).arg(pages));
            const bool sessionStopped = outcome.sessionStop != SessionStop::None;
            // A page that arrived but was not understood goes to the stopping branch; a page that
            // did not arrive, with no session stop and no slow-down, is passed over and the scan
            // goes on.
            if (outcome.arrived() && outcome.status != ListingStatus::NotUnderstood) {
                result.anyPage = true;
                result.accepted += filterTorrents(outcome.torrents, filters);
            } else if (sessionStopped || outcome.slowDown ||
                       outcome.status == ListingStatus::NotUnderstood) {
                // A later stopping page does not replace the first one, so the report names the
                // page that ended the scan.
                if (!result.failure) {
                    result.failure = outcome;
                }
                running->stop();
            }
        },
        [&] { loop.quit(); });
    running = &scan;
    result.started = scan.start(start, pages);
    // The loop is entered only for a started scan, and the finishing callback passed to the scan
    // is what quits it.
    if (result.started) {
        loop.exec();
    }
    return result;
}

// Typed in place of a value, this clears a cap instead of setting it.
const QString kOff = QStringLiteral("off");

// Each automatic-push cap with its option name; storeCapOptions and the setsCaps test in
// runFavorites both walk this table, so a new cap needs a row here and a case in the switch below.
const struct {
    PushCap cap;
    const char* option;
} kCapOptions[] = {{PushCap::MaxSize, "max-size"},
                   {PushCap::MinSeeders, "min-seeders"},
                   {PushCap::MaxPerDay, "max-per-day"},
                   {PushCap::MaxBytesPerDay, "max-size-per-day"}};

bool isSizeCap(PushCap cap) {
    return cap == PushCap::MaxSize || cap == PushCap::MaxBytesPerDay;
}

// A cap's value as typed: a size ("20GB", "700 MB", a bare number of GB) or a count; absent
// when it is neither.
std::optional<qint64> capValue(PushCap cap, const QString& text) {
    if (!isSizeCap(cap)) {
        const std::optional<int> n = parseCount(text);
        return n ? std::optional<qint64>(*n) : std::nullopt;
    }
    bool bare = false;
    text.trimmed().toDouble(&bare);
    return parseSize(bare ? text.trimmed() + QStringLiteral("GB") : text);
}

// The caps the options give, stored; false (with the usage error printed) when one can't be
// read.
bool storeCapOptions(CliCore& core, const CommandArgs& args, int* status) {
    // Only the fields of the options given are filled, and the caps set to off are collected
    // separately, so storeCaps gets both the new values and the ones to clear.
    AutomaticPushCaps caps;
    QList<PushCap> cleared;
    for (const auto& [cap, option] : kCapOptions) {
        const QString name = QString::fromLatin1(option);
        if (!args.isSet(name)) {
            continue;
        }
        const QString text = args.value(name);
        if (text == kOff) {
            cleared.append(cap);
            continue;
        }
        const std::optional<qint64> value = capValue(cap, text);
        if (!value || (!isSizeCap(cap) && *value > std::numeric_limits<int>::max())) {
            *status = args.usageError(
                QStringLiteral("favorites: --%1 is %2 or off")
                    .arg(name, isSizeCap(cap) ? QStringLiteral("a size such as 20GB or 700MB")
                                              : QStringLiteral("a whole number")));
            // Returning here skips storeCaps, so one unreadable option stores none of the caps,
            // not even the ones read before it.
            return false;
        }
        switch (cap) {
            case PushCap::MaxSize:
                caps.maxSize = *value;
                break;
            case PushCap::MinSeeders:
                caps.minSeeders = int(*value);
                break;
            case PushCap::MaxPerDay:
                caps.maxPerDay = int(*value);
                break;
            case PushCap::MaxBytesPerDay:
                caps.maxBytesPerDay = *value;
                break;
        }
    }
    storeCaps(core.settings(), caps, cleared);
    return true;
}

// The label is padded to 15 characters so the values line up in one column, and an absent cap
// prints as "(no cap)".
QString capLine(const char* label, const std::optional<QString>& value) {
    return QStringLiteral("  %1 %2").arg(QString::fromLatin1(label).leftJustified(15),
                                         value.value_or(QStringLiteral("(no cap)")));
}

void printRules(CliCore& core) {
    const QList<Filter> filters = loadFilters(core.settings());
    const QList<FilterRoute> routes = loadFilterRoutes(core.settings());
    printOut(QStringLiteral(
        "Filters (the first that accepts a torrent routes it, over the client's defaults):"));
    if (filters.isEmpty()) {
        printOut(QStringLiteral("  none"));
    }
    // The push option words follow the stored client, or an empty name when no client is chosen.
    const PushOptionSupport words =
        pushOptionSupport(core.server().reloadedClient().value_or(QString()));
    for (qsizetype row = 0; row < filters.size(); ++row) {
        printOut(filterLine(row, filters[row], routes, words));
    }
    const AutomaticPushCaps caps = storedCaps(core.settings());
    // Absent caps stay absent, so capLine shows "(no cap)" for them instead of a zero.
    const auto size = [](const std::optional<qint64>& bytes) {
        return bytes ? std::optional<QString>(sizeText(*bytes)) : std::nullopt;
    };
    const auto count = [](const std::optional<int>& n) {
        return n ? std::optional<QString>(QString::number(*n)) : std::nullopt;
    };
    printOut(QStringLiteral("Caps of the automatic push (a day: the last 24 hours):"));
    printOut(capLine("Largest size:", size(caps.maxSize)));
    printOut(capLine("Fewest seeders:", count(caps.minSeeders)));
    printOut(capLine("Torrents a day:", count(caps.maxPerDay)));
    printOut(capLine("Size a day:", size(caps.maxBytesPerDay)));
}

}  // namespace

int runFavorites(CliCore& core, const CommandArgs& args) {
    const bool pushing = args.isSet(QStringLiteral("push-new"));
    const bool json = args.isSet(QStringLiteral("json"));
    // These two options only shape the unattended push, so without --push-new they are refused
    // rather than ignored.
    if (!pushing &&
        (args.isSet(QStringLiteral("notify")) || args.isSet(QStringLiteral("min-interval")))) {
        return args.usageError(
            QStringLiteral("favorites: --notify and --min-interval go with --push-new"));
    }
    const bool setsCaps =
        std::any_of(std::begin(kCapOptions), std::end(kCapOptions),
                    [&args](const auto& c) { return args.isSet(QString::fromLatin1(c.option)); });
    // Setting caps or asking for the rules prints the rules and returns, without any scan.
    if (setsCaps || args.isSet(QStringLiteral("show-rules"))) {
        if (pushing || json) {
            return args.usageError(
                QStringLiteral("favorites: --show-rules and the caps go without --push-new or "
                               "--json"));
        }
        int status = kExitSuccess;
        if (setsCaps && !storeCapOptions(core, args, &status)) {
            return status;
        }
        printRules(core);
        return kExitSuccess;
    }
    // The default is the stored pace, converted to whole seconds.
    const int minInterval = args.number(
        QStringLiteral("min-interval"),
        int(std::chrono::duration_cast<std::chrono::seconds>(storedMinInterval(core.settings()))
                .count()));
    const int start = args.number(QStringLiteral("start"), 1);
    const int pages =
        args.number(QStringLiteral("pages"), storedFavoritesPageCount(core.settings()));
    // The last page is start + pages - 1, tested as a subtraction so start + pages can't overflow;
    // start 3 with pages 4 covers pages 3 to 6 and is refused when 6 is past kMaxPageNumber.
    if (start > kMaxPageNumber - (pages - 1)) {
        return args.usageError(
            QStringLiteral("favorites: the scan would go past page %1").arg(kMaxPageNumber));
    }
    if (pushing) {
        // The push path takes over before the filters are loaded and before signed-in mode is
        // entered here.
        return runPushNew(core, {start, pages, std::chrono::seconds(minInterval),
                                 args.isSet(QStringLiteral("notify")), json});
    }
    const QList<Filter> filters = loadFilters(core.settings());
    core.enterSignedInMode();

    const ScanResult scan = scanFavorites(core, start, pages, filters);
    if (!scan.started) {
        return args.usageError(QStringLiteral("favorites: pages out of range"));
    }
    // A page that stopped the scan is reported first; a failed relogin, or no page at all, only
    // after that.
    if (scan.failure) {
        return reportListingFailure(core, *scan.failure);
    }
    if (core.reloginFailure() || !scan.anyPage) {
        return reportNoPage(core);
    }
    return printTorrents(scan.accepted, json);
}

}  // namespace pelloran::cli

// Pushes to Debian's real transmission-daemon over loopback, RPC authentication on: the upload
// (which Transmission 3 refuses), the RPC fallback, the memory of that refusal in this run and
// the next, and each failure's alert.

#include "remote/remote_alerts.h"
#include "remote_fixture.h"
#include "support/need_installed.h"
#include "support/test_server.h"
#include "support/transmission_daemon.h"
#include "text/qstring_printer.h"

#include <gtest/gtest.h>


namespace pelloran {
namespace {

// Stands between the push and the daemon: passes every request on unchanged and records it.
class RecordingRelay {
public:
    // Each request the relay receives opens a fresh loopback connection to the daemon's port and
    // replays it there, and the daemon's status, headers and body go back as the relay's own
    // answer. The push therefore meets the daemon's real 409 and session-id header, while front_
    // keeps a record of every request for count().
    explicit RecordingRelay(int targetPort) : targetPort_(targetPort) {
        auto forward = [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client daemon("127.0.0.1", targetPort_);
            httplib::Headers headers;
            // Authorization and X-Transmission-Session-Id are not in the skip list, so they pass
            // through unchanged and the daemon's authentication and session handshake see the
            // push's own values.
            for (const auto& [name, value] : req.headers) {
                // httplib's own bookkeeping and what the client sets again
                if (name != "Host" && name != "Content-Length" && name != "REMOTE_ADDR" &&
                    name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT") {
                    headers.emplace(name, value);
                }
            }
            // Only GET and POST reach here, from the routes set up below. A POST keeps its body
            // and its original Content-Type, so the multipart boundary of an upload and the type
            // of a JSON RPC reach the daemon as sent.
            const httplib::Result answer = req.method == "POST"
                                               ? daemon.Post(req.target, headers, req.body,
                                                             req.get_header_value("Content-Type"))
                                               : daemon.Get(req.target, headers);
            // A daemon that can't be reached, for example after it has stopped, gives the push a
            // 502 answer and not a dropped connection.
            if (!answer) {
                res.status = 502;
                return;
            }
            res.status = answer->status;
            // set_content below sets the length and the type again, so those headers are skipped
            // here and aren't doubled in the answer.
            for (const auto& [name, value] : answer->headers) {
                if (name != "Content-Length" && name != "Transfer-Encoding" &&
                    name != "Content-Type") {
                    res.set_header(name, value);
                }
            }
            res.set_content(answer->body, answer->get_header_value("Content-Type"));
        };
        // The ".*" pattern sends every path to forward, so the handshake GET, the upload page and
        // the RPC all pass through the relay.
        front_.server().Get(".*", forward);
        front_.server().Post(".*", forward);
    }

    bool start() { return front_.start(); }
    int port() const { return front_.port(); }
    // The method and path must match exactly, and bodyPart only has to appear somewhere in the
    // body. The default empty bodyPart matches every body, because find("") returns 0. Passing
    // "torrent-add" leaves out RPC calls that name any other method.
    size_t count(const std::string& method, const std::string& path,
                 const std::string& bodyPart = std::string()) const {
        size_t n = 0;
        for (const test::RecordedRequest& r : front_.requests()) {
            // The bool adds 1 for a match and 0 for a miss.
            n += r.method == method && r.path == path && r.body.find(bodyPart) != std::string::npos;
        }
        return n;
    }

private:
    int targetPort_;
    test::TestServer front_;
};

class TransmissionPushTest : public test::RemoteFixture {
protected:
    // The daemon must be running before useClient, which takes its address, port and credentials.
    // "pushed earlier" is put in the history first, so a successful push must append after it and
    // a failed one must leave it as the only entry.
    void SetUp() override {
        PELLORAN_NEED_INSTALLED(!test::TransmissionDaemon::binaryPath().isEmpty(),
                                "transmission-daemon");
        QString error;
        ASSERT_TRUE(daemon.start(&error)) << error.toStdString();
        ASSERT_NO_FATAL_FAILURE(startSite());
        useClient(QStringLiteral("Transmission"), daemon.address(), daemon.port(),
                  daemon.username(), daemon.password());
        history.append(QStringLiteral("pushed earlier"));
    }

    // A failed torrent-get is recorded as a non-fatal failure and treated as an empty list, so the
    // calling test keeps running and compares against no torrents.
    std::vector<QString> daemonTorrentNames() {
        std::vector<QString> names;
        const auto torrents = daemon.torrents();
        EXPECT_TRUE(torrents.has_value()) << "torrent-get failed";
        for (const test::DaemonTorrent& t : torrents.value_or(std::vector<test::DaemonTorrent>{})) {
            names.push_back(t.name);
        }
        return names;
    }

    // The push must have run to its end yet give no result, raise exactly the one given alert, and
    // leave the history holding only its seeded entry.
    void expectFailure(const test::Outcome& outcome, const Alert& alert) {
        EXPECT_TRUE(outcome.delivered);
        EXPECT_EQ(outcome.result, std::nullopt);
        EXPECT_EQ(outcome.alerts, std::vector<Alert>{alert});
        EXPECT_EQ(history.entries(), QStringList{QStringLiteral("pushed earlier")});
    }

    test::TransmissionDaemon daemon;
};

// The daemon lists each torrent under its fileName, not the site's name. Both lists are sorted
// because torrent-get doesn't fix an order, while the history keeps the push order.
TEST_F(TransmissionPushTest, PushedTorrentIsInTheDaemonAndLastInTheHistory) {
    const demo::DemoTorrent& first = site.torrents().at(3);
    const demo::DemoTorrent& second = site.torrents().at(11);

    const test::Outcome a = push(first);
    EXPECT_EQ(a.result, std::optional<QString>(first.name));
    EXPECT_TRUE(a.alerts.empty());
    const test::Outcome b = push(second);
    EXPECT_EQ(b.result, std::optional<QString>(second.name));

    EXPECT_EQ(history.entries(),
              (QStringList{QStringLiteral("pushed earlier"), first.name, second.name}));
    std::vector<QString> names = daemonTorrentNames();
    std::sort(names.begin(), names.end());
    std::vector<QString> expected{first.fileName, second.fileName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// Worked counts: the first push makes one upload, which Transmission 3 refuses, and one RPC
// torrent-add. The second and third pushes skip the upload, so the count stays at 1 upload while
// RPC calls rise to 3. The later run adds a fourth RPC call and still no upload, and the daemon
// then holds four torrents.
TEST_F(TransmissionPushTest, RefusedUploadIsRememberedForLaterPushesToTheSameDaemon) {
    RecordingRelay relay(daemon.port());
    ASSERT_TRUE(relay.start());
    useClient(QStringLiteral("Transmission"), daemon.address(), relay.port(), daemon.username(),
              daemon.password());
    const demo::DemoTorrent& first = site.torrents().at(3);
    const demo::DemoTorrent& second = site.torrents().at(11);
    const demo::DemoTorrent& third = site.torrents().at(12);

    EXPECT_EQ(push(first).result, std::optional<QString>(first.name));
    EXPECT_EQ(relay.count("POST", "/transmission/upload"), 1u);  // refused by Transmission 3
    EXPECT_EQ(relay.count("POST", "/transmission/rpc", "torrent-add"), 1u);

    // The same daemon again: straight to RPC, one round trip fewer each.
    EXPECT_EQ(push(second).result, std::optional<QString>(second.name));
    EXPECT_EQ(push(third).result, std::optional<QString>(third.name));
    EXPECT_EQ(relay.count("POST", "/transmission/upload"), 1u);
    EXPECT_EQ(relay.count("POST", "/transmission/rpc", "torrent-add"), 3u);

    // A later run (a pelloran-cli push, an automatic push) reads it from the settings file.
    const demo::DemoTorrent& fourth = site.torrents().at(13);
    // A fresh store and routes object built from the same home can only know of the refusal
    // through the settings file.
    SettingsStore laterStore(home.path());
    UploadRoutes laterRoutes(&laterStore);
    // laterRun is remote() with only uploadRoutes swapped, so this run shares the client settings
    // but not the fixture's in-memory routes.
    const test::Outcome later = run([&](QObject* context, FetchPageDownload::Callback callback) {
        RemoteContext laterRun = remote();
        laterRun.uploadRoutes = &laterRoutes;
        return std::make_unique<FetchPageDownload>(torrentUrl(fourth), fourth.name, laterRun,
                                                   context, std::move(callback));
    });
    EXPECT_EQ(later.result, std::optional<QString>(fourth.name));
    EXPECT_EQ(relay.count("POST", "/transmission/upload"), 1u);
    EXPECT_EQ(relay.count("POST", "/transmission/rpc", "torrent-add"), 4u);
    EXPECT_EQ(daemonTorrentNames().size(), 4u);
}

// The second push still reports the torrent's name, adds the alreadySent alert, and leaves one
// history entry and one daemon torrent.
TEST_F(TransmissionPushTest, PushingATorrentAgainIsAlreadySent) {
    const demo::DemoTorrent& t = site.torrents().at(7);
    EXPECT_EQ(push(t).result, std::optional<QString>(t.name));
    // The daemon answers "torrent-duplicate": done, told, and listed once.
    const test::Outcome again = push(t);
    EXPECT_EQ(again.result, std::optional<QString>(t.name));
    EXPECT_EQ(again.alerts, std::vector<Alert>{remote_alerts::alreadySent()});
    EXPECT_EQ(history.entries(), (QStringList{QStringLiteral("pushed earlier"), t.name}));
    EXPECT_EQ(daemonTorrentNames().size(), 1u);
}

// The password is restored after the push, before the daemon is queried for its torrents.
TEST_F(TransmissionPushTest, WrongCredentialsFail) {
    serverInfo.setPassword(QStringLiteral("not-the-password"));
    expectFailure(push(site.torrents().at(0)), remote_alerts::connectionFailed());
    serverInfo.setPassword(daemon.password());
    EXPECT_TRUE(daemonTorrentNames().empty());
}

// A daemon that doesn't answer raises the same connectionFailed alert as refused credentials.
TEST_F(TransmissionPushTest, StoppedDaemonFails) {
    daemon.stop();
    expectFailure(push(site.torrents().at(0)), remote_alerts::connectionFailed());
}

// The request log is cleared so that only this push's fetch can match. A path starting with
// /download/<id>/ shows the torrent file was fetched even though no client could take it.
TEST_F(TransmissionPushTest, NoClientChosenFailsAfterFetchingFromTheSite) {
    serverInfo.setClient(QString());
    site.clearRequestLog();
    const demo::DemoTorrent& t = site.torrents().at(5);
    expectFailure(push(t), remote_alerts::connectionFailed());
    bool fetched = false;
    for (const demo::LoggedRequest& r : site.requestLog(QStringLiteral("site"))) {
        fetched = fetched || r.path.startsWith(QStringLiteral("/download/%1/").arg(t.id));
    }
    EXPECT_TRUE(fetched) << "the torrent file was not fetched from the site";
    EXPECT_TRUE(daemonTorrentNames().empty());
}

// The URL is built while the site still runs. The site is stopped before the push, which must then
// fail with websiteProblem and leave the daemon untouched.
TEST_F(TransmissionPushTest, SiteNotAnsweringFails) {
    const QString url = torrentUrl(site.torrents().at(0));
    site.stop();
    expectFailure(push(url, site.torrents().at(0).name), remote_alerts::websiteProblem());
    EXPECT_TRUE(daemonTorrentNames().empty());
}

}  // namespace
}  // namespace pelloran

/*
 * Runs a private qbittorrent-nox for tests and talks to its Web API over loopback with
 * cpp-httplib. start hands launch followed by signIn to bringUp as one attempt, with stop as the
 * cleanup. launch writes the profile's configuration with fresh ports and the hashed password,
 * then starts the process with its output logged to a file in the temporary folder. signIn polls
 * the login endpoint, keeps the session cookie and reads the version. torrents and listTorrents
 * send that cookie, so they only work after a successful start, and stop clears it along with the
 * process.
 */
#include "support/qbittorrent_daemon.h"

#include "support/loopback_port.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>

namespace pelloran::test {

namespace {

// Passed to bringUp as the number of attempts, and used as how long one sign-in keeps polling the
// Web UI.
constexpr int kStartAttempts = 3;
constexpr int kWebUiWaitMs = 30000;

// PBKDF2 with a single output block: U1 is the HMAC of salt plus the block index, each later round
// is the HMAC of the previous U, and the result is the XOR of all of them. SHA-512 yields exactly
// 64 bytes, so block 1 is the only one needed.
QByteArray pbkdf2Sha512(const QByteArray& password, const QByteArray& salt, int rounds) {
    // One block: SHA-512 gives the 64 bytes qBittorrent keeps.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha512, password);
    // The block index as a 4-byte big-endian integer, here always 1.
    mac.addData(salt + QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray t = u;
    for (int i = 1; i < rounds; ++i) {
        // reset clears the message data but keeps the password as the key, which every round
        // needs.
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype k = 0; k < t.size(); ++k) {
            t[k] = static_cast<char>(t[k] ^ u[k]);
        }
    }
    return t;
}

// Percent-encodes everything outside the unreserved set as UTF-8, so "&" becomes %26, "%" becomes
// %25, a space becomes %20 and "ö" becomes %C3%B6. This keeps the password from splitting the
// form.
std::string formValue(const QString& value) {
    return QUrl::toPercentEncoding(value).toStdString();
}

}  // namespace

QString qbittorrentPasswordHash(const QString& password) {
    // bounded(256) gives 0 to 255, so each of the 16 salt bytes can take any value.
    QByteArray salt(16, Qt::Uninitialized);
    for (char& c : salt) {
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    }
    const QByteArray hash = pbkdf2Sha512(password.toUtf8(), salt, 100000);
    // launch puts this string in quotes as WebUI\Password_PBKDF2.
    return QStringLiteral("@ByteArray(%1:%2)")
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

QBittorrentDaemon::QBittorrentDaemon()
    : username_(QStringLiteral("pelloran")),
      password_(QStringLiteral("p&ss%20 w\u00f6rd-") + randomHex(6)) {}

QBittorrentDaemon::~QBittorrentDaemon() {
    stop();
}

QString QBittorrentDaemon::binaryPath() {
    return QStandardPaths::findExecutable(QStringLiteral("qbittorrent-nox"));
}

bool QBittorrentDaemon::isRunning() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

// A daemon that is already running is kept as it is rather than restarted.
bool QBittorrentDaemon::start(QString* error) {
    if (isRunning()) {
        return true;
    }
    Startup startup;
    // Picks the first problem that applies, a missing binary before a missing temporary folder; it
    // is empty when both are present.
    startup.missing =
        binaryPath().isEmpty()
            ? QStringLiteral("qbittorrent-nox is not installed (scripts/deps installs it)")
        : !dir_.isValid() ? QStringLiteral("no temporary folder for qbittorrent-nox")
                          : QString();
    startup.attempts = kStartAttempts;
    startup.tryOnce = [this](QString* why) { return launch(why) && signIn(); };
    startup.notReady = [this] {
        return QStringLiteral("qbittorrent-nox did not sign the fixture in: ") + logTail();
    };
    startup.stop = [this] { stop(); };
    return bringUp(startup, error);
}

bool QBittorrentDaemon::launch(QString* error) {
    // freeLoopbackPort returns 0 when it finds no port, which the check below turns into an error.
    port_ = freeLoopbackPort();
    const int peerPort = freeLoopbackPort();
    if (port_ == 0 || peerPort == 0) {
        if (error) {
            *error = QStringLiteral("no free loopback port");
        }
        return false;
    }
    const QDir root(dir_.path());
    const QString configDir = root.filePath(QStringLiteral("profile/qBittorrent/config"));
    // mkpath also creates profile/qBittorrent, the layout qbittorrent-nox reads under --profile.
    root.mkpath(configDir);
    root.mkpath(QStringLiteral("downloads"));
    // The password goes through this file (as its hash) rather than the command line.
    const QString config =
        QStringLiteral(
            "[LegalNotice]\nAccepted=true\n\n"
            "[BitTorrent]\n"
            "Session\\DHTEnabled=false\nSession\\LSDEnabled=false\nSession\\PeXEnabled=false\n"
            "Session\\Port=%1\nSession\\Interface=lo\nSession\\InterfaceName=lo\n"
            "Session\\InterfaceAddress=127.0.0.1\nSession\\DefaultSavePath=%2\n"
            "Session\\AddTorrentPaused=true\n\n"
            "[Preferences]\n"
            "Connection\\UPnP=false\nGeneral\\Locale=en\n"
            "WebUI\\Address=127.0.0.1\nWebUI\\Port=%3\nWebUI\\UseUPnP=false\n"
            "WebUI\\LocalHostAuth=true\nWebUI\\Username=%4\nWebUI\\Password_PBKDF2=\"%5\"\n")
            .arg(peerPort)
            .arg(root.filePath(QStringLiteral("downloads")))
            .arg(port_)
            .arg(username_, qbittorrentPasswordHash(password_));
    QFile file(QDir(configDir).filePath(QStringLiteral("qBittorrent.conf")));
    // Truncate lets a later attempt overwrite an earlier attempt's configuration, which holds the
    // old ports.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config.toUtf8()) < 0) {
        if (error) {
            *error = QStringLiteral("cannot write qBittorrent.conf");
        }
        return false;
    }
    file.close();
    // The file holds the password hash, so only the owner may read it.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    process_ = std::make_unique<QProcess>();
    if (!startLogged(*process_, binaryPath(),
                     {QStringLiteral("--profile=") + root.filePath(QStringLiteral("profile")),
                      QStringLiteral("--webui-port=%1").arg(port_)},
                     root.filePath(QStringLiteral("qbittorrent.log")))) {
        if (error) {
            *error = QStringLiteral("qbittorrent-nox did not start: ") + process_->errorString();
        }
        return false;
    }
    return true;
}

bool QBittorrentDaemon::signIn() {
    const std::string origin = "http://127.0.0.1:" + std::to_string(port_);
    // Probes every 50 ms while the process is alive. A failed connection means it is not listening
    // yet, so the probe tries again.
    return waitUntilReady(
        kWebUiWaitMs, 50, [this] { return isRunning(); },
        [&] {
            httplib::Client client("127.0.0.1", port_);
            // A one-second connection timeout keeps each probe short while nothing is listening.
            client.set_connection_timeout(1, 0);
            client.set_read_timeout(5, 0);
            const std::string form =
                "username=" + formValue(username_) + "&password=" + formValue(password_);
            const httplib::Result res = client.Post("/api/v2/auth/login", {{"Referer", origin}},
                                                    form, "application/x-www-form-urlencoded");
            if (!res) {
                return Probe::NotYet;
            }
            const std::string cookie = res->get_header_value("Set-Cookie");
            if (res->status != 200 || res->body != "Ok." || cookie.empty()) {
                return Probe::Refused;  // up, but it doesn't take the password: never try it twice
            }
            // Keeps only the name and value: "SID=abc; HttpOnly; path=/" becomes "SID=abc".
            // Without a ';', find returns npos and substr keeps the whole header.
            sessionCookie_ = cookie.substr(0, cookie.find(';'));
            const httplib::Result v =
                client.Get("/api/v2/app/version", {{"Cookie", sessionCookie_}});
            // A failed version request leaves the version empty, and sign-in still counts as done.
            version_ = v ? QString::fromStdString(v->body) : QString();
            return Probe::Ready;
        });
}

void QBittorrentDaemon::stop() {
    if (!process_) {
        return;
    }
    stopProcess(*process_, 10000);
    // Clearing the cookie drops the ended session, so a later start signs in afresh.
    process_.reset();
    sessionCookie_.clear();
}

QString QBittorrentDaemon::logTail() const {
    return fileTail(QDir(dir_.path()).filePath(QStringLiteral("qbittorrent.log")), 600)
        .value_or(QStringLiteral("(no log)"));
}

std::optional<std::vector<DaemonTorrent>> QBittorrentDaemon::torrents(size_t atLeast) {
    std::optional<std::vector<DaemonTorrent>> held;
    // The process is not checked here. The loop ends as soon as a listing fails or holds at least
    // atLeast entries, so with atLeast 0 the first answer ends it.
    waitUntilReady(
        10000, 50, [] { return true; },
        [&] {
            held = listTorrents();
            // With atLeast 2, a listing of 1 torrent gives NotYet and one of 2 gives Ready. A
            // failure gives Ready too, and the caller gets nullopt.
            return !held || held->size() >= atLeast ? Probe::Ready : Probe::NotYet;
        });
    return held;  // the last answer when the wait ran out
}

std::optional<std::vector<DaemonTorrent>> QBittorrentDaemon::listTorrents() {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(10, 0);
    const httplib::Result res = client.Get("/api/v2/torrents/info", {{"Cookie", sessionCookie_}});
    // Any answer other than 200, including one to an expired or missing cookie, is reported as a
    // failure.
    if (!res || res->status != 200) {
        return std::nullopt;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(res->body));
    if (!doc.isArray()) {
        return std::nullopt;
    }
    std::vector<DaemonTorrent> out;
    for (const QJsonValue& item : doc.array()) {
        const QJsonObject t = item.toObject();
        // Name and hash come from the JSON, and the whole object is kept with them.
        out.push_back({0, t.value(QStringLiteral("name")).toString(),
                       t.value(QStringLiteral("hash")).toString(), t});
    }
    return out;
}

}  // namespace pelloran::test

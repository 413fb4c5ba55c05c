// The adapters: upload bodies byte for byte, addresses, the registry, the help texts, and the
// two handshakes on the wire.

#include "remote/bit_client.h"
#include "remote/bit_client_registry.h"
#include "remote/deluge.h"
#include "remote/qbittorrent.h"
#include "remote/transmission.h"
#include "remote/utorrent.h"
#include "remote/vuze.h"
#include "support/net_fixture.h"
#include "text/qstring_printer.h"

#include <gtest/gtest.h>

namespace pelloran {
namespace {

const QByteArray B = "---------------------------20072377098235644401115438165";

// A name with a double quote and non-ASCII letters, and file bytes holding a NUL and what
// looks like a delimiter: all must pass unchanged.
const QString kFileName = QStringLiteral("Dust \"Bones\" Zo\u00eb \u6771\u4eac%20.torrent");
const QByteArray kFileNameUtf8 = "Dust \"Bones\" Zo\xc3\xab \xe6\x9d\xb1\xe4\xba\xac%20.torrent";
const QByteArray kFile = QByteArray("d4:info\0\r\n--", 13) + B + "e";

struct BodyCase {
    const char* client;
    std::optional<QString> sessionId;
    QByteArray expected;
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.client << (c.sessionId ? " with session id" : " without session id");
}

class BodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyTest, IsExactlyTheClientsForm) {
    const BodyCase& c = GetParam();
    std::unique_ptr<BitClient> client = makeBitClient(QString::fromLatin1(c.client));
    ASSERT_TRUE(client);
    client->setFilename(kFileName);
    client->setFile(kFile);
    client->setSessionIdValue(c.sessionId);
    EXPECT_EQ(client->getData(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, BodyTest,
    ::testing::Values(
        BodyCase{"Transmission", QStringLiteral("sid-42"),
                 "--" + B +
                     "\r\nContent-Disposition: form-data; name=\"torrent_files[]\"; filename=\"" +
                     kFileNameUtf8 + "\"\r\nContent-Type: application/x-bittorrent\r\n\r\n" +
                     kFile + "\r\n--" + B +
                     "\r\nContent-Disposition: form-data; name=\"X-Transmission-Session-Id\""
                     "\r\n\r\nsid-42\r\n--" +
                     B + "--\r\n"},
        // No session id: the field goes up empty.
        BodyCase{"Transmission", std::nullopt,
                 "--" + B +
                     "\r\nContent-Disposition: form-data; name=\"torrent_files[]\"; filename=\"" +
                     kFileNameUtf8 + "\"\r\nContent-Type: application/x-bittorrent\r\n\r\n" +
                     kFile + "\r\n--" + B +
                     "\r\nContent-Disposition: form-data; name=\"X-Transmission-Session-Id\""
                     "\r\n\r\n\r\n--" +
                     B + "--\r\n"},
        // An empty upfile_1 part always comes first.
        BodyCase{"Vuze", std::nullopt,
                 "--" + B +
                     "\r\nContent-Disposition: form-data; name=\"upfile_1\"; filename=\"\"\r\n"
                     "Content-Type: application/octet-stream\r\n\r\n\r\n--" +
                     B + "\r\nContent-Disposition: form-data; name=\"upfile_0\"; filename=\"" +
                     kFileNameUtf8 + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                     kFile + "\r\n--" + B + "--\r\n"},
        // The token travels in the address, not in the body.
        BodyCase{"Utorrent", QStringLiteral("tok"),
                 "--" + B +
                     "\r\nContent-Disposition: form-data; name=\"torrent_file\"; filename=\"" +
                     kFileNameUtf8 + "\"\r\nContent-Type: application/x-bittorrent\r\n\r\n" +
                     kFile + "\r\n--" + B + "--\r\n"},
        // The session travels in a cookie, not in the body.
        BodyCase{"qBittorrent", QStringLiteral("SID=abc"),
                 "--" + B + "\r\nContent-Disposition: form-data; name=\"torrents\"; filename=\"" +
                     kFileNameUtf8 + "\"\r\nContent-Type: application/x-bittorrent\r\n\r\n" +
                     kFile + "\r\n--" + B + "--\r\n"}),
    [](const ::testing::TestParamInfo<BodyCase>& info) {
        return std::string(info.param.client) + (info.param.sessionId ? "WithId" : "NoId");
    });

struct UrlCase {
    const char* client;  // "" for the base
    const char* user;
    const char* password;
    std::optional<QString> sessionId;
    const char* upload;
    const char* web;
};

TEST(BitClientUrls, UploadAndWebAddresses) {
    const UrlCase cases[] = {
        {"Transmission", "", "pw", std::nullopt,
         "http://192.168.1.5:9091/transmission/upload?paused=false",
         "http://192.168.1.5:9091/transmission/web/"},
        {"Transmission", "me", "p@ss", std::nullopt,
         "http://192.168.1.5:9091/transmission/upload?paused=false",
         "http://me:p@ss@192.168.1.5:9091/transmission/web/"},
        {"Vuze", "", "", std::nullopt, "http://192.168.1.5:9091/index.tmpl?d=u&local=1",
         "http://192.168.1.5:9091/"},
        {"Vuze", "u", "", std::nullopt, "http://192.168.1.5:9091/index.tmpl?d=u&local=1",
         "http://u:@192.168.1.5:9091/"},
        // The token is one query value, escaped whatever it holds.
        {"Utorrent", "", "", QStringLiteral("T0k%20 x&action=remove#"),
         "http://192.168.1.5:9091/gui/?token=T0k%2520%20x%26action%3Dremove%23&action=add-file",
         "http://192.168.1.5:9091/gui/"},
        {"Utorrent", "admin", "s3cret", std::nullopt,
         "http://192.168.1.5:9091/gui/?token=&action=add-file",
         "http://admin:s3cret@192.168.1.5:9091/gui/"},
        {"", "", "", std::nullopt, "http://192.168.1.5:9091/", "http://192.168.1.5:9091/"},
        // They sign in on their own page: the web address never shows the credentials.
        {"qBittorrent", "admin", "s3cret", std::nullopt,
         "http://192.168.1.5:9091/api/v2/torrents/add", "http://192.168.1.5:9091/"},
        {"Deluge", "unused", "s3cret", std::nullopt, "http://192.168.1.5:9091/json",
         "http://192.168.1.5:9091/"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(std::string(c.client) + " user=" + c.user);
        std::unique_ptr<BitClient> client = *c.client ? makeBitClient(QString::fromLatin1(c.client))
                                                      : std::make_unique<BitClient>();
        ASSERT_TRUE(client);
        client->setAddress(QStringLiteral("192.168.1.5"));
        client->setPort(QStringLiteral("9091"));
        client->setUsername(QString::fromLatin1(c.user));
        client->setPassword(QString::fromLatin1(c.password));
        client->setSessionIdValue(c.sessionId);
        EXPECT_EQ(client->getUrl(), QString::fromLatin1(c.upload));
        EXPECT_TRUE(client->getWebUrl() == QString::fromLatin1(c.web));  // may hold a password
        EXPECT_FALSE(client->webUrlWithoutCredentials().contains(QLatin1Char('@')));
    }
}

TEST(BitClientUrls, AddressAndPortAreInsertedAsTyped) {
    Vuze vuze;
    vuze.setAddress(QStringLiteral("my host"));
    vuze.setPort(QStringLiteral("%1"));
    EXPECT_EQ(vuze.getUrl(), QStringLiteral("http://my host:%1/index.tmpl?d=u&local=1"));
}

TEST(BitClientRegistry, NamesIndexesAndPorts) {
    const struct {
        int index;
        const char* name;
        const char* port;
    } cases[] = {{0, "Vuze", "6886"},
                 {1, "Transmission", "9091"},
                 {2, "Utorrent", "8080"},
                 {3, "qBittorrent", "8080"},
                 {4, "Deluge", "8112"}};
    // Stored names and indexes keep their meaning; the chooser lists every adapter in order.
    ASSERT_EQ(bitClientTypes().size(), qsizetype(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clientNameByIndex(c.index), QString::fromLatin1(c.name));
        EXPECT_EQ(bitClientTypes().at(c.index), bitClientTypeByIndex(c.index));
        EXPECT_FALSE(QString(bitClientTypeByIndex(c.index)->description).isEmpty());
        std::unique_ptr<BitClient> client = makeBitClient(QString::fromLatin1(c.name));
        ASSERT_TRUE(client);
        EXPECT_EQ(client->type().index, c.index);
        EXPECT_EQ(QString(client->type().defaultPort), QString::fromLatin1(c.port));
        EXPECT_EQ(bitClientType(QString::fromLatin1(c.name)), &client->type());
    }
    EXPECT_EQ(clientNameByIndex(-1), QString());
    EXPECT_EQ(clientNameByIndex(5), QString());
    EXPECT_EQ(bitClientTypeByIndex(5), nullptr);
    for (const char* unknown : {"", "vuze", "BitClient", "Transmission ", "qbittorrent"}) {
        EXPECT_EQ(makeBitClient(QString::fromLatin1(unknown)), nullptr) << unknown;
    }
    EXPECT_EQ(BitClient::kType.index, -1);
    EXPECT_EQ(QString(BitClient::kType.defaultPort), QString());
    EXPECT_EQ(QString(BitClient::kType.description), QString());
}

TEST(BitClientRegistry, HelpTextsAreTheSystemsOwn) {
    // Word for word, odd spellings and tab-indented lines included: members follow them.
    EXPECT_EQ(
        QString(Transmission::kType.description),
        QStringLiteral(
            "Pelloran can push torrent downloads to your computer if you are using Transmittion "
            "Bittorent Client with remote access enabled.\n\t\n\tSetup:\n\t- Install Transmission "
            "on your computer.  \n\t- Select \"Preferences\" then select the \"Remote\" tab.\n\t- "
            "Check the \"Enable remote access\" box.\n\t- Make sure your computer is online and "
            "running Transmission.\n\t- Fill in the fields below with the ip address and port "
            "(Default is 9091) Transmission remote access is using."));
    EXPECT_EQ(
        QString(Vuze::kType.description),
        QStringLiteral(
            "Pelloran can push torrent downloads to your computer if you are using Azureus (Vuze) "
            "Bittorent Client with Azureus Web UI plugin installed.\n\t\n\tSetup:\n\t- Install "
            "Azureus on your computer.  \n\t- Install Azureus Web UI plugin in Azureus.  \n\t- "
            "Make sure your computer is online and running Azureus.\n\t- Fill in the fields below "
            "with the ip address and port (Default is 6886) Azureus Web UI plugin is using."));
    EXPECT_EQ(
        QString(Utorrent::kType.description),
        QStringLiteral(
            "Pelloran can push torrent downloads to your computer if you are using Utorrent "
            "Bittorent Client with Web UI enabled.\n\tAs of March 2010, Web UI is only available "
            "on windows version of Utorrent.\n\tSetup:\n\t- Install Utorrent on your computer.  "
            "\n\t- Select \"Preferences\" Utorrent.  Select \"Web UI\" option.\n\t- Check "
            "\"Enable Web UI\" box.\n\t- Check \"Alternative listening port\" box.\n\t- Make sure "
            "your computer is online and running Utorrent.\n\t- Fill in the fields below with the "
            "ip address and port (Default is 8080) of Utorrent Web UI is using."));
}

// ---- Handshakes on the wire ----

class HandshakeTest : public test::NetFixture {
protected:
    void fill(BitClient& c, const QString& user, const QString& password) {
        c.setAddress(QStringLiteral("127.0.0.1"));
        c.setPort(QString::number(server.port()));
        c.setUsername(user);
        c.setPassword(password);
    }
    // "Basic " + Base64("user:pass"), computed independently of the code under test.
    static std::string basic(const char* credentials) {
        return "Basic " + QByteArray(credentials).toBase64().toStdString();
    }
};

TEST_F(HandshakeTest, TransmissionReadsTheSessionIdWhateverTheStatus) {
    server.server().Get("/transmission/rpc", [](const httplib::Request&, httplib::Response& res) {
        res.status = 409;
        res.set_header("X-Transmission-Session-Id", "abc123XYZ");
        res.set_content("<h1>409: Conflict</h1>", "text/html");
    });
    startServer();
    Transmission t;
    fill(t, QStringLiteral("joe"), QStringLiteral("s3cr\u00e9t"));
    t.setSessionId(net());
    EXPECT_EQ(t.sessionId(), std::optional<QString>(QStringLiteral("abc123XYZ")));

    const test::RecordedRequest req = server.lastRequest();
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.target, "/transmission/rpc");
    EXPECT_EQ(req.header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(req.header("Pragma"), "no-cache");
    EXPECT_EQ(req.header("Cache-Control"), "no-cache");
    EXPECT_TRUE(req.header("Authorization") == basic("joe:s3cr\xc3\xa9t"))
        << "Authorization is not Basic of the UTF-8 credentials";
}

TEST_F(HandshakeTest, TransmissionWithoutTheHeaderOrAnswerHasNoSessionId) {
    server.server().Get("/transmission/rpc", [](const httplib::Request&, httplib::Response& res) {
        res.status = 401;  // wrong credentials: no session id comes back
        res.set_header("X-Transmission-Session", "not-it");
    });
    startServer();
    Transmission t;
    fill(t, QString(), QStringLiteral("unused"));
    t.setSessionIdValue(QStringLiteral("stale"));
    t.setSessionId(net());
    EXPECT_EQ(t.sessionId(), std::nullopt);
    EXPECT_FALSE(server.lastRequest().hasHeader("Authorization"));  // no user name

    const int port = server.port();
    server.stop();
    Transmission gone;
    fill(gone, QStringLiteral("joe"), QStringLiteral("x"));
    gone.setPort(QString::number(port));
    gone.setSessionIdValue(QStringLiteral("stale"));
    gone.setSessionId(net());
    EXPECT_EQ(gone.sessionId(), std::nullopt);
}

TEST_F(HandshakeTest, TransmissionHeaderNameIsReadIgnoringCase) {
    // HTTP header names are case-insensitive; a proxy in between may lower them.
    server.server().Get("/transmission/rpc", [](const httplib::Request&, httplib::Response& res) {
        res.status = 409;
        res.set_header("x-transmission-session-id", "lower");
    });
    startServer();
    Transmission t;
    fill(t, QString(), QString());
    t.setSessionId(net());
    EXPECT_EQ(t.sessionId(), std::optional<QString>(QStringLiteral("lower")));
}

TEST_F(HandshakeTest, UtorrentTakesTheTokenOrElseTheWholePage) {
    std::string page = "<html><div id='token' style='display:none;'>tok-1_A</div></html>";
    server.server().Get("/gui/token.html",
                        [&page](const httplib::Request&, httplib::Response& res) {
                            res.set_content(page, "text/html");
                        });
    startServer();
    Utorrent u;
    fill(u, QStringLiteral("admin"), QStringLiteral("pw"));
    u.setSessionId(net());
    EXPECT_EQ(u.sessionId(), std::optional<QString>(QStringLiteral("tok-1_A")));
    const test::RecordedRequest req = server.lastRequest();
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(req.header("X-Request"), "JSON");
    EXPECT_TRUE(req.header("Authorization") == basic("admin:pw")) << "wrong Authorization";

    page = "<html><body>no token here</body></html>\n";
    u.setSessionId(net());
    EXPECT_EQ(u.sessionId(), std::optional<QString>(QString::fromStdString(page)));
    EXPECT_EQ(u.getUrl(),
              server.url(QStringLiteral("/gui/?token=%3Chtml%3E%3Cbody%3Eno%20token%20here%3C%2F"
                                        "body%3E%3C%2Fhtml%3E%0A&action=add-file")));

    u.setUsername(QString());
    u.setSessionId(net());
    EXPECT_FALSE(server.lastRequest().hasHeader("Authorization"));

    const int port = server.port();
    server.stop();
    u.setPort(QString::number(port));
    u.setSessionId(net());
    EXPECT_EQ(u.sessionId(), std::nullopt);
}

TEST_F(HandshakeTest, VuzeAndTheBaseSendNothing) {
    startServer();
    Vuze v;
    fill(v, QStringLiteral("a"), QStringLiteral("b"));
    v.setSessionId(net());
    BitClient base;
    base.setSessionId(net());
    EXPECT_EQ(v.sessionId(), std::nullopt);
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
}  // namespace pelloran

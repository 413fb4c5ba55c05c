// The Transmission push against a scripted server: when the upload is refused the same file
// goes through RPC torrent-add, the session-id handshake is repeated once on 409, and only a
// "success" result counts. Also: a site that doesn't answer never reaches the client.

#include "remote/transmission_rpc.h"
#include "remote/remote_alerts.h"
#include "remote_fixture.h"
#include "support/test_server.h"
#include "text/qstring_printer.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

namespace pelloran {
namespace {

// One scripted answer from the fake RPC endpoint.
struct RpcAnswer {
    int status;
    std::string sessionId;  // sent in X-Transmission-Session-Id when not empty
    std::string body;
};

// One scripted server and its expected effect. uploadStatus answers every upload POST, pushed is
// whether a result is expected, and rpcRequests is the exact number of RPC POSTs expected.
struct RpcCase {
    const char* label;
    std::string handshakeId;  // "" : the handshake's answer has no session-id header
    int uploadStatus;
    std::vector<RpcAnswer> rpcAnswers;  // one per RPC request, in order
    bool pushed;
    size_t rpcRequests;
};

// Lets gtest show the case's label in failure messages.
void PrintTo(const RpcCase& c, std::ostream* os) {
    *os << c.label;
}

// A torrent-added answer with result "success", which the table below maps to PushOutcome::Sent.
const std::string kSuccess = R"({"arguments":{"torrent-added":{"id":1}},"result":"success"})";

class TransmissionRpcTest : public test::RemoteFixture,
                            public ::testing::WithParamInterface<RpcCase> {
protected:
    // The handshake GET always answers 409 and sends the id header only when the case has one. The
    // upload answers with the case's status and an HTML body, so only the status can decide it.
    // RPC POSTs take the scripted answers in order.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startSite());
        const RpcCase& c = GetParam();
        httplib::Server& s = client.server();
        s.Get("/transmission/rpc",
              [id = c.handshakeId](const httplib::Request&, httplib::Response& res) {
                  res.status = 409;
                  if (!id.empty()) {
                      res.set_header("X-Transmission-Session-Id", id);
                  }
              });
        s.Post("/transmission/upload",
               [status = c.uploadStatus](const httplib::Request&, httplib::Response& res) {
                   res.status = status;
                   res.set_content("<h1>answer</h1>", "text/html");
               });
        s.Post("/transmission/rpc",
               [this, answers = c.rpcAnswers](const httplib::Request&, httplib::Response& res) {
                   // The index is clamped to the last answer. With two answers, a third request
                   // gets answers[1] again. rpcCount_ is atomic because the handlers run on the
                   // server's threads.
                   const size_t i = std::min(rpcCount_++, answers.size() - 1);
                   res.status = answers[i].status;
                   if (!answers[i].sessionId.empty()) {
                       res.set_header("X-Transmission-Session-Id", answers[i].sessionId);
                   }
                   res.set_content(answers[i].body, "application/json");
               });
        ASSERT_TRUE(client.start());
        useClient(QStringLiteral("Transmission"), QStringLiteral("127.0.0.1"), client.port(),
                  QStringLiteral("tr-user"), QStringLiteral("tr-pass"));
    }

    // The POSTs to the RPC path, in arrival order, out of everything the fake client received.
    std::vector<test::RecordedRequest> rpcPosts() const {
        std::vector<test::RecordedRequest> out;
        for (const test::RecordedRequest& r : client.requests()) {
            if (r.method == "POST" && r.path == "/transmission/rpc") {
                out.push_back(r);
            }
        }
        return out;
    }

    test::TestServer client;
    std::atomic<size_t> rpcCount_{0};
};

// Request 0 must be the handshake GET, and request 1 the upload with paused=false in its query
// string.
TEST_P(TransmissionRpcTest, RefusedUploadGoesThroughRpc) {
    const RpcCase& c = GetParam();
    const demo::DemoTorrent& t = site.torrents().at(2);
    const test::Outcome outcome = push(t);

    EXPECT_EQ(outcome.result, c.pushed ? std::optional<QString>(t.name) : std::nullopt);
    EXPECT_EQ(outcome.alerts, c.pushed ? std::vector<Alert>{}
                                       : std::vector<Alert>{remote_alerts::connectionFailed()});
    EXPECT_EQ(history.entries(), c.pushed ? QStringList{t.name} : QStringList{});

    const std::vector<test::RecordedRequest> requests = client.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");  // the handshake
    EXPECT_EQ(requests[1].target, "/transmission/upload?paused=false");
    // The session id goes up as a form field, empty when the handshake brought none.
    const std::string idField =
        "name=\"X-Transmission-Session-Id\"\r\n\r\n" + c.handshakeId + "\r\n--";
    EXPECT_NE(requests[1].body.find(idField), std::string::npos);

    const std::vector<test::RecordedRequest> rpc = rpcPosts();
    // The size is asserted first, so c.rpcAnswers[i - 1] below is only read for a request the case
    // scripted.
    ASSERT_EQ(rpc.size(), c.rpcRequests);
    const std::string auth = "Basic " + QByteArray("tr-user:tr-pass").toBase64().toStdString();
    for (size_t i = 0; i < rpc.size(); ++i) {
        SCOPED_TRACE(i);
        // The first RPC carries the handshake's id, a repeat the id of the 409 before it.
        const std::string expectedId = i == 0 ? c.handshakeId : c.rpcAnswers[i - 1].sessionId;
        EXPECT_EQ(rpc[i].header("X-Transmission-Session-Id"), expectedId);
        // With no id, the header must be absent, not merely empty.
        EXPECT_EQ(rpc[i].hasHeader("X-Transmission-Session-Id"), !expectedId.empty());
        // The expected value is "Basic " followed by the base64 of "tr-user:tr-pass".
        EXPECT_TRUE(rpc[i].header("Authorization") == auth) << "RPC without the credentials";
        const QJsonObject body =
            QJsonDocument::fromJson(QByteArray::fromStdString(rpc[i].body)).object();
        EXPECT_EQ(body.value(QStringLiteral("method")).toString(), QStringLiteral("torrent-add"));
        const QJsonObject args = body.value(QStringLiteral("arguments")).toObject();
        // The metainfo must decode from base64 to the site's torrent file byte for byte.
        EXPECT_EQ(
            QByteArray::fromBase64(args.value(QStringLiteral("metainfo")).toString().toLatin1()),
            t.torrentFile);
        EXPECT_TRUE(args.value(QStringLiteral("paused")).isBool());
        // The default of true makes a missing or non-bool "paused" fail this check.
        EXPECT_FALSE(args.value(QStringLiteral("paused")).toBool(true));
    }
}

// Traces: RpcKeepsAnswering409 stops after two RPC calls, so a new session id is taken only once.
// RpcSuccessWithErrorStatus fails despite a success body, because the status is 500. In the
// UploadAccepted cases the 500 RPC answer is never asked for. Labels double as test names, so each
// must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(
    Answers, TransmissionRpcTest,
    ::testing::Values(
        // Transmission 3: the upload address with a query string always answers 409.
        RpcCase{"UploadRefusedRpcSucceeds", "sid-1", 409, {{200, "", kSuccess}}, true, 1},
        RpcCase{"RpcWantsANewSessionIdOnce",
                "sid-1",
                409,
                {{409, "sid-2", "<h1>409</h1>"}, {200, "", kSuccess}},
                true,
                2},
        RpcCase{"RpcErrorWithStatus200",
                "sid-1",
                409,
                {{200, "", R"({"arguments":{},"result":"duplicate torrent"})"}},
                false,
                1},
        RpcCase{"RpcAnswerNotJson", "sid-1", 409, {{200, "", "<html>ok</html>"}}, false, 1},
        RpcCase{"RpcKeepsAnswering409",
                "sid-1",
                409,
                {{409, "sid-2", ""}, {409, "sid-3", ""}},
                false,
                2},
        RpcCase{"RpcSuccessWithErrorStatus", "sid-1", 500, {{500, "", kSuccess}}, false, 1},
        // An accepted upload is judged by its status alone: no RPC, whatever the body says.
        RpcCase{"UploadAccepted", "sid-1", 200, {{500, "", ""}}, true, 0},
        // No id from the handshake: the upload still goes up and decides by its status...
        RpcCase{"NoSessionIdUploadAccepted", "", 200, {{500, "", ""}}, true, 0},
        // ... and a refused one reaches RPC, which learns the id from its first 409.
        RpcCase{
            "NoSessionIdRpcLearnsIt", "", 409, {{409, "sid-2", ""}, {200, "", kSuccess}}, true, 2}),
    [](const ::testing::TestParamInfo<RpcCase>& info) { return std::string(info.param.label); });

// Only a top-level object whose "result" is exactly lowercase "success" counts. torrentAddOutcome
// also needs a success that names torrent-added (Sent) or torrent-duplicate (AlreadyThere), and
// everything else is Refused.
TEST(TransmissionRpcAnswer, OnlyResultSuccessCounts) {
    EXPECT_TRUE(isRpcSuccess(R"({"arguments":{},"result":"success"})"));
    EXPECT_FALSE(isRpcSuccess(R"({"result":"Success"})"));
    EXPECT_FALSE(isRpcSuccess(R"({"result":"duplicate torrent"})"));
    EXPECT_FALSE(isRpcSuccess(R"(["success"])"));
    EXPECT_FALSE(isRpcSuccess(""));

    const struct {
        const char* answer;
        PushOutcome outcome;
    } cases[] = {
        {R"({"arguments":{"torrent-added":{"id":1}},"result":"success"})", PushOutcome::Sent},
        {R"({"arguments":{"torrent-duplicate":{"id":1}},"result":"success"})",
         PushOutcome::AlreadyThere},
        // Named a duplicate, but not a success: nothing to count on.
        {R"({"arguments":{"torrent-duplicate":{"id":1}},"result":"invalid"})",
         PushOutcome::Refused},
        {R"({"result":"duplicate torrent"})", PushOutcome::Refused},
        // A success that names no torrent says nothing about this one.
        {R"({"arguments":{},"result":"success"})", PushOutcome::Refused},
        {R"({"result":"success"})", PushOutcome::Refused},
        {"", PushOutcome::Refused},
    };
    for (const auto& c : cases) {
        // Streaming the answer names the failing row.
        EXPECT_EQ(torrentAddOutcome(c.answer).outcome, c.outcome) << c.answer;
    }
}

class UploadRouteTest : public test::RemoteFixture {};

// The POSTs a fake Transmission received: to its upload page and to its RPC.
struct Posts {
    size_t uploads = 0;
    size_t rpc = 0;
};

// Counts POSTs only: uploads to the upload page and calls to the RPC path.
Posts postsTo(const test::TestServer& client) {
    Posts posts;
    for (const test::RecordedRequest& r : client.requests()) {
        posts.uploads += r.method == "POST" && r.path == "/transmission/upload";
        posts.rpc += r.method == "POST" && r.path == "/transmission/rpc";
    }
    return posts;
}

// The upload handler sets no status, so httplib answers 200. All three pushes therefore go up as
// uploads, and none falls back to RPC or teaches the routes to prefer it.
TEST_F(UploadRouteTest, AServerThatTakesUploadsKeepsBeingSentUploads) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    test::TestServer client;
    client.server().Get("/transmission/rpc", [](const httplib::Request&, httplib::Response& res) {
        res.status = 409;
        res.set_header("X-Transmission-Session-Id", "sid-1");
    });
    client.server().Post("/transmission/upload",
                         [](const httplib::Request&, httplib::Response& res) {
                             res.set_content("<h1>200: OK</h1>", "text/html");
                         });
    client.server().Post("/transmission/rpc", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kSuccess, "application/json");
    });
    ASSERT_TRUE(client.start());
    useClient(QStringLiteral("Transmission"), QStringLiteral("127.0.0.1"), client.port());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(push(site.torrents().at(size_t(i))).result.has_value());
    }
    const Posts posts = postsTo(client);
    EXPECT_EQ(posts.uploads, 3u);
    EXPECT_EQ(posts.rpc, 0u);
}

// The server is remembered as RPC-only before the push, and its RPC refuses the torrent. Each case
// must then see exactly one RPC and one upload. The upload's answer decides both the result and
// whether the remembered route is kept.
TEST_F(UploadRouteTest, ARememberedServerThatRefusesTheRpcIsTriedWithTheUploadOnce) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    struct Case {
        const char* label;
        int uploadStatus;
        bool pushed;
        bool stillRemembered;
    };
    const Case cases[] = {
        // Refused both ways: told once, the RPC not asked twice, the route kept.
        {"upload refused too", 409, false, true},
        // The server takes uploads now: sent that way, and uploads from here on.
        {"upload taken", 200, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TestServer client;
        client.server().Get("/transmission/rpc",
                            [](const httplib::Request&, httplib::Response& res) {
                                res.status = 409;
                                res.set_header("X-Transmission-Session-Id", "sid-1");
                            });
        client.server().Post("/transmission/upload",
                             [&c](const httplib::Request&, httplib::Response& res) {
                                 res.status = c.uploadStatus;
                                 res.set_content("<h1>answer</h1>", "text/html");
                             });
        client.server().Post("/transmission/rpc", [](const httplib::Request&,
                                                     httplib::Response& res) {
            res.set_content(R"({"result":"invalid or corrupt torrent file"})", "application/json");
        });
        ASSERT_TRUE(client.start());
        useClient(QStringLiteral("Transmission"), QStringLiteral("127.0.0.1"), client.port());
        // The key is the client's RPC URL with its port, the same form the push looks up.
        const QString server =
            QStringLiteral("http://127.0.0.1:%1/transmission/rpc").arg(client.port());
        uploadRoutes.rememberRpc(server);

        EXPECT_EQ(push(site.torrents().at(0)).result.has_value(), c.pushed);
        const Posts posts = postsTo(client);
        EXPECT_EQ(posts.uploads, 1u);
        EXPECT_EQ(posts.rpc, 1u);
        EXPECT_EQ(uploadRoutes.prefersRpc(server), c.stillRemembered);
        // Forgetting resets the fixture's shared routes before the next case, even if the next
        // server gets the same port.
        uploadRoutes.forget(server);
    }
}

class SiteDownTest : public test::RemoteFixture {};

// The client runs with no routes at all. Any request from the push would show up in
// requestCount(), which must stay 0. The history starts empty in this fixture.
TEST_F(SiteDownTest, ClientGetsNoRequestWhenTheSiteDoesNotAnswer) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    test::TestServer client;
    ASSERT_TRUE(client.start());
    useClient(QStringLiteral("Transmission"), QStringLiteral("127.0.0.1"), client.port());
    const demo::DemoTorrent t = site.torrents().at(0);
    const QString url = torrentUrl(t);
    site.stop();
    const test::Outcome outcome = push(url, t.name);
    EXPECT_EQ(outcome.result, std::nullopt);
    EXPECT_EQ(outcome.alerts, std::vector<Alert>{remote_alerts::websiteProblem()});
    EXPECT_EQ(client.requestCount(), 0u);
    EXPECT_TRUE(history.entries().isEmpty());
}

}  // namespace
}  // namespace pelloran

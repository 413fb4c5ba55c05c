// A client that refuses the password over HTTP authentication hears it once: the automatic
// push's look at the client stops at the refused handshake, and a push sends no upload after
// it. The connection test still fetches the client's page, to show the client's own answer.

#include "remote/client_probe.h"
#include "remote/remote_alerts.h"
#include "remote_fixture.h"
#include "support/test_server.h"
#include "text/qstring_printer.h"

#include <gtest/gtest.h>

namespace pelloran {
namespace {

class ClientProbeTest : public test::RemoteFixture {};

TEST_F(ClientProbeTest, ARefusedHandshakeIsTheOnlyRefusedSignIn) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    for (const char* name : {"Transmission", "Utorrent"}) {
        SCOPED_TRACE(name);
        test::TestServer client;
        const auto refuse = [](const httplib::Request&, httplib::Response& res) {
            res.status = 401;
            res.set_content("<h1>401: Unauthorized</h1>", "text/html");
        };
        client.server().Get(".*", refuse);
        client.server().Post(".*", refuse);
        ASSERT_TRUE(client.start());
        useClient(QString::fromLatin1(name), QStringLiteral("127.0.0.1"), client.port(),
                  QStringLiteral("member"), QStringLiteral("wrong"));

        const ClientProbe unattended =
            probeClient(serverInfo.reloaded(), net(), ProbePage::UnlessSignInRefused);
        EXPECT_EQ(unattended.stopper(), std::optional<PushOutcome>(PushOutcome::SignInRefused));
        EXPECT_EQ(client.requestCount(), 1u);

        const ClientProbe shown = probeClient(serverInfo.reloaded(), net());
        EXPECT_EQ(shown.stopper(), std::optional<PushOutcome>(PushOutcome::SignInRefused));
        EXPECT_TRUE(shown.page.has_value());
        EXPECT_EQ(client.requestCount(), 3u);

        const test::Outcome pushed = push(site.torrents().at(0));
        EXPECT_EQ(pushed.result, std::nullopt);
        EXPECT_EQ(pushed.alerts, std::vector<Alert>{remote_alerts::connectionFailed()});
        EXPECT_EQ(client.requestCount(), 4u);
    }
}

}  // namespace
}  // namespace pelloran

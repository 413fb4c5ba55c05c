// The memory of Transmission servers that take torrents only over RPC, kept in the settings file
// from one run to the next: what a later run reads, what forgetting removes, and its bound.

#include "remote/upload_routes.h"
#include "store/settings_keys.h"
#include "store/settings_store.h"
#include "support/temp_home.h"
#include "text/qstring_printer.h"

#include <gtest/gtest.h>

namespace pelloran {
namespace {

QString server(int n) { return QStringLiteral("http://127.0.0.1:%1/transmission/rpc").arg(n); }

TEST(UploadRoutes, ALaterRunReadsWhatAnEarlierOneLearnedAndForgot) {
    test::TempHome home;
    {
        SettingsStore store(home.path());
        UploadRoutes routes(&store);
        routes.rememberRpc(server(1));
        routes.rememberRpc(server(2));
        EXPECT_TRUE(routes.prefersRpc(server(1)));
        EXPECT_FALSE(routes.prefersRpc(server(3)));
    }
    {
        SettingsStore store(home.path());
        UploadRoutes routes(&store);
        EXPECT_TRUE(routes.prefersRpc(server(1)));
        EXPECT_TRUE(routes.prefersRpc(server(2)));
        routes.forget(server(1));  // its server took the upload again, or refused the RPC
        EXPECT_FALSE(routes.prefersRpc(server(1)));
    }
    SettingsStore store(home.path());
    EXPECT_EQ(store.stringList(keys::rpcOnlyServers), std::optional(QStringList{server(2)}));

    // Without a store nothing outlives the object, and nothing is written.
    {
        UploadRoutes inMemory;
        inMemory.rememberRpc(server(3));
        EXPECT_TRUE(inMemory.prefersRpc(server(3)));
    }
    EXPECT_FALSE(UploadRoutes(&store).prefersRpc(server(3)));
}

TEST(UploadRoutes, TheFileKeepsTheNewestServersOnly) {
    test::TempHome home;
    SettingsStore store(home.path());
    UploadRoutes routes(&store);
    for (int n = 0; n <= UploadRoutes::kStoredCapacity; ++n) {
        routes.rememberRpc(server(n));
    }
    routes.rememberRpc(server(1));  // learned again: now the newest

    SettingsStore later(home.path());
    const QStringList kept = later.stringList(keys::rpcOnlyServers).value_or(QStringList());
    EXPECT_EQ(kept.size(), UploadRoutes::kStoredCapacity);
    EXPECT_EQ(kept.first(), server(2));
    EXPECT_EQ(kept.last(), server(1));
    EXPECT_FALSE(UploadRoutes(&later).prefersRpc(server(0)));
}

}  // namespace
}  // namespace pelloran

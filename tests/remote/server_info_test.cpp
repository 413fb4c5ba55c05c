// The remote settings: write-through with a flush only on change, and reload.

#include "remote/server_info.h"
#include "store/keyring_secret_store.h"
#include "store/settings_keys.h"
#include "store/settings_store.h"
#include "support/fake_keyring.h"
#include "support/temp_home.h"
#include "text/qstring_printer.h"

#include <gtest/gtest.h>

namespace pelloran {
namespace {

using Field = std::optional<QString> ServerInfo::Values::*;
using Setter = void (ServerInfo::*)(const QString&);

struct FieldCase {
    const char* label;
    Field field;
    Setter setter;
    QLatin1StringView key;
};

const FieldCase kFields[] = {
    {"username", &ServerInfo::Values::username, &ServerInfo::setUsername, keys::serverUser},
    {"password", &ServerInfo::Values::password, &ServerInfo::setPassword, keys::serverPassword},
    {"address", &ServerInfo::Values::address, &ServerInfo::setAddress, keys::serverAddress},
    {"port", &ServerInfo::Values::port, &ServerInfo::setPort, keys::serverPort},
    {"client", &ServerInfo::Values::client, &ServerInfo::setClient, keys::serverClient},
};

TEST(ServerInfo, FreshInstallHasEveryFieldAbsent) {
    test::TempHome home;
    SettingsStore store(home.path());
    ServerInfo info(store);
    for (const FieldCase& f : kFields) {
        EXPECT_EQ(info.values().*f.field, std::nullopt) << f.label;
    }
}

TEST(ServerInfo, SettersWriteThroughAndFlushOnlyOnChange) {
    test::TempHome home;
    SettingsStore store(home.path());
    ServerInfo info(store);
    for (const FieldCase& f : kFields) {
        SCOPED_TRACE(f.label);
        // Empty text differs from absent: it is stored and flushed.
        (info.*f.setter)(QString(QLatin1StringView("")));
        EXPECT_EQ(SettingsStore(home.path()).string(f.key), std::optional<QString>(QString()));

        (info.*f.setter)(QStringLiteral("v1"));
        EXPECT_EQ(info.values().*f.field, std::optional<QString>(QStringLiteral("v1")));
        EXPECT_EQ(SettingsStore(home.path()).string(f.key), std::optional<QString>("v1"));

        // Someone else writes the key behind the object's back; setting the value the object
        // already holds must not write it again.
        store.setValue(f.key, QStringLiteral("other"));
        (info.*f.setter)(QStringLiteral("v1"));
        EXPECT_EQ(store.string(f.key), std::optional<QString>(QStringLiteral("other")));
        EXPECT_EQ(SettingsStore(home.path()).string(f.key), std::optional<QString>("v1"));
    }
}

TEST(ServerInfo, ReloadPicksUpTheStore) {
    test::TempHome home;
    SettingsStore store(home.path());
    ServerInfo info(store);
    info.setClient(QStringLiteral("Vuze"));
    info.setPort(QStringLiteral("6886"));
    store.setValue(keys::serverClient, QStringLiteral("Utorrent"));
    store.setValue(keys::serverAddress, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(info.client(), std::optional<QString>(QStringLiteral("Vuze")));  // until reloaded
    const ServerInfo::Values v = info.reloaded();
    EXPECT_EQ(v.client, std::optional<QString>(QStringLiteral("Utorrent")));
    EXPECT_EQ(v.address, std::optional<QString>(QStringLiteral("10.0.0.2")));
    EXPECT_EQ(v.port, std::optional<QString>(QStringLiteral("6886")));
    EXPECT_EQ(v.username, std::nullopt);

    // A second instance over the same file, as after a restart.
    store.flush();
    SettingsStore reopened(home.path());
    ServerInfo again(reopened);
    EXPECT_EQ(again.client(), std::optional<QString>(QStringLiteral("Utorrent")));
}

// A keyring holding `password` for the remote client, opened by the first read or write of a
// password, as the command line opens it; `made` counts the openings.
struct LazyKeyring {
    std::shared_ptr<test::FakeKeyringState> state = std::make_shared<test::FakeKeyringState>();
    int made = 0;
    std::unique_ptr<SecretStore> secrets;

    LazyKeyring(SettingsStore& store, const QString& password) {
        state->entries.insert(keys::serverPassword, password);
        SecretStoreChoice choice{true, {}, std::chrono::seconds(3), {}, {}};
        choice.backend = [this] {
            ++made;
            return std::make_unique<test::FakeKeyring>(state);
        };
        choice.opening = SecretStoreOpening::WhenFirstNeeded;
        secrets = openSecretStore(store, choice);
    }
    LazyKeyring(const LazyKeyring&) = delete;  // the backend's maker points here
};

// Most command-line runs need no password, and opening the keyring loads the desktop's keyring
// libraries and D-Bus: only a reader of the password may open it.
TEST(ServerInfo, TheKeyringIsOpenedOnlyByAReaderOfThePassword) {
    test::TempHome home;
    SettingsStore store(home.path());
    store.setValue(keys::serverClient, QStringLiteral("Transmission"));
    LazyKeyring keyring(store, QStringLiteral("s3cret"));
    ServerInfo info(store, keyring.secrets.get());

    EXPECT_EQ(info.reloadedClient(), std::optional<QString>(QStringLiteral("Transmission")));
    EXPECT_EQ(info.client(), std::optional<QString>(QStringLiteral("Transmission")));
    info.pushDefaults(QStringLiteral("Transmission"));
    info.setAddress(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(keyring.made, 0);

    EXPECT_EQ(info.reloaded().password, std::optional<QString>(QStringLiteral("s3cret")));
    EXPECT_EQ(keyring.made, 1);
}

// The password is read lazily, so setting it compares against the stored one first: an unchanged
// password is not written to the keyring again.
TEST(ServerInfo, SettingTheStoredPasswordBeforeAnyReadWritesNothing) {
    test::TempHome home;
    SettingsStore store(home.path());
    LazyKeyring keyring(store, QStringLiteral("s3cret"));
    ServerInfo info(store, keyring.secrets.get());
    info.setPassword(QStringLiteral("s3cret"));
    info.setPassword(QStringLiteral("new"));
    // Writes reach the keyring in order on a thread of their own: once the second is answered,
    // a first would have been too.
    ASSERT_TRUE(keyring.state->writesDone.tryAcquire(1, 5000));
    const QStringList writes = [&keyring] {
        QMutexLocker lock(&keyring.state->mutex);
        return keyring.state->writes;
    }();
    EXPECT_EQ(writes, QStringList{QString(keys::serverPassword)});
    EXPECT_EQ(info.password(), std::optional<QString>(QStringLiteral("new")));
}

}  // namespace
}  // namespace pelloran

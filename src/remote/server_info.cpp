/*
 * Holds the remote-client settings in memory behind one mutex and writes each change straight to
 * the settings store. The file-backed fields (user, address, port, client and that client's push
 * defaults) are read at construction and on every reload. The password is fetched lazily, by
 * values(), password(), the password setter or a full reload, and passwordRead_ records that it
 * was. Members that touch values_ lock mutex_ first and then call the Locked helpers, which assume
 * the lock is held; set() is the single write path for the five settings.
 */
#include "remote/server_info.h"

#include "store/secret_store.h"
#include "store/settings_keys.h"
#include "store/settings_store.h"

#include <QCoreApplication>
#include <QThread>

namespace pelloran {

namespace {
// How long a push or test waits for the keyring's copy of the password before using the one
// known here.
constexpr std::chrono::seconds kKeyringRefreshLimit{3};

// Gives the last word of each push-default key; the return after the switch turns a value outside
// the four enumerators into an empty suffix.
QString optionSuffix(PushOption option) {
    switch (option) {
        case PushOption::Category:
            return QStringLiteral("Category");
        case PushOption::Tags:
            return QStringLiteral("Tags");
        case PushOption::SavePath:
            return QStringLiteral("SavePath");
        case PushOption::Paused:
            return QStringLiteral("Paused");
    }
    return QString();
}

bool onUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
}  // namespace

ServerInfo::ServerInfo(SettingsStore& store, SecretStore* secrets)
    : store_(store), secrets_(secrets) {
    QMutexLocker lock(&mutex_);
    // passwordRead_ stays false here, so the first values() or password() call fetches it.
    reloadFileLocked();
}

void ServerInfo::reloadLocked() {
    reloadFileLocked();
    // Unlike reloadFileLocked, this always fetches the password again, so reload() and reloaded()
    // pick up a password changed elsewhere.
    readPasswordLocked();
}

void ServerInfo::readPasswordLocked() const {
    values_.password = readSecret(store_, secrets_, keys::serverPassword);
    passwordRead_ = true;
}

void ServerInfo::reloadFileLocked() {
    values_.username = store_.string(keys::serverUser);
    values_.address = store_.string(keys::serverAddress);
    values_.port = store_.string(keys::serverPort);
    values_.client = store_.string(keys::serverClient);
    // With no client stored the name is empty, and pushDefaults returns every field absent.
    values_.pushDefaults = pushDefaults(values_.client.value_or(QString()));
}

QString ServerInfo::pushDefaultKey(const QString& client, PushOption option) {
    QString name = client;
    if (!name.isEmpty()) {
        // Only the first character is lowered: client "QBittorrent" gives
        // "Pelloran_qBittorrentCategory".
        name[0] = name[0].toLower();
    }
    return QStringLiteral("Pelloran_") + name + optionSuffix(option);
}

PushOptions ServerInfo::pushDefaults(const QString& client) const {
    PushOptions options;
    if (client.isEmpty()) {
        return options;
    }
    options.category = store_.string(pushDefaultKey(client, PushOption::Category));
    options.tags = store_.stringList(pushDefaultKey(client, PushOption::Tags));
    options.savePath = store_.string(pushDefaultKey(client, PushOption::SavePath));
    options.paused =
        onOffValue(store_.string(pushDefaultKey(client, PushOption::Paused)).value_or(QString()));
    return options;
}

void ServerInfo::setPushDefaults(const QString& client, const PushOptions& options) {
    if (client.isEmpty()) {
        return;
    }
    QMutexLocker lock(&mutex_);
    // Compares against what the store holds rather than values_, so this also works for a client
    // other than the chosen one.
    const PushOptions stored = pushDefaults(client);
    bool changed = false;
    // The comparison is between optionals, so a set value over an absent stored one counts as a
    // change.
    if (options.category && options.category != stored.category) {
        store_.setValue(pushDefaultKey(client, PushOption::Category), *options.category);
        changed = true;
    }
    if (options.tags && options.tags != stored.tags) {
        store_.setValue(pushDefaultKey(client, PushOption::Tags), *options.tags);
        changed = true;
    }
    if (options.savePath && options.savePath != stored.savePath) {
        store_.setValue(pushDefaultKey(client, PushOption::SavePath), *options.savePath);
        changed = true;
    }
    if (options.paused && options.paused != stored.paused) {
        store_.setValue(pushDefaultKey(client, PushOption::Paused), onOffText(*options.paused));
        changed = true;
    }
    if (changed) {
        // The held defaults change only when client is the chosen one; options are laid over them
        // there.
        if (values_.client == client) {
            values_.pushDefaults = options.over(values_.pushDefaults);
        }
        // One flush covers all four writes, and there is none when nothing changed.
        store_.flush();
    }
}

void ServerInfo::reload() {
    QMutexLocker lock(&mutex_);
    reloadLocked();
}

ServerInfo::Values ServerInfo::reloaded() {
    // The keyring refresh runs before the lock is taken, so its wait of up to three seconds never
    // holds mutex_ against the UI thread's setters. The refresh is skipped with no secret store or
    // on the UI thread.
    if (secrets_ && !onUiThread()) {
        secrets_->refresh(keys::serverPassword, QDeadlineTimer(kKeyringRefreshLimit));
    }
    QMutexLocker lock(&mutex_);
    reloadLocked();
    return values_;
}

std::optional<QString> ServerInfo::reloadedClient() {
    QMutexLocker lock(&mutex_);
    reloadFileLocked();
    // Neither reads the password nor sets passwordRead_.
    return values_.client;
}

ServerInfo::Values ServerInfo::values() const {
    QMutexLocker lock(&mutex_);
    if (!passwordRead_) {
        readPasswordLocked();
    }
    return values_;
}

std::optional<QString> ServerInfo::username() const {
    QMutexLocker lock(&mutex_);
    return values_.username;
}
std::optional<QString> ServerInfo::password() const {
    // Goes through values(), so the lazy password read happens under the lock.
    return values().password;
}
std::optional<QString> ServerInfo::address() const {
    QMutexLocker lock(&mutex_);
    return values_.address;
}
std::optional<QString> ServerInfo::port() const {
    QMutexLocker lock(&mutex_);
    return values_.port;
}
std::optional<QString> ServerInfo::client() const {
    QMutexLocker lock(&mutex_);
    return values_.client;
}

void ServerInfo::set(std::optional<QString> Values::*field, QLatin1StringView key,
                     const QString& value) {
    QMutexLocker lock(&mutex_);
    if (field == &Values::password && !passwordRead_) {
        // Compare against what is stored, so an unchanged password is not written again.
        readPasswordLocked();
    }
    std::optional<QString>& held = values_.*field;
    if (held && *held == value) {
        return;
    }
    // values_ takes the new value before the write is attempted.
    held = value;
    // Only the password goes through writeSecret with secrets_, which may be null; the other four
    // are plain settings values.
    if (key == keys::serverPassword) {
        writeSecret(store_, secrets_, key, value);
    } else {
        store_.setValue(key, value);
    }
    // Each setter flushes on its own, so a change is on disk before the call returns.
    store_.flush();
}

void ServerInfo::setUsername(const QString& value) {
    set(&Values::username, keys::serverUser, value);
}
void ServerInfo::setPassword(const QString& value) {
    set(&Values::password, keys::serverPassword, value);
}
void ServerInfo::setAddress(const QString& value) {
    set(&Values::address, keys::serverAddress, value);
}
void ServerInfo::setPort(const QString& value) {
    set(&Values::port, keys::serverPort, value);
}
void ServerInfo::setClient(const QString& value) {
    set(&Values::client, keys::serverClient, value);
}

}  // namespace pelloran

#pragma once
// Which Transmission servers take torrents only over RPC: a server that refused the multipart
// upload and then took the same file through the RPC method is sent later pushes over RPC
// straight away, one round trip fewer per push. A server that accepts uploads is never entered,
// so it keeps being sent uploads. Given a settings store, the memory outlives the run: each
// pelloran-cli push and each unattended automatic push is a run of its own, and would otherwise
// send the upload Transmission refuses every time.
//
// Thread-safe: pushes from different screens' queues may consult it at once.

#include <QMutex>
#include <QSet>
#include <QString>

namespace pelloran {

class SettingsStore;

class UploadRoutes {
public:
    // The servers kept in the store, the newest last; the oldest go beyond this many.
    static constexpr int kStoredCapacity = 16;

    // Without a store the memory lasts as long as this object. `store` must outlive it.
    explicit UploadRoutes(SettingsStore* store = nullptr);

    // `server` names one client: its RPC address.
    bool prefersRpc(const QString& server) const;
    void rememberRpc(const QString& server);
    void forget(const QString& server);

private:
    SettingsStore* store_;
    mutable QMutex mutex_;
    QSet<QString> rpcServers_;
};

}  // namespace pelloran

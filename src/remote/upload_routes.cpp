/*
 * Keeps the RPC-only servers in an in-memory set and, when a store is given, mirrors them to a
 * string list under one settings key; every method works under the one mutex.
 */
#include "remote/upload_routes.h"

#include "store/settings_keys.h"
#include "store/settings_store.h"

namespace pelloran {

UploadRoutes::UploadRoutes(SettingsStore* store) : store_(store) {}

bool UploadRoutes::prefersRpc(const QString& server) const {
    QMutexLocker lock(&mutex_);
    // The in-memory set answers first; only a miss reads the store, which also holds servers
    // remembered by earlier runs.
    if (rpcServers_.contains(server)) {
        return true;
    }
    return store_ &&
           store_->stringList(keys::rpcOnlyServers).value_or(QStringList()).contains(server);
}

void UploadRoutes::rememberRpc(const QString& server) {
    QMutexLocker lock(&mutex_);
    rpcServers_.insert(server);
    if (store_) {
        store_->updateStringList(keys::rpcOnlyServers, [&](QStringList& servers) {
            // Removing before appending moves a listed server to the end, so the list has no
            // duplicates and stays oldest first; with 16 already kept, adding a 17th drops the
            // first entry.
            servers.removeAll(server);
            servers.append(server);
            while (servers.size() > kStoredCapacity) {
                servers.removeFirst();
            }
        });
    }
}

void UploadRoutes::forget(const QString& server) {
    QMutexLocker lock(&mutex_);
    rpcServers_.remove(server);
    // Only a server the file holds costs a write.
    if (store_ &&
        store_->stringList(keys::rpcOnlyServers).value_or(QStringList()).contains(server)) {
        store_->updateStringList(keys::rpcOnlyServers,
                                 [&](QStringList& servers) { servers.removeAll(server); });
    }
}

}  // namespace pelloran

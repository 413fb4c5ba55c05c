/*
 * Judges from environment variables and one file check whether a session bus may be reachable, and
 * loads the desktop module only when one may be.
 */
#include "store/session_bus.h"

#include "store/own_module.h"

#include <QDir>
#include <QFileInfo>

namespace pelloran {

std::optional<QString> whyNoSessionBus(const QProcessEnvironment& env) {
    if (!env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty()) {
        return std::nullopt;
    }
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")))) {
        return std::nullopt;
    }
    // D-Bus starts a session bus for an X display that has none.
    if (!env.value(QStringLiteral("DISPLAY")).isEmpty()) {
        return std::nullopt;
    }
    // Each of the three checks above returns as soon as it finds a bus source, so only when all
    // three fail is there a reason to give.
    return QStringLiteral("no session bus is running");
}

QFunctionPointer desktopModuleFunction(const char* symbol, QString* error) {
    if (std::optional<QString> noBus = whyNoSessionBus()) {
        if (error) {
            *error = *std::move(noBus);
        }
        return nullptr;
    }
    return ownModuleFunction(QStringLiteral("pelloran_desktop"), symbol, error);
}

}  // namespace pelloran

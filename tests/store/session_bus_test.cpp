// Skipping the keyring when no session bus can be reached must never skip it on a desktop.

#include "store/session_bus.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QFile>

namespace pelloran {
namespace {

// One temporary home holds a file named "bus" and the other stays empty, so XDG_RUNTIME_DIR can
// point at a folder with or without it.
TEST(SessionBus, OnlyAnEnvironmentWithNoWayToABusHasNone) {
    test::TempHome withBus;
    QFile socket(withBus.path() + QStringLiteral("/bus"));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    test::TempHome withoutBus;

    struct Case {
        const char* label;
        QStringList variables;  // NAME=value
        bool reachable;
    };
    const Case cases[] = {
        {"nothing set", {}, false},
        {"the bus's address", {"DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus"}, true},
        {"a runtime folder with the bus", {"XDG_RUNTIME_DIR=" + withBus.path()}, true},
        {"a runtime folder without it", {"XDG_RUNTIME_DIR=" + withoutBus.path()}, false},
        {"an X display", {"DISPLAY=:0"}, true},
        {"empty values", {"DBUS_SESSION_BUS_ADDRESS=", "DISPLAY=", "XDG_RUNTIME_DIR="}, false},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env;
        for (const QString& variable : c.variables) {
            // Splits at the first '=': "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus"
            // keeps "unix:path=..." whole as the value, and "DISPLAY=" inserts an empty value.
            env.insert(variable.section(QLatin1Char('='), 0, 0),
                       variable.section(QLatin1Char('='), 1));
        }
        const std::optional<QString> why = whyNoSessionBus(env);
        // Reachable means whyNoSessionBus gave no reason; the label names the failing case.
        EXPECT_EQ(!why.has_value(), c.reachable) << c.label;
        if (why) {
            // Every unreachable case, whether variables are unset or empty, gives this same
            // reason.
            EXPECT_EQ(*why, QStringLiteral("no session bus is running")) << c.label;
        }
    }
}

}  // namespace
}  // namespace pelloran

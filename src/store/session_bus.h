#pragma once
// Whether the desktop's session bus can be reached at all, judged from the environment alone.
// The keyring sits behind that bus: without one, loading the keyring's libraries and asking
// would only fail, some milliseconds later, on every run of a headless machine.

#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace pelloran {

// Why no session bus can be reached, or absent when one may be: its address is given, the
// per-user socket ($XDG_RUNTIME_DIR/bus) exists, or an X display could start one on demand.
std::optional<QString> whyNoSessionBus(
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

}  // namespace pelloran

#pragma once
// The desktop's session bus, and the pelloran_desktop module that speaks over it (the keyring
// through QtKeychain, desktop notifications). Whether a bus can be reached at all is judged from
// the environment alone: without one, loading the module and asking would only fail, some
// milliseconds later, on every run of a headless machine.

#include <QFunctionPointer>
#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace pelloran {

// Why no session bus can be reached, or absent when one may be: its address is given, the
// per-user socket ($XDG_RUNTIME_DIR/bus) exists, or an X display could start one on demand.
std::optional<QString> whyNoSessionBus(
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// The function `symbol` of the pelloran_desktop module, as ownModuleFunction gives it; null,
// with `error` (when given) saying why, when no session bus can be reached: the module is then
// not loaded at all.
QFunctionPointer desktopModuleFunction(const char* symbol, QString* error);

}  // namespace pelloran

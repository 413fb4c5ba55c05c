#pragma once
// Functions from our own small modules (pelloran_desktop, pelloran_picture, pelloran_transport),
// each loaded the first time a run needs it: the libraries they bring (QtKeychain, Qt D-Bus,
// Qt Gui, libcurl) cost every run that loads them, and many command-line runs need none. A
// module is looked for beside the program, in ../lib/pelloran (installed), then in the build's
// own folder. Once loaded it stays.

#include <QFunctionPointer>
#include <QLibrary>
#include <QMutex>
#include <QString>

namespace pelloran {

// Held by whatever loads a library or a Qt plugin for the first time in the program: each of our
// modules, the activity database's first SQL driver, the first picture decoded. Qt registers the
// switch that turns on its plugin-loading messages (QT_DEBUG_PLUGINS) at the first such load of
// each kind, in a table it doesn't guard: two threads doing so at once crashed pelloran-cli (once
// in a few thousand runs of `browse`: the network engine loaded ahead while the activity database
// loaded its driver).
QMutex& libraryLoadingLock();

// The function `symbol` of module `name` (file name without ".so"); null, with `error` set to
// a sentence for the member, when the module or the function is missing. `hints` apply when
// this call is the one that loads the module. Thread-safe.
QFunctionPointer ownModuleFunction(const QString& name, const char* symbol, QString* error,
                                   QLibrary::LoadHints hints = {});

}  // namespace pelloran

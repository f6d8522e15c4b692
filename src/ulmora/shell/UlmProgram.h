#pragma once
// Ulmora's program body: the suite's start-up in Ulmora's order (message handler with
// module 3, single instance, the rebuild tool's lock, suite settings, database object,
// the databases, TGlobals), then the main window and the data module, and the message
// loop.
#include "ProgramStartup.h"

#include <QStringList>

namespace Ulmora {

class TGlobals;

class TUlmoraStartup : public TProgramStartup {
public:
    explicit TUlmoraStartup(QStringList arguments);
    ~TUlmoraStartup() override;
    // The settings object, once the start has made it.
    TGlobals *Settings() const;
};

// Runs the program: the start, the main window, the data module and the message loop.
// The exit code.
int RunProgram(const QStringList &arguments);

} // namespace Ulmora

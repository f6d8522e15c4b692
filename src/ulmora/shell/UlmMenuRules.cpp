/*
 * Decides from a snapshot of the program's state whether a menu item or tool button, given by
 * object name, is enabled. Names that share a condition stand together in one of five lists, and
 * three names have a rule of their own. MenuItemEnabled tests list after list and returns at the
 * first hit, while RuledItems joins the same lists and the three names. No widget is touched here,
 * so the caller applies the answer.
 */
#include "UlmMenuRules.h"

namespace Ulmora {

namespace {

const QStringList kChildren{QStringLiteral("mimFileClose"),          QStringLiteral("mimFileCloseAll"),
                            QStringLiteral("mimWindowCascade"),      QStringLiteral("mimWindowTileHorizontal"),
                            QStringLiteral("mimWindowTileVertical"), QStringLiteral("mimWindowArrange"),
                            QStringLiteral("mimWindowMinimize"),     QStringLiteral("tbnClose")};
const QStringList kHerd{QStringLiteral("mimFileBesVal"), QStringLiteral("mimFileTabortBes")};
// These need the open herd connection, not just a chosen herd: with herd 5 chosen and its database
// closed, the items of kHerd are enabled and these are not.
const QStringList kHerdDb{
    QStringLiteral("mimFileBesUpp"),      QStringLiteral("mimFileDVImport"),        QStringLiteral("mimFileBackupCurrent"),
    QStringLiteral("mimFilePrint"),       QStringLiteral("mimShowError"),           QStringLiteral("mimShowOkNotTransfered"),
    QStringLiteral("mimShowTransfered"),  QStringLiteral("mimShowHamtDvUppg"),      QStringLiteral("mimShowStatistics"),
    QStringLiteral("mimFuncImport"),      QStringLiteral("mimFuncUpdate"),          QStringLiteral("mimFuncExport"),
    QStringLiteral("mimFuncUppdManSysFodId"), QStringLiteral("mimFuncManSysInstImport"),
    QStringLiteral("mimRegVardCleanup"),  QStringLiteral("mimSetupProf"),           QStringLiteral("mimSetupKomm"),
    QStringLiteral("mimSetupTjmNr"),      QStringLiteral("tbnPrint"),               QStringLiteral("tbnStatistics"),
    QStringLiteral("tbnImport"),          QStringLiteral("tbnUpdate"),              QStringLiteral("tbnExport")};
const QStringList kCommon{QStringLiteral("mimFileNyBes"), QStringLiteral("mimFileBackupCommon"),
                          QStringLiteral("mimFileBackupAll"), QStringLiteral("mimFileRestoreCurrent")};
const QStringList kModules{QStringLiteral("mimModuleFerbo"), QStringLiteral("mimModuleFlinta"),
                           QStringLiteral("mimModuleDravell")};

} // namespace

const QStringList &RuledItems()
{
    // Built on the first call and then returned by reference each time. A name added to a list
    // above comes along by itself, but one with its own test in MenuItemEnabled must also be added
    // here.
    static const QStringList items = kChildren + kHerd + kHerdDb + kCommon + kModules
                                     + QStringList{QStringLiteral("mimEditEdit"), QStringLiteral("mimEditClear"),
                                                   QStringLiteral("tbnKorrHand")};
    return items;
}

bool MenuItemEnabled(const QString &name, const TMenuState &s)
{
    // No name stands in two lists, so the order of these tests does not change the answer; keep it
    // so when adding names.
    if (kChildren.contains(name))
        return s.children;
    if (kHerd.contains(name))
        return !s.commonOutdated && s.herd > 0;
    if (kHerdDb.contains(name))
        return !s.commonOutdated && s.herdDbConnected;
    if (kCommon.contains(name))
        return !s.commonOutdated;
    if (kModules.contains(name))
        return s.messages;
    if (name == QLatin1String("mimEditEdit"))
        return s.editToolUsable;
    if (name == QLatin1String("mimEditClear"))
        return s.clearToolUsable;
    if (name == QLatin1String("tbnKorrHand"))
        return s.herdDbConnected; // the version of the common database is not looked at
    // A name without a rule is enabled, so a name misspelt in a list leaves its real item enabled
    // in every state.
    return true;
}

} // namespace Ulmora

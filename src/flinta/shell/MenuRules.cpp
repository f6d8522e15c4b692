/*
 * Turns a snapshot of the window's state into a map from item name to flag. MenuEnabling fills the
 * map group by group, one condition for each group, and its last pass through IsCommandAvailable
 * can switch items off but not on. No state is kept between calls, so the result depends on the
 * argument alone.
 */
#include "MenuRules.h"

namespace Flinta {

// The strings are object names and serve as map keys in MenuEnabling, so a renamed menu item must
// be renamed here too.
QStringList RegisterMenuItems()
{
    return {QStringLiteral("RegRegItem"),
            QStringLiteral("RegRegVmhItem"),
            QStringLiteral("RegRegSjukItem"),
            QStringLiteral("RegRegSinItem"),
            QStringLiteral("RegRegProvMjkDivKodItem"),
            QStringLiteral("RegRegMjkLevHemmaForbrItem"),
            QStringLiteral("RegRegSjukjournalItem"),
            QStringLiteral("RegRegInsBetAvelstjurItem"),
            QStringLiteral("RegRegOvrUppgItem"),
            QStringLiteral("RegVisaAktDjurItem"),
            QStringLiteral("RegVisaUtgDjurItem"),
            QStringLiteral("RegDjurKalenderItem"),
            QStringLiteral("RegGrpItem")};
}

QStringList AnalysisMenuItems()
{
    return {QStringLiteral("AnalysDjurenhetsberItem"), QStringLiteral("AnalysAntDeklItem"),
            QStringLiteral("AnalysDjurKatItem")};
}

std::map<QString, bool> MenuEnabling(const TMenuState &s)
{
    std::map<QString, bool> on;
    // An outdated common database turns off the herd, register and analysis commands even with a
    // herd connected; window and navigation items do not depend on it.
    const bool current = !s.CommonOutdated;
    for (const char *name : {"FileCloseItem", "FileCloseAllItem", "WindowCascadeItem", "WindowTileHorizontalItem",
                             "WindowTileVerticalItem", "WindowArrangeItem", "WindowMinimizeItem"})
        on[QString::fromLatin1(name)] = s.ChildOpen;
    for (const char *name : {"FileBesValItem", "FileTabortBesItem"})
        on[QString::fromLatin1(name)] = current && s.HerdSet;
    // Stricter than the pair above, which needs just a herd number: with HerdSet true and
    // HerdConnected false, FileBesValItem is on and FileBackupCurrentItem off.
    const bool herdOpen = current && s.HerdConnected;
    for (const char *name : {"FileBesUppItem", "FileBackupCurrentItem", "FileBackupCommon", "FileBackupAllItem",
                             "FilePrintItem"})
        on[QString::fromLatin1(name)] = herdOpen;
    for (const QString &name : RegisterMenuItems() + AnalysisMenuItems())
        on[name] = herdOpen;
    on[QStringLiteral("FileNyBesItem")] = current;
    on[QStringLiteral("FileRestoreCurrentItem")] = current;
    on[QStringLiteral("EditFindItem")] = s.NavigatorSet && s.FindEnabled;
    for (const char *name : {"EditFirstItem", "EditPriorItem", "EditNextItem", "EditLastItem"})
        on[QString::fromLatin1(name)] = s.NavigatorSet;
    for (const char *name : {"ModuleFerboItem", "ModuleUlmoratItem", "ModuleDravellItem"})
        on[QString::fromLatin1(name)] = s.MessagesOn;
    on[QStringLiteral("pnlBackground")] = !s.ChildOpen;
    // Bound by reference, so the assignment changes the map itself.
    for (auto &[name, enabled] : on) {
        if (!IsCommandAvailable(name))
            enabled = false;
    }
    return on;
}

bool IsCommandAvailable(const QString &itemName)
{
    // Every command of the menus is built.
    static const QStringList notBuilt;
    return !notBuilt.contains(itemName);
}

} // namespace Flinta

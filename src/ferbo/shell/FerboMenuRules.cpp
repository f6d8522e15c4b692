/*
 * Answers for named groups of menu items and buttons, each group hanging on one condition drawn
 * from the state's flags. The result is a map keyed by object name, and no widget is touched here.
 * No name occurs in two groups, so the order of the groups does not matter; a name put in twice
 * would keep the later value.
 */
#include "FerboMenuRules.h"

std::map<QString, bool> FerboMenuEnabling(const TFerboMenuState &s)
{
    std::map<QString, bool> on;
    const auto set = [&on](std::initializer_list<const char *> names, bool value) {
        for (const char *name : names) on[QString::fromLatin1(name)] = value;
    };
    set({"FileCloseItem", "CloseBtn", "FileCloseAllItem", "WindowCascadeItem", "WindowTileHorizontalItem",
         "WindowTileVerticalItem", "WindowArrangeItem", "WindowMinimizeItem"},
        s.ChildOpen);
    set({"FileBesValItem", "FileTabortBesItem"}, s.CommonDbCurrent && s.HerdSet);
    set({"FileBesUppItem", "FileLevMottItem", "FileExportItem", "ExportBtn", "FileBackupCurrentItem", "FilePrintItem",
         "PrintBtn", "RegRegJournalItem", "RegJournalBtn", "RegVisaJournalItem", "VisaJournalBtn",
         "RegAndraJournalItem", "AndraJournalBtn", "RegGrpItem", "GrpBtn", "InstNummerserierItem"},
        s.CommonDbCurrent && s.HerdOpen);
    // A damaged or outdated common database can still be restored ("Gemensam data...").
    set({"FileNyBesItem", "FileBackupCommonItem", "FileBackupAllItem", "FileRestoreCurrentItem"}, s.CommonDbCurrent);
    set({"EditFindItem", "FindBtn", "EditFirstItem", "EditPriorItem", "EditNextItem", "EditLastItem"},
        s.NavigatorBound);
    set({"ModuleFlintaItem", "ModuleUlmoratItem", "ModuleDravellItem"}, s.MessagesOn);
    // Runs opposite to the window items: with ChildOpen true, CloseBtn gets true and
    // PanelBackground false.
    on[QStringLiteral("PanelBackground")] = !s.ChildOpen;
    return on;
}

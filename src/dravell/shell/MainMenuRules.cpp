/*
 * Turns a snapshot of the main window's state into a table of names and on/off answers. A few
 * combined conditions are worked out first, the table is filled from them, and the four new/delete
 * entries are added last unless the occupancy plan is active. Nothing is read or changed outside
 * the argument, so equal states give equal answers.
 */
#include "MainMenuRules.h"

namespace Dravell {

// With CommonDbCurrent false, O, OH and OD are all false, which turns off the entries built on
// them. FileRestoreCommonItem stays true regardless, so the common database can still be restored
// in that state.
std::map<QString, bool> MainMenuEnabling(const TMainMenuState &s)
{
    const bool O = s.CommonDbCurrent;
    const bool OH = O && s.HerdConnected;
    // OD rests on the animals flag, not on HerdConnected; the caller has to keep the two in
    // agreement.
    const bool OD = O && s.HerdHasAnimals;
    // The flags count only while the navigator is bound: NavFlags 3 gives both find and sort with
    // a data set, and neither without one.
    const bool find = s.NavigatorBound && (s.NavFlags & 1);
    const bool sort = s.NavigatorBound && (s.NavFlags & 2);
    const bool editVisible = s.ToolMask & ToolMaskBit::Edit;
    const bool moveVisible = s.ToolMask & ToolMaskBit::Move;
    // Depends on the active child alone, not on the databases.
    const bool dataSheet = s.Active == TActiveChildKind::CowCard || s.Active == TActiveChildKind::CowCalendar
        || s.Active == TActiveChildKind::YoungStockCalendar || s.Active == TActiveChildKind::TestMilkingList;

    // The keys must match the object names of the items and buttons exactly, since the name is the
    // only link between an answer and its control.
    std::map<QString, bool> e{
        {QStringLiteral("FileCloseItem"), s.ChildOpen},
        {QStringLiteral("FileCloseAllItem"), s.ChildOpen},
        {QStringLiteral("CloseBtn"), s.ChildOpen},
        {QStringLiteral("FileBesValItem"), O && s.HerdChosen},
        {QStringLiteral("FileTaBortBesItem"), O && s.HerdChosen},
        {QStringLiteral("FileBesUppItem"), OH},
        {QStringLiteral("FileMemoItem"), OH},
        {QStringLiteral("FileImportItem"), OH},
        {QStringLiteral("FileBackupHerdItem"), OH},
        {QStringLiteral("FilePrintItem"), OH},
        {QStringLiteral("FileNyBesItem"), O},
        {QStringLiteral("FileBackupCommonItem"), O},
        {QStringLiteral("FileBackupAllItem"), O},
        {QStringLiteral("FileRestoreHerdItem"), O},
        {QStringLiteral("FileRestoreCommonItem"), true},
        {QStringLiteral("EditFindItem"), find},
        {QStringLiteral("EditSortItem"), sort},
        {QStringLiteral("EditEditItem"), editVisible},
        {QStringLiteral("EditMoveItem"), moveVisible},
        {QStringLiteral("FuncIndFstItem"), OD},
        {QStringLiteral("FuncMedLaktItem"), OD},
        {QStringLiteral("RegKoKalItem"), OD},
        {QStringLiteral("RegUdKalItem"), OD},
        {QStringLiteral("RegPmListItem"), OD},
        {QStringLiteral("RegIndKstSjItem"), OD},
        {QStringLiteral("KstSjBtn"), OD},
        {QStringLiteral("RegBesPmItem"), OD},
        {QStringLiteral("RegBesUreaItem"), OD},
        {QStringLiteral("FuncBelPlanItem"), OD && s.AnimalTableHasId},
        {QStringLiteral("FuncDravUppdItem"), OH && s.KdImport && !s.ParaFlag},
        {QStringLiteral("RegIndDjurUppItem"), dataSheet},
        {QStringLiteral("InstKalItem"), OH},
        {QStringLiteral("InstUppdDVItem"), OH},
        {QStringLiteral("InstBelPlanItem"), OH},
        {QStringLiteral("InstOvrItem"), OH},
        {QStringLiteral("InstKommItem"), O},
        {QStringLiteral("ModuleFerboItem"), s.MessagesOn},
        {QStringLiteral("ModuleFlintaItem"), s.MessagesOn},
        {QStringLiteral("ModuleUlmoratItem"), s.MessagesOn},
        {QStringLiteral("PrintBtn"), OH},
        {QStringLiteral("FindBtn"), find},
        {QStringLiteral("SortBtn"), sort},
        {QStringLiteral("MemoBtn"), OH},
        {QStringLiteral("DravUppdBtn"), s.KdImport},
        {QStringLiteral("PanelBackground"), !s.ChildOpen},
    };
    // Either source is enough. A bound navigator with NavFlags 4 allows insert but not delete;
    // ToolMask 1 allows both, even with no navigator. For the occupancy plan the keys are left
    // out, which is different from false: the caller must not read absence as disabled.
    if (s.Active != TActiveChildKind::OccupancyPlan) {
        const bool insert = (s.NavigatorBound && (s.NavFlags & 4)) || (s.ToolMask & ToolMaskBit::NewDelete);
        const bool remove = (s.NavigatorBound && (s.NavFlags & 8)) || (s.ToolMask & ToolMaskBit::NewDelete);
        e[QStringLiteral("EditNewItem")] = insert;
        e[QStringLiteral("NewBtn")] = insert;
        e[QStringLiteral("EditDeleteItem")] = remove;
        e[QStringLiteral("DeleteBtn")] = remove;
    }
    return e;
}

} // namespace Dravell

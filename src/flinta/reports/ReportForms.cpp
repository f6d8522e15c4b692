/*
 * Maps a report group and report index to the factory that makes its form, and holds the
 * replaceable editor of the free reports. Both live in function-local statics shared by the lookup
 * and registration functions, so a registration changes what later lookups return. The built-in
 * table is only the starting content.
 */
#include "ReportForms.h"

#include <QLabel>

#include "AvTjrapp.h"
#include "Avkrap.h"
#include "Betlrapp.h"
#include "Frirap.h"
#include "PRepFDef.h"
#include "Prmrep2.h"
#include "Prmrep3.h"
#include "Semrapp.h"
#include "Sinrapp.h"
#include "Sjukdidat.h"
#include "Sjukiddat.h"
#include "Sjuklakdat.h"
#include "Utrapp.h"
#include "Vagrap.h"

#include <map>
#include <utility>

namespace Flinta {

namespace {

using TFormTable = std::map<std::pair<int, int>, TReportFormFactory>;

// The program's report forms, one line per report (or per group, with report -1).
TFormTable builtInForms()
{
    return {
        {{1, 0}, ReportFormOf<TAKRappForm>()},
        {{1, 1}, ReportFormOf<TAvkRappForm>()},
        {{1, 2}, ReportFormOf<TSjukRappForm>()},
        {{1, 3}, ReportFormOf<TSinRappForm>()},
        {{1, 4}, ReportFormOf<TBetlRappForm>()},
        {{2, 0}, ReportFormOf<TUtRappForm>()},
        {{2, 1}, ReportFormOf<TSalLivRappForm>()},
        {{2, 2}, ReportFormOf<TDodaRappForm>()},
        {{2, 3}, ReportFormOf<TSlaktRappForm>()},
        {{2, 4}, ReportFormOf<TTURappForm>()},
        {{4, 0}, ReportFormOf<TPrmRappForm>()},
        {{4, 1}, ReportFormOf<TPrmRappForm2>()},
        {{4, 2}, ReportFormOf<TPrmRappForm3>()},
        {{5, 0}, ReportFormOf<TSjukDatIdRappForm>()},
        {{5, 1}, ReportFormOf<TSjukIdDatRappForm>()},
        {{5, 2}, ReportFormOf<TSjukDiDatRappForm>()},
        {{5, 3}, ReportFormOf<TSjukLakDatRappForm>()},
        {{8, 0}, ReportFormOf<TSemRappForm>()},
        {{8, 1}, ReportFormOf<TBetRappForm>()},
        {{8, 2}, ReportFormOf<TAvelsTjurRappForm>()},
        {{10, -1}, ReportFormOf<TVagRappForm>()},
        {{FreeReportGroup, -1}, ReportFormOf<TFriRappForm>()},
    };
}

TFormTable &formTable()
{
    // Filled on the first call, so a registration made during static initialisation elsewhere
    // still meets a complete table.
    static TFormTable table = builtInForms();
    return table;
}

TFreeReportEditor &freeReportEditor()
{
    static TFreeReportEditor editor = [](const TFreeReportEditorStart &start) {
        // The dialog lives on the stack and exec() blocks until it closes, so start is needed only
        // during the call.
        TPrintFriDefDlg dialog(start.Source, start.Owner);
        dialog.lblHeaderTitle()->setText(start.Title);
        dialog.lblHeaderUser()->setText(start.User);
        dialog.lblHeaderNo()->setText(start.Number);
        dialog.exec();
    };
    return editor;
}

} // namespace

const TReportFormFactory *FindReportForm(int group, int report)
{
    // In the built-in table, group 10 with report 3 misses {10, 3} and then finds {10, -1}; group
    // 8 with report 7 misses both and gives null.
    for (const int key : {report, -1}) {
        const auto it = formTable().find({group, key});
        if (it != formTable().end() && it->second)
            return &it->second;
    }
    return nullptr;
}

void RegisterReportForm(int group, int report, TReportFormFactory factory)
{
    // Erasing removes this exact key only, so a group's -1 entry still serves the report. It also
    // destroys the factory that an earlier FindReportForm pointer refers to.
    if (factory)
        formTable()[{group, report}] = std::move(factory);
    else
        formTable().erase({group, report});
}

const TFreeReportEditor &FreeReportEditor() { return freeReportEditor(); }

void RegisterFreeReportEditor(TFreeReportEditor editor) { freeReportEditor() = std::move(editor); }

} // namespace Flinta

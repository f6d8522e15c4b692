#pragma once
// Which report form prints which report of Flinta's print central, by report group and
// report index, and the editor of the free reports. A report whose form is not registered
// cannot be printed: the print central keeps "Skriv &ut" disabled for it. A form is
// registered with one line of the table in ReportForms.cpp:
//     {{8, 0}, ReportFormOf<TSemRappForm>()},
// where a report index of -1 stands for every report of the group.
#include "PrintCentralSource.h"
#include "RappForm.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>

class TReportStatusWindow;

namespace Flinta {

// What the print central gives a report form it makes.
struct TReportFormStart {
    const TPrintCentralSource &Source;
    bool UseFiler = false;      // the report file (preview or PDF), else the printer
    QString ReportFile;
    QString PrinterName;        // the printer chosen under "Skr&ivare..."; empty: the default
    QWidget *Owner = nullptr;
};

using TReportFormFactory = std::function<std::unique_ptr<TReportStatusWindow>(const TReportFormStart &start)>;

// The factory of a form class made as Form(source, owner), or as Form(source, herd, owner)
// (the inventory report), with the report-file flag and file set.
template <typename Form>
TReportFormFactory ReportFormOf()
{
    return [](const TReportFormStart &start) {
        std::unique_ptr<Form> form;
        if constexpr (std::is_constructible_v<Form, const TPrintCentralSource &, QWidget *>)
            form = std::make_unique<Form>(start.Source, start.Owner);
        else
            form = std::make_unique<Form>(start.Source, start.Source.HerdConnection(), start.Owner);
        form->UseFiler = start.UseFiler;
        form->ReportFileName = start.ReportFile;
        if constexpr (requires { form->PrinterName; })
            form->PrinterName = start.PrinterName;
        if constexpr (requires { form->PrinterFileName; })
            form->PrinterFileName = TRappForm::PrinterOutputFile;
        return std::unique_ptr<TReportStatusWindow>(std::move(form));
    };
}

// The registered form of a report (the report's own, else the group's for every report),
// null when it has none.
const TReportFormFactory *FindReportForm(int group, int report);
// Registers (or replaces) the form of a report; an empty factory removes it.
void RegisterReportForm(int group, int report, TReportFormFactory factory);

// The editor of a free report, opened by "&Definiera..." on the tab "Fria rapporter".
struct TFreeReportEditorStart {
    const TPrintCentralSource &Source;
    int Report = -1;            // RAPNR
    QString Title;              // the report's name
    QString User;               // the herd's name
    QString Number;             // "SE - " and the herd number
    QWidget *Owner = nullptr;
};
using TFreeReportEditor = std::function<void(const TFreeReportEditorStart &start)>;
// The registered editor (empty while none is).
const TFreeReportEditor &FreeReportEditor();
void RegisterFreeReportEditor(TFreeReportEditor editor);

} // namespace Flinta

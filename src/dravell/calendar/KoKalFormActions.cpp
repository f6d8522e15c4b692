// The cow calendar's dialogs: the double-clicked identity and status cells, a new
// animal, a new running number and the calendar settings.
#include "KoKalForm.h"

#include "ChLopNr.h"
#include "DrStatus.h"
#include "FodIdEdit.h"
#include "Globals.h"
#include "KalInst.h"
#include "KoKalData.h"
#include "KoKalFormGrid.h"
#include "NyttDjur.h"
#include "TjurIdEdit.h"

#include <QGuiApplication>

namespace Dravell {

namespace {

// A sireColumnValue value as the dialogs take it: -1 for an empty column.
int sireColumnValue(const QVariant &value) { return value.isNull() ? -1 : value.toInt(); }

// A value the dialog returned, sireColumnValue only from the lowest value that means something.
QVariant sireValueFrom(int value, int lowest) { return value >= lowest ? QVariant(value) : QVariant(); }

} // namespace

void TKoKalForm::CellDoubleClicked(const QModelIndex &index)
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_data->RowCount())
        return;
    const QString field = m_model->FieldOf(index.column()).toUpper();
    const auto value = [&](const QString &name) { return m_data->Value(row, name); };
    const QSqlDatabase herd = m_data->Db().HerdConnection();

    if (field == QLatin1String("DRSTATSTR")) {
        if (value(QStringLiteral("DAINSBET")).isNull())
            return;
        TDrStatusDlg dialog(this);
        dialog.SetDrStatus(value(QStringLiteral("KDDRSTAT")).toInt());
        if (dialog.exec() == QDialog::Accepted)
            m_data->SetValuesAndPost(row, {{QStringLiteral("KDDRSTAT"), dialog.GetDrStatus()}});
        return;
    }
    if (field == QLatin1String("MSEID")) {
        TFodIdEditDlg dialog(herd, this);
        dialog.setWindowTitle(m_data->MessageTitle(field));
        dialog.OwnLopNr = value(QStringLiteral("IDBONR")).toInt();
        dialog.WantedSex = 2;
        if (!value(QStringLiteral("MIDFOR")).isNull()) dialog.SetFFor(value(QStringLiteral("MIDFOR")).toInt());
        if (!value(QStringLiteral("MIDBES")).isNull()) dialog.SetFBes(value(QStringLiteral("MIDBES")).toInt());
        if (!value(QStringLiteral("MIDONR")).isNull()) dialog.SetFOnr(value(QStringLiteral("MIDONR")).toInt());
        if (!value(QStringLiteral("MIDFAAR")).isNull()) dialog.SetFAar(value(QStringLiteral("MIDFAAR")).toInt());
        if (dialog.exec() != QDialog::Accepted)
            return;
        const bool clear = dialog.Deleted;
        const auto mother = [&](int v) { return clear ? QVariant() : QVariant(v); };
        // An association the list does not offer comes back as none: the stored one stays.
        const QVariant association = !clear && dialog.GetFFor() < 0 ? value(QStringLiteral("MIDFOR"))
                                                                    : mother(dialog.GetFFor());
        m_data->SetValuesAndPost(row, {{QStringLiteral("MIDFOR"), association},
                                       {QStringLiteral("MIDBES"), mother(dialog.GetFBes())},
                                       {QStringLiteral("MIDONR"), mother(dialog.GetFOnr())},
                                       {QStringLiteral("MIDFAAR"), mother(dialog.GetFAar())}});
        return;
    }
    if (field != QLatin1String("FIDSTR") && field != QLatin1String("MFIDSTR"))
        return;
    // The sire or the dam's sire: the same eight columns with their own prefix.
    const QString prefix = field == QLatin1String("FIDSTR") ? QStringLiteral("F") : QStringLiteral("MF");
    const auto column = [&](const char *name) { return prefix + QLatin1String(name); };
    TTjurIdEditDlg dialog(this);
    dialog.setWindowTitle(m_data->MessageTitle(field));
    if (!value(column("IDSTAM")).isNull()) {
        if (!value(column("KDRAS1")).isNull() || !value(column("KDRAS2")).isNull())
            dialog.SetRas(sireColumnValue(value(column("KDRAS1"))), sireColumnValue(value(column("KDRAS2"))));
        dialog.SetStbNr(value(column("IDSTAM")).toInt());
    }
    if (!value(column("IDTJC")).isNull()) {
        dialog.SetTjc(value(column("IDTJC")).toInt());
        if (!value(column("IDKODNR")).isNull())
            dialog.SetKodNr(value(column("IDKODNR")).toInt());
    }
    if (!value(column("IDFOR")).isNull()) {
        dialog.SetFFor(value(column("IDFOR")).toInt());
        if (!value(column("IDBES")).isNull())
            dialog.SetFBes(value(column("IDBES")).toInt());
        if (!value(column("IDONR")).isNull())
            dialog.SetFOnr(value(column("IDONR")).toInt());
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<QPair<QString, QVariant>> values;
    if (dialog.Deleted) {
        for (const char *name : {"KDRAS1", "KDRAS2", "IDSTAM", "IDTJC", "IDKODNR", "IDFOR", "IDBES", "IDONR"})
            values.append({column(name), QVariant()});
    } else {
        int breed1 = -1, breed2 = -1;
        dialog.GetRas(breed1, breed2);
        values = {{column("KDRAS1"), sireValueFrom(breed1, 1)}, {column("KDRAS2"), sireValueFrom(breed2, 1)},
                  {column("IDSTAM"), sireValueFrom(dialog.GetStbNr(), 1)}, {column("IDTJC"), sireValueFrom(dialog.GetTjc(), 1)},
                  {column("IDKODNR"), sireValueFrom(dialog.GetKodNr(), 1)},
                  // An association the list does not offer comes back as none: the stored one stays.
                  {column("IDFOR"), dialog.GetFFor() < 0 ? value(column("IDFOR")) : QVariant(dialog.GetFFor())},
                  {column("IDBES"), sireValueFrom(dialog.GetFBes(), 1)}, {column("IDONR"), sireValueFrom(dialog.GetFOnr(), 1)}};
    }
    m_data->SetValuesAndPost(row, values);
}

void TKoKalForm::NewAnimal()
{
    if (!PostEdits())
        return;
    TKoKalData::TNewAnimal animal;
    {
        TNyttDjurDlg dialog(m_data->Db().HerdConnection(), m_data->Db().CommonConnection(), this);
        // A new cow is a female; young stock of either sex.
        dialog.SetSexLocked(!m_window.YoungStock);
        if (dialog.exec() != QDialog::Accepted || !dialog.Accepted)
            return;
        animal.FodId = dialog.GetFodId();
        animal.LopNr = dialog.GetLopNr();
        animal.Ras1 = dialog.GetRas1();
        animal.Ras2 = dialog.GetRas2();
    }
    // Without an identity or a running number the new row is dropped.
    if (animal.FodId.isEmpty() || animal.LopNr < 1)
        return;
    m_data->AddAnimal(animal, m_window.YoungStock);
}

void TKoKalForm::ChangeRunningNumber()
{
    const int row = m_data->CurrentRow();
    if (row < 0 || !PostEdits())
        return;
    TChLopNrDlg dialog(m_data->Db().HerdConnection(), this);
    dialog.SetFodId(m_data->Value(row, QStringLiteral("IDFODID")).toString());
    dialog.SetLopNr(m_data->Value(row, QStringLiteral("IDBONR")).toInt());
    if (dialog.exec() == QDialog::Accepted && dialog.Changed)
        m_data->SetValuesAndPost(row, {{QStringLiteral("IDBONR"), dialog.GetLopNr()}});
}

void TKoKalForm::ShowCalendarSettings()
{
    if (!PostEdits())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool controlsDisabled = false;
    try {
        TKalInstDlg dialog(m_globals, m_data->Db(), this);
        // The named settings keep the order on the screen.
        m_globals.SaveGridColumns(*m_grid, m_window.GridKey, 1);
        m_data->Table().disableControls();
        controlsDisabled = true;
        dialog.SetGridKey(m_window.GridKey);
        const QModelIndex current = m_grid->currentIndex();
        if (const int slot = current.isValid() ? TKoKalData::OptionalSlot(m_model->FieldOf(current.column())) : 0)
            dialog.SelectTab(slot);
        QGuiApplication::restoreOverrideCursor();
        if (dialog.exec() == QDialog::Accepted) {
            m_data->BesFst().Load();
            ReloadOptionalColumns();
            m_data->Refresh();
        }
    } catch (const std::exception &error) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    if (controlsDisabled)
        m_data->Table().enableControls();
    m_laying = true;
    try {
        m_globals.ApplyGridColumns(*m_grid, m_window.GridKey, 1);
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
    }
    moveHiddenColumnsLast();
    m_laying = false;
}

} // namespace Dravell

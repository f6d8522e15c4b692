// Batch entry from the cow calendar: the right mouse button on a batch column opens the
// dialog for the cows of the herd, with the calendar's rules as its hooks.
#include "KoKalForm.h"
#include "SwedishFormat.h"

#include "DateRules.h"
#include "DrStatus.h"
#include "Errors.h"
#include "ExtUtils.h"
#include "Globals.h"
#include "KoKalData.h"
#include "KoKalFormGrid.h"
#include "MainForm.h"
#include "YnkBer.h"

#include <QMouseEvent>

namespace Dravell {

bool TKoKalForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::RightButton
            && !(press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            BatchEntry(press->globalPosition().toPoint());
            return true;
        }
    }
    return TMainChildForm::eventFilter(watched, event);
}

bool TKoKalForm::BatchEntry(const QPoint &screenPoint)
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return false;
    const QString field = m_model->FieldOf(current.column()).toUpper();
    if (!m_globals.Fields.contains(field) || !PostEdits())
        return false;
    m_batch = {};
    m_batch.Field = field;
    bool written = false;
    try {
        TBatchEntryDlg dialog(m_data->Db(), this);
        dialog.Field = m_data->BatchField(field);
        const bool young = m_window.YoungStock;
        if (field == QLatin1String("DRSTATSTR") && !young) {
            dialog.EditWidth = 41;
            dialog.OnEditButton = [this](const TBatchField &f, DataSet &row, QString &text) {
                PickPregnancyStatus(f, row, text);
            };
        }
        const bool ownSetter = dialog.Field.Calculated || field == QLatin1String("IDDJGRP")
                               || field == QLatin1String("VILEVVIKT");
        if (ownSetter)
            dialog.OnSetValue = [this](const TBatchField &f, DataSet &row, const QString &text) {
                ApplyBatchValue(f, row, text);
            };
        if (young)
            dialog.OnEditExit = [this](const TBatchField &f, QString &text, bool &handled) { YoungUseExit(f, text, handled); };
        else
            dialog.OnEditExit = ClampBatchScore;
        dialog.OnCloseCheck = [this](const TBatchField &f, bool &canClose) { AskNewEvent(f, canClose); };
        dialog.OnValidateValue = [this](const TBatchField &f, QString &text, bool &valid) {
            CheckBatchText(m_globals, f, text, valid);
        };
        dialog.OnBeforeEdit = [this](DataSet &row) { RememberRowDates(row); };
        dialog.OnCheckRecord = [this](const TBatchField &f, DataSet &row, bool &post) { CheckBatchRow(f, row, post); };
        dialog.OnBeforePost = [](const TBatchField &, DataSet &) {};
        dialog.SetAnimalKinds(young ? 2 : 1);
        dialog.SetPosition(screenPoint);
        written = dialog.exec() == QDialog::Accepted;
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), mtError, mbOK);
        return false;
    }
    if (written && m_main)
        m_main->RefreshNavigatorData();
    return written;
}

void TKoKalForm::YoungUseExit(const TBatchField &field, QString &text, bool &handled)
{
    ClampBatchScore(field, text, handled);
    if (field.Name != QLatin1String("KDANVSTR") || IsBlank(text))
        return;
    // The use is taken as its word; anything else stays as typed and no row takes it.
    const int use = KalvAnvFromShortText(text.trimmed());
    if (use >= 1 && use <= 3)
        text = KalvAnvShortText(use);
    else
        ShowMessageBox(QStringLiteral("'") + text
                           + QStringLiteral("' är inte ett godkänt värde. Tillåtna värden är 'r' ('Rekr'), 's' ('Slakt') eller 'st' ('Stut')."),
                       mtInformation, mbOK);
    handled = true;
}

void TKoKalForm::PickPregnancyStatus(const TBatchField &, DataSet &, QString &text)
{
    TDrStatusDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_batch.Status = dialog.GetDrStatus();
    text = DrStatusText(m_batch.Status);
}

void TKoKalForm::AskNewEvent(const TBatchField &field, bool &canClose)
{
    m_batch.NewEvent = false;
    const int answer = TBatchDateRules::CloseCheck(field.Name);
    if (answer == mrCancel)
        canClose = false;
    else if (answer == mrYes)
        m_batch.NewEvent = true;
}

void TKoKalForm::RememberRowDates(DataSet &row)
{
    m_batch.Previous = TBatchDateRules::PreviousDate(row, m_batch.Field, m_batch.NewEvent);
}

void TKoKalForm::ApplyBatchValue(const TBatchField &field, DataSet &row, const QString &text)
{
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    const bool young = m_window.YoungStock;
    if (field.Name == QLatin1String("IDDJGRP")) {
        // The young stock keeps no group 0.
        const int group = isNumber ? number : 0;
        row.setValue(QStringLiteral("IDDJGRP"), young && group == 0 ? QVariant() : QVariant(group));
    } else if (field.Name == QLatin1String("KDANVSTR")) {
        if (!IsBlank(text))
            row.setValue(QStringLiteral("KDANV"), KalvAnvFromShortText(text.trimmed()));
    } else if (field.Name == QLatin1String("VILEVVIKT")) {
        if (!isNumber || number == 0) {
            row.setValue(QStringLiteral("VILEVVIKT"), QVariant());
        } else if ((young ? m_data->BesFst().KDBERLVUD : m_data->BesFst().KDBERLEVV) != 0) {
            row.setValue(QStringLiteral("VILEVVIKT"), number);
        } else {
            // A heart girth: the weight by the animal's own sex and breed.
            const int breed1 = row.value(QStringLiteral("KDRAS1")).toInt();
            const int breed = breed1 != 0 ? breed1 : row.value(QStringLiteral("KDRAS2")).toInt();
            row.setValue(QStringLiteral("VILEVVIKT"),
                         GirthToWeight(number, FodIdSex(row.value(QStringLiteral("IDFODID")).toString()), breed));
        }
    } else if (field.Name == QLatin1String("DRSTATSTR")) {
        row.setValue(QStringLiteral("KDDRSTAT"), m_batch.Status);
    } else if (const int slot = TKoKalData::OptionalSlot(field.Name)) {
        row.setValue(QStringLiteral("VALFRIDV") + QString::number(slot), text.isEmpty() ? QVariant() : QVariant(text));
    }
}

void TKoKalForm::CheckBatchRow(const TBatchField &field, DataSet &row, bool &post)
{
    if (m_window.YoungStock) {
        if (field.Name == QLatin1String("KDANVSTR")) {
            // Only a use the animal's sex allows, and never for an animal of unknown sex.
            const int sex = FodIdSex(row.value(QStringLiteral("IDFODID")).toString());
            const int use = row.value(QStringLiteral("KDANV")).toInt();
            post = (sex == 1 && use >= 1 && use <= 3) || (sex == 2 && use >= 1 && use <= 2);
            return;
        }
        static const QStringList dated = {QStringLiteral("DABRUNST"), QStringLiteral("DAINSBET"), QStringLiteral("DAINK"),
                                          QStringLiteral("DAUTG")};
        if (!dated.contains(field.Name))
            return;
    }
    if (!TBatchDateRules::RowAccepted(m_globals, row, field.Name)) {
        post = false;
        return;
    }
    // A history that cannot be written ends the batch; its message has been shown.
    if (!TBatchDateRules::ApplyRow(m_globals, row, field.Name, m_batch.Previous))
        throw TBatchAbort();
}

void ClampBatchScore(const TBatchField &field, QString &text, bool &)
{
    if (field.Name != QLatin1String("KDHULL") || text.trimmed().isEmpty())
        return;
    double score = 0;
    if (!SwedishFormat::ParseNumber(text, score))
        return;
    text = SwedishFormat::Number(std::clamp(score, 1.0, 5.0), 2);
}

void CheckBatchText(TGlobals &globals, const TBatchField &field, QString &text, bool &valid)
{
    if (field.Name == QLatin1String("IDDJGRP")) {
        if (text.trimmed().isEmpty())
            return;
        bool ok = false;
        int group = text.trimmed().toInt(&ok);
        if (!ok)
            group = 0;
        int neighbour = 0;
        if (!globals.FindNeighbourGroup(group, 0, neighbour)) {
            ShowMessageBox(text + QStringLiteral(" är inte ett godkänt värde för fältet '") + LocalizeFieldMessage(field.Title)
                               + QStringLiteral("'."),
                           mtInformation, mbOK);
            valid = false;
        }
        return;
    }
    if (field.Name == QLatin1String("DAKALV") || field.Name == QLatin1String("DAINK")
        || field.Name == QLatin1String("DAUTG")) {
        QDate date;
        try {
            valid = TBatchDateRules::ValidateValue(field.Name, text, date);
        } catch (const ConvertError &) {
            valid = false;
        }
    }
}

} // namespace Dravell

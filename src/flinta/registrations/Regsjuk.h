#pragma once
// The disease-report dialog "Registrera sjukrapport": one of nine coded diseases or
// treatments of a cow on a date, in yr_sjuk, with a queue row of kind "SJ". The same
// disease may be reported once per cow and date; several diseases on one date may.
#include "RegDialog.h"

class QComboBox;

namespace Flinta {

inline const QString RegFieldDisease = QStringLiteral("Sjukdom");

// The text of a disease code 71-79; a single blank for any other value.
QString DiseaseText(const QVariant &code);
// The nine texts in list order (code = position + 71).
QStringList DiseaseTexts();

class TRegSjukDlg : public TRegDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 88;
    TRegSjukDlg(TMainForm &main, TDataModule1 &data, TDbGlobals &db, TGlobals &globals);

    static TRegSjukDlg *Open(TMainForm &main);
    static TRegDefinition Definition();

    QComboBox *cboSjukdom;
    QLabel *lblSjukdom;

protected:
    QList<QLabel *> CheckedLabels() const override { return {lblLopNr, lblDatum, lblSjukdom}; }
    std::map<QString, QLabel *> LabelsByField() const override;
    QWidget *ControlOf(const QString &field) const override;
    TRegEntry Entry() const override;
    void ClearAfterFinish() override;
    bool ShowsChecking() const override { return true; }
    QString PreIndex() const override { return QStringLiteral("IND"); }
};

} // namespace Flinta

#pragma once
// "Överföringsstatistik": how many imported events of each type are erroneous, complete
// or transferred since a chosen date, and how many older ones still wait. The period is
// kept per herd.
#include <QDate>
#include <QDialog>

class QButtonGroup;
class QDateEdit;
class QLabel;

namespace Ulmora {

class TDMU;
class TGlobals;

class TImpStatDlg : public QDialog {
    Q_OBJECT
public:
    TImpStatDlg(TDMU &dmu, TGlobals &globals, QWidget *parent = nullptr);
    ~TImpStatDlg() override;

    void ShowCounts();
    void SetCountLabels(const QString &text);
    // The count label of a status (-1: column 4, the older events) and event type.
    QLabel *CountLabel(int status, int eventType) const;
    void rgpPeriodClick();
    void bbnShowClick();
    int PeriodItem() const;
    void SetPeriodItem(int item);
    QDate LimitDate() const;

    QButtonGroup *rgpPeriod = nullptr;
    QDateEdit *dtpDateSince = nullptr;
    bool Activated = false;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void formActivate();

    TDMU &m_dmu;
    TGlobals &m_globals;
    bool m_closed = false;
};

} // namespace Ulmora

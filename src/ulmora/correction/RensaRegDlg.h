#pragma once
// "Rensa": deletes the erroneous or complete imported events of the chosen event types.
#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;

namespace Ulmora {

class TDMU;

class TDlgRensaReg : public QDialog {
    Q_OBJECT
public:
    explicit TDlgRensaReg(TDMU &dmu, QWidget *parent = nullptr);

    // The check boxes, "Felaktiga" and "Kompletta", with the event type as their tag.
    QList<QCheckBox *> Boxes() const { return m_boxes; }
    QCheckBox *Box(const QString &name) const;
    void FormClick();
    void bbnClearClick();
    void CheckAll(bool erroneous, bool on);

    QPushButton *bbnClear = nullptr;
    QPushButton *sbnFelCheckAll = nullptr, *sbnFelCheckNone = nullptr;
    QPushButton *sbnKorrCheckAll = nullptr, *sbnKorrCheckNone = nullptr;

private:
    TDMU &m_dmu;
    QList<QCheckBox *> m_boxes;
    QList<QString> m_rowCaptions;
};

// The text that names the event types a clean-up could not delete.
QString CleanupFailureText(const QStringList &failed);

} // namespace Ulmora

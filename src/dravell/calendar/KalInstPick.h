#pragma once
// "Välj inställning": the named calendar settings of the common database. The user picks
// one and what to fetch of it, or deletes one; the settings dialog also uses it unseen to
// find the number a new name is saved under.
#include <QDialog>
#include <QList>
#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QPushButton;
class TDbGlobals;

namespace Dravell {

class TGlobals;

class TKalInstPickDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 560;
    static constexpr int MaxSettings = 99;
    // The base setting, which is never deleted.
    static inline const QString BaseSetting = QStringLiteral("Grundinställning");

    TKalInstPickDlg(TGlobals &globals, TDbGlobals &db, QWidget *parent = nullptr);

    // Reads the names in name order and the free numbers; selects the first name.
    void LoadNames();
    // -1 when the name is taken (letter case ignored) or no number is free, else the lowest
    // free number.
    int GetSaveNumber(const QString &name) const;
    // The chosen name, empty when none.
    QString SelectedName() const;

    // The number a name is saved under, -1 when there is none.
    static int FindSetting(const QSqlDatabase &common, const QString &name);

    QComboBox *NameCombo;
    QCheckBox *ValfriaCheck, *KoKalCheck, *UdKalCheck;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn, *DeleteBtn;

private:
    void deleteClick();
    void updateButtons();

    TGlobals &m_globals;
    TDbGlobals &m_db;
    QList<int> m_free;
};

} // namespace Dravell

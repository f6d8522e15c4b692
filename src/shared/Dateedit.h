#pragma once
// The date field of the registration and removal dialogs: a one-line edit that takes only
// digits and the date separator, turns the short forms yymmdd, yyyymmdd and yy-mm-dd into
// a full date when the user leaves it, holds the date as a value and carries a small
// button at its right end that opens the drop-down calendar.
//
// The programs run with Swedish settings: the separator is '-' and dates are shown as
// yyyy-MM-dd. Two-digit years follow the suite's century window (below 50 is 20yy, 50-99
// is 19yy) and only dates from 1950-01-01 to 2049-12-31 are taken from the keyboard.
#include <QDate>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

class TDateEdit;

// The picture of the calendar button (the bitmap "CALPOPUP"), 16 by 16 pixels, drawn in
// code so that no image file has to travel with the programs.
QPixmap CalPopupGlyph();

// The button inside the edit; clicking it opens the calendar for its edit. It never takes
// the focus, so the edit keeps its text unconverted while the calendar is open.
class TDateButton : public QToolButton {
    Q_OBJECT
public:
    explicit TDateButton(TDateEdit *edit);

private:
    void Click();
    TDateEdit *m_edit;
};

class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    // What the leaving rules made of the text.
    enum TextCheck { TextAccepted, TextNoDate, TextOutOfRange };

    explicit TDateEdit(QWidget *parent = nullptr);

    // The held date; a null date when none has been set.
    QDate GetDate() const { return m_date; }
    // Holds a new date: with an empty text the held date first counts as none; a value
    // that differs from the held one is held, shown as yyyy-MM-dd (empty for a null
    // date), marks the edit modified and fires OnDateChange. The held value itself again
    // does nothing.
    void SetDate(const QDate &value);

    QChar DateSeparator() const { return m_separator; }
    QString DisplayFormat() const { return m_displayFormat; }
    TDateButton *Button() const { return m_button; }

    // The short forms written out with the century window: 8 digits yyyymmdd and
    // yy-mm-dd become yyyy-mm-dd, 6 digits yymmdd likewise; any other text is returned
    // as it stands.
    static QString ExpandShortForm(const QString &text);

    // The rules run when the user leaves the edit: an empty text changes nothing; a short
    // form is written out, and a text that is a date of the accepted range becomes the
    // held date. A refused text stays as typed and the held date is kept.
    TextCheck ApplyText();

    // Opens the drop-down calendar modally under (or above) the edit.
    void OpenCalendar();

    // Never narrower than a whole date beside the calendar button.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void OnDateChange(TDateEdit *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool IsAcceptedKey(const QKeyEvent *event) const;
    void RefuseText(TextCheck check);

    // A refused text stays to be looked at, but the first character typed replaces it
    // whole, wherever a click put the cursor; a key that edits it keeps it.
    bool m_refusedText = false;

    QDate m_date;
    QChar m_separator;
    QString m_displayFormat;
    TDateButton *m_button;
};

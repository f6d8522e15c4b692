#pragma once
// The drop-down month calendar of the date edit: a borderless modal window drawn by hand,
// six weeks of seven days starting on Sunday, a title with the shown date and two arrow
// buttons for the previous and the next month. Keys and mouse move the shown date; Enter
// or a click on a day gives the edit its date and closes with the result 1, Escape
// closes without a change (result -1).
#include <QDate>
#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>
#include <array>

class TDateEdit;

class TfrmCalPop : public QDialog {
    Q_OBJECT
public:
    static constexpr int CellCount = 42;
    static constexpr int ResultSet = 1;
    static constexpr int ResultCancel = -1;

    // Opens for the edit (its owner): the edit's text as a date, else the held date, else
    // today; placed just under the edit, or above it at the bottom of the screen.
    explicit TfrmCalPop(TDateEdit *owner);

    TDateEdit *Owner() const { return m_owner; }
    QDate ShownDate() const { return m_date; }
    // Moves the shown date, rebuilding the cells when the month changes.
    void SetShownDate(const QDate &date);

    // Day number of cell 1..42, or two blanks for a cell outside the month.
    QString CellText(int cell) const;
    // The cell of the shown day.
    int ShownCell() const { return m_shownCell; }
    bool Selecting() const { return m_selecting; }
    // The cell unit U (a column is 3U wide) and the row height H.
    int UnitU() const { return m_u; }
    int RowH() const { return m_h; }
    // The shown date as the title shows it: "15 mars 2024".
    QString TitleText() const;

    QRect CellRect(int cell) const;
    QRect LeftArrowRect() const { return QRect(4, 2, 16, 16); }
    QRect RightArrowRect() const { return QRect(21 * m_u - 12, 2, 16, 16); }
    QRect TitleRect() const { return QRect(20, 2, width() - 40, m_h - 2); }

    // Day of the week of the 1st of the month, 1 for Sunday to 7 for Saturday.
    static int FirstWeekdayOfMonth(const QDate &date);
    // The cell under a point of the day area, 1..42; 0 outside the six week rows.
    static int CellAt(const QPoint &pos, int u, int h);
    // Top left corner of the calendar for an edit at editRect (screen coordinates): under
    // the edit, moved left to stay on the screen, above the edit when it would pass the
    // bottom.
    static QPoint Placement(const QRect &editRect, const QSize &formSize, const QRect &screen);

    // The handlers of keys and mouse.
    void FormKeyDown(int key);
    void FormMouseDown(const QPoint &pos);
    void FormMouseMove(const QPoint &pos);
    void FormMouseUp();
    // Ends the mouse selection and closes without a change.
    void FormCancel();

    void reject() override { FormCancel(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildCells();
    void MoveDays(int days, bool arrowKey);
    void MoveToCell(int cell);
    void SetOwnerDate();
    void FormPaint(QPainter &p);
    void PaintFrame(QPainter &p);
    void PaintTitle(QPainter &p);
    void PaintHeadings(QPainter &p);
    void PaintDays(QPainter &p);
    void PaintArrow(QPainter &p, const QRect &rect, bool pointsLeft);
    void PaintShownDay(QPainter &p);

    TDateEdit *m_owner;
    QDate m_date;
    std::array<QString, CellCount> m_cells;
    int m_firstCell = 1;
    int m_shownCell = 1;
    int m_prevCell = 1;
    bool m_selecting = false;
    QFont m_font;
    QFont m_boldFont;
    int m_u = 0;
    int m_h = 0;
};

#pragma once
// The suite's own variants of two standard controls: an edit that paints its text
// aligned while it does not have the focus, and a ten-button data-set navigator.
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <memory>

class QProxyStyle;

// ---------------------------------------------------------------------------------------
// TMaskEditNew

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A masked edit (QLineEdit with an input mask) that, while it does not have the focus,
// paints its text itself with the chosen alignment; with the focus it is the ordinary
// left-aligned edit. Mostly used as a read-only result field.
class TMaskEditNew : public QLineEdit {
    Q_OBJECT
public:
    explicit TMaskEditNew(QWidget *parent = nullptr);
    ~TMaskEditNew() override;

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);

    // The character shown for every character of the text; a null character shows the
    // text itself.
    QChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(QChar value);

    // A single border (true, the default) or none.
    bool BorderSingle() const { return hasFrame(); }
    void SetBorderSingle(bool value) { setFrame(value); }

    // The focused flag: set on entering the control, cleared on leaving it.
    bool Focused() const { return m_focused; }
    // Pixels between the text and the border: the smaller of the system font's and this
    // control's character height, divided by 4.
    int TextMargin() const { return m_textMargin; }
    // The text as painted while unfocused (password characters when one is set).
    QString DisplayText() const;
    // Where the unfocused painting puts the text's left edge, in widget coordinates.
    int UnfocusedTextX() const;

    // The x of the text for a client rectangle from left to right (right exclusive), a
    // text width and a margin.
    static int AlignedTextX(TAlignment alignment, int left, int right, int textWidth, int margin);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateTextMargin();

    TAlignment m_alignment = taLeftJustify;
    QChar m_passwordChar;
    bool m_focused = false;
    int m_textMargin = 0;
    // Gives the focused edit the same password character as the unfocused painting.
    std::unique_ptr<QProxyStyle> m_passwordStyle;
};

// ---------------------------------------------------------------------------------------
// TDBNavigatorNew

// The ten buttons, index 0 to 9.
enum TNavigateBtn {
    nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh
};
constexpr int NavButtonCount = 10;

// A set of buttons: bit i for button i.
using TButtonSet = unsigned int;
constexpr TButtonSet NavBit(int button) { return TButtonSet(1) << button; }
constexpr TButtonSet AllNavButtons = (TButtonSet(1) << NavButtonCount) - 1;

// What the navigator needs of a data set. The suite's data-set classes implement it (or an
// adapter does). When the object that implements it is also a QObject, the navigator
// lets go of it when it is destroyed.
class INavigable {
public:
    virtual ~INavigable() = default;
    // The data set is open (its state is not inactive).
    virtual bool Active() const = 0;
    virtual bool Bof() const = 0;
    virtual bool Eof() const = 0;
    virtual bool CanModify() const = 0;
    // An edit or an insert is in progress.
    virtual bool Editing() const = 0;

    virtual void First() = 0;
    virtual void Prior() = 0;
    virtual void Next() = 0;
    virtual void Last() = 0;
    virtual void Insert() = 0;
    virtual void Delete() = 0;
    virtual void Edit() = 0;
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    virtual void Refresh() = 0;
};

class TDBNavigatorNew;

// Ties a navigator to its data set. Whoever owns the data set's change notifications
// calls the three updates: ActiveChanged when the data set opens or closes,
// DataSetChanged when it changed or scrolled, EditingChanged when editing starts or ends.
class TNavDataLinkNew {
public:
    explicit TNavDataLinkNew(TDBNavigatorNew *navigator) : m_navigator(navigator) {}

    INavigable *DataSet() const { return m_dataSet; }
    // The link has a data set and that data set is active.
    bool Active() const { return m_dataSet && m_dataSet->Active(); }

    void ActiveChanged();
    void DataSetChanged();
    void EditingChanged();

private:
    friend class TDBNavigatorNew;
    TDBNavigatorNew *m_navigator;
    INavigable *m_dataSet = nullptr;
};

// One navigator button; it carries its index and draws the focus mark.
class TNavButton : public QToolButton {
    Q_OBJECT
public:
    TNavButton(TDBNavigatorNew *navigator, TNavigateBtn index);
    TNavigateBtn Index() const { return m_index; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TDBNavigatorNew *m_navigator;
    TNavigateBtn m_index;
};

// A ten-button navigator: moves through a data set, inserts, deletes (after a
// confirmation), edits, posts, cancels and refreshes, and reports which buttons are
// enabled. Buttons are laid out left to right at full height; the left-over pixels are
// spread over the buttons.
class TDBNavigatorNew : public QWidget {
    Q_OBJECT
public:
    // How the navigator is placed: with alNone its width follows the buttons; otherwise
    // the parent decides the width (as in a layout) and the navigator keeps it.
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

    // Geometry of the buttons for a given size.
    struct Layout {
        int width = 0;
        int height = 0;
        std::array<QRect, NavButtonCount> buttons;
    };
    // The layout rule: at least 20 by 18 per visible button, button width = width div
    // visible count (the width shrinks to count * button width with alNone), left-over
    // pixels spread over the buttons, hidden buttons just beyond the right edge.
    static Layout CalcLayout(int width, int height, TButtonSet visible, bool alignNone);
    // The ten default hints in button order.
    static QStringList DefaultHints();

    explicit TDBNavigatorNew(QWidget *parent = nullptr);
    ~TDBNavigatorNew() override;

    // The data set to navigate; nullptr for none.
    INavigable *DataSource() const { return m_dataLink.m_dataSet; }
    void SetDataSource(INavigable *dataSet);
    TNavDataLinkNew *DataLink() { return &m_dataLink; }

    TButtonSet VisibleButtons() const { return m_visibleButtons; }
    void SetVisibleButtons(TButtonSet value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    // Custom hints: entry i, when not empty, replaces the hint of button i.
    QStringList Hints() const { return m_hints; }
    void SetHints(const QStringList &value);
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool value) { m_confirmDelete = value; }
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value);
    // A tab stop takes the focus from the keyboard and when a button is pressed.
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value);

    // Set by BtnClick before BeforeAction; a BeforeAction handler may clear it to cancel
    // the action.
    bool ActionAllowed = true;

    TNavButton *Button(TNavigateBtn index) const { return m_buttons[index]; }
    // The button that carries the focus mark.
    int FocusedButton() const { return m_focusedButton; }
    // The set last reported through OnButtonChanged.
    TButtonSet ReportedButtons() const { return m_lastReported; }

    // Runs the action of a button: BeforeAction, the data-set operation (a delete asks
    // "Ta bort post?" first when ConfirmDelete is set), then OnClick. Errors of the data
    // set reach the caller and OnClick is not raised then.
    virtual void BtnClick(int index);

    // The three updates of the data link.
    void DataChanged();
    void EditingChanged();
    void ActiveChanged();

signals:
    void BeforeAction(int button);
    void OnClick(int button);
    void OnReposition();
    // The set of enabled buttons, when it changed.
    void OnButtonChanged(TButtonSet enabled);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    QSize sizeHint() const override;

private:
    friend class TNavButton;
    void ButtonPressed(TNavButton *button);
    void ButtonClicked(TNavButton *button);
    void ApplyLayout();
    void ApplyHints();
    void SetFocusedButton(int index);
    void Report(TButtonSet set);
    bool OwnEnabled() const;
    bool HasButtonChangedHandler() const;

    TNavDataLinkNew m_dataLink;
    QMetaObject::Connection m_dataSetDestroyed;
    std::array<TNavButton *, NavButtonCount> m_buttons{};
    TButtonSet m_visibleButtons = AllNavButtons;
    bool m_flat = false;
    QStringList m_hints;
    bool m_confirmDelete = true;
    TAlign m_align = alNone;
    bool m_tabStop = false;
    int m_focusedButton = 0;
    TButtonSet m_lastReported = 0;
    bool m_skipReposition = false;
    bool m_inLayout = false;
};

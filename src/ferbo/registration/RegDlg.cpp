// The registration window: its controls and layout per journal category.
#include "RegDlg.h"

#include "RegGroup.h"

#include "RegBirth.h"

#include "CodeListCombos.h"
#include "Dateedit.h"
#include "DbDef.h"
#include "FerboData.h"
#include "FerboGlobals.h"
#include "FlintaObject.h"
#include "LumoHtmlHelp.h"
#include "RegIdentity.h"
#include "Scaler.h"
#include "TextFit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace Ferbo {

namespace {
// The choices offered in the association boxes. Those boxes are editable, so another text can
// still be typed and the checks cannot count on a value from this list.
const QStringList kRegAssociations{QStringLiteral("SE"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("7"),
                                QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("13"), QStringLiteral("14"),
                                QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("30"), QStringLiteral("33"),
                                QStringLiteral("37")};

// Makes a box without a parent; the layout it is added to gives it one. An editable box accepts
// text outside its items.
QComboBox *regCombo(bool editable = false, const QStringList &items = {})
{
    auto *combo = new QComboBox;
    combo->setEditable(editable);
    combo->addItems(items);
    // Qt selects the first item when items are added to an empty box. Without this a sex or an
    // association would look chosen before the farmer has touched the box.
    if (!items.isEmpty()) combo->setCurrentIndex(-1);
    return combo;
}
} // namespace

// Places a caption in the given column and the widget in the next one, so a captioned field takes
// two columns: column 4 fills 4 and 5. Fields side by side are therefore added at 0, 2 and 4. The
// widget comes back with its own type, ready for its member pointer.
template <typename W>
W *TRegistreringDlg::add(QGridLayout *grid, int row, int column, const QString &caption, const char *name, W *w)
{
    w->setObjectName(QLatin1String(name));
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption);
        label->setBuddy(w);
        grid->addWidget(label, row, column);
        // Only a field with a caption text gets an entry here. A lookup for a field added with an
        // empty text gives null, so builders that fetch their label from this map need a caption
        // on that field.
        m_captions.insert(w, label);
    }
    grid->addWidget(w, row, column + 1);
    return w;
}

// The order of the body matters: the controls are built first, then fitted to their texts, then
// given their starting choices, and only after that the event filters, handlers and scaler are
// attached. Each later step uses the pointers set by buildControls().
TRegistreringDlg::TRegistreringDlg(TMainForm &mainForm)
    : TMainChildForm(mainForm, QStringLiteral("Registrera journal")), m_main(mainForm)
{
    setWindowTitle(QStringLiteral("Registrera journal"));
    setObjectName(QStringLiteral("RegistreringDlg"));
    // Data() dereferences the main window's data module, so the module must exist before this
    // window is made.
    Registration = std::make_unique<TRegistration>(mainForm.Db(), mainForm.Globals(), Data(), Settings(), *this);
    const QSqlDatabase herd = mainForm.Db().HerdConnection();
    uteJournal.setTableName(QStringLiteral("yr_journal"));
    uteGrp.setTableName(QStringLiteral("yr_grp"));
    uteGrpDjur.setTableName(QStringLiteral("yr_grpdjur"));
    // The three data sets share the herd connection; they get their table names and connection
    // here but are not opened by these lines.
    for (TableDataSet *table : {&uteJournal, &uteGrp, &uteGrpDjur}) table->setConnection(herd);
    buildControls();
    fitFields();
    // These pointers and the checked buttons must agree: both parents start with the first picker,
    // "Eget djur". This is done before the Install calls, so handlers connected there do not see
    // these starting choices as changes.
    MotherPanel = mp1;
    FatherPanel = fp1;
    fp1->setChecked(true);
    mp1->setChecked(true);
    // A press is judged by this flag and only a failure turns it off, so the window starts with it
    // on.
    State().AllOK = true;
    // Every key of the window passes the window first: the key that acts as Tab and the
    // typing filters.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    // Entering a breed box fills it with the active breeds, the main breed first.
    for (QComboBox *breed : {fod_rasd1, fod_rasd2, ink_rasd1, ink_rasd2, biomor_rasd1, biomor_rasd2, moder_rasd1,
                             moder_rasd2, fader_rasd1, fader_rasd2})
        FillOnEntry(breed, [this, breed] { FillRasCombo(breed, Settings().HRas); });
    // These get the finished window, since the handlers need controls to attach to. Moving them
    // above buildControls() would hand them pointers that are not set yet.
    InstallIdentityHandlers(*this);
    InstallGroupHandlers(*this);
    InstallBirthHandlers(*this);
    // Scaling only when the settings ask for it, to their percentage.
    Scaler1 = new TScaler(this);
    // The handler is in place before Loaded() is called, and fitFields() has already run, so
    // scaling starts from the fitted widths.
    Scaler1->OnScale = ScalerSettingsHandler(TScalerSettings{mainForm.Globals().ScalerActive, mainForm.Globals().ScalerPercent});
    Scaler1->Loaded();
    // Both signals lead to the same slot, so the displayed row follows a move of the current row
    // as well as a changed layout. The window is the context object, which ends the connections
    // when it goes.
    connect(&uteJournal, &DataSet::currentChanged, this, [this] { showJournalRow(); });
    connect(&uteJournal, &DataSet::layoutChanged, this, [this] { showJournalRow(); });
}

// Defined here, where TRegistration is a complete type; a std::unique_ptr needs that to delete
// what it owns.
TRegistreringDlg::~TRegistreringDlg() = default;

// Returns a reference without a null test, so it may be called only while the main window has a
// data module.
TDataModule1 &TRegistreringDlg::Data() const { return *m_main.DataModule(); }
// Refers to the main window's own settings, not to a copy, so a change made there is seen at the
// next call.
const TOtherSettings &TRegistreringDlg::Settings() const { return m_main.Settings; }

// Builds the window from top to bottom as four rows: the previous registration with the
// categories, the choice of single animal or group, the scrolling boxes, and the buttons. The
// build functions called on the way set the member pointers of their boxes, and the field lists at
// the end collect those pointers.
void TRegistreringDlg::buildControls()
{
    auto *main = new QVBoxLayout(this);

    // Top: the previous registration, the next number, the categories, production.
    auto *top = new QHBoxLayout;
    gbxForegReg = new QGroupBox(QStringLiteral("Föregående registrering"));
    gbxForegReg->setObjectName(QStringLiteral("gbxForegReg"));
    auto *fg = new QGridLayout(gbxForegReg);
    // Read-only instead of disabled, so that the texts can still be selected and copied.
    const auto readOnly = [] {
        auto *e = new QLineEdit;
        e->setReadOnly(true);
        return e;
    };
    forNr = add(fg, 0, 0, QStringLiteral("Nr"), "forNr", readOnly());
    visfor = add(fg, 0, 2, QStringLiteral("SE/För"), "visfor", readOnly());
    visbes = add(fg, 0, 4, QStringLiteral("Prod plats"), "visbes", readOnly());
    visidonr = add(fg, 0, 6, QStringLiteral("Individnr"), "visidonr", readOnly());
    forDatum = add(fg, 1, 0, QStringLiteral("Datum"), "forDatum", readOnly());
    forKategori = add(fg, 1, 2, QStringLiteral("Kategori"), "forKategori", readOnly());
    ppnrlev = add(fg, 1, 4, QStringLiteral("Leverantör/Mottagare"), "ppnrlev", readOnly());
    SpeedButton1 = new QPushButton(QStringLiteral("Transportnotering"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // Spans columns 6 and 7, the caption and field columns of visidonr in the row above.
    fg->addWidget(SpeedButton1, 1, 6, 1, 2);
    connect(SpeedButton1, &QPushButton::clicked, this, &TRegistreringDlg::SpeedButton1Click);
    // The stretch of 3 is the same as that of the categories, so these two share the spare width
    // while the number and production boxes keep to what they need.
    top->addWidget(gbxForegReg, 3);

    gbxLopNr = new QGroupBox;
    gbxLopNr->setObjectName(QStringLiteral("gbxLopNr"));
    auto *lg = new QGridLayout(gbxLopNr);
    nrEdit = add(lg, 0, 0, QStringLiteral("Nr"), "nrEdit", new QLineEdit);
    // Disabled, so the number can be set from the code but not typed by the farmer.
    nrEdit->setEnabled(false);
    top->addWidget(gbxLopNr);

    rgpKatJ = new QGroupBox;
    rgpKatJ->setObjectName(QStringLiteral("rgpKatJ"));
    // The group makes the categories exclusive and gives each button its category index as id.
    // That index also selects the entry in CategoryHandlers(), so the ids must stay equal to it.
    katJButtons = new QButtonGroup(this);
    auto *kg = new QGridLayout(rgpKatJ);
    for (const TJournalCategory &category : JournalCategories) {
        auto *button = new QRadioButton(category.caption());
        button->setObjectName(QStringLiteral("rgpKatJ%1").arg(category.Index));
        katJButtons->addButton(button, category.Index);
        // Fills the grid column by column, three buttons in each: index 4 lands in row 1, column
        // 1, and index 7 in row 1, column 2.
        kg->addWidget(button, category.Index % 3, category.Index / 3);
    }
    // idClicked comes from a click, not from setChecked(). Code that changes the category by
    // checking a button must call rgpKatJClick() itself. The id is dropped here, so the handler
    // has to find the checked button on its own.
    connect(katJButtons, &QButtonGroup::idClicked, this, [this] { rgpKatJClick(rgpKatJ); });
    top->addWidget(rgpKatJ, 3);

    rgpProduktion = new QGroupBox(QStringLiteral("Produktion"));
    rgpProduktion->setObjectName(QStringLiteral("rgpProduktion"));
    auto *pl = new QVBoxLayout(rgpProduktion);
    rbnMjolk = new QRadioButton(QStringLiteral("Mjölk"));
    rbnKott = new QRadioButton(QStringLiteral("Kött"));
    rbnMjolk->setObjectName(QStringLiteral("rbnMjolk"));
    rbnKott->setObjectName(QStringLiteral("rbnKott"));
    pl->addWidget(rbnMjolk);
    pl->addWidget(rbnKott);
    // The three combo boxes do not exist yet when this lambda is made; buildUtgBox() creates them
    // further down. It captures the window and reads the members at the click, when they are set.
    const auto productionClick = [this] {
        // The departure causes are read again for the chosen production when entered.
        for (QComboBox *combo : {utg_kdutg, utg_biorsak1, utg_biorsak2}) {
            combo->clear();
            combo->setCurrentIndex(-1);
        }
    };
    // Connected to clicked, so checking a production button from the code leaves the chosen
    // departure causes alone.
    connect(rbnMjolk, &QRadioButton::clicked, this, productionClick);
    connect(rbnKott, &QRadioButton::clicked, this, productionClick);
    top->addWidget(rgpProduktion);
    main->addLayout(top);

    // Single animal or group, and "Lägg i grupp".
    auto *middle = new QHBoxLayout;
    pnlIndividGrupp = new QWidget;
    pnlIndividGrupp->setObjectName(QStringLiteral("pnlIndividGrupp"));
    auto *ig = new QHBoxLayout(pnlIndividGrupp);
    rbnIndivid = new QRadioButton(QStringLiteral("Enstaka djur"));
    rbnGrupp = new QRadioButton(QStringLiteral("Grupp"));
    rbnIndivid->setObjectName(QStringLiteral("rbnIndivid"));
    rbnGrupp->setObjectName(QStringLiteral("rbnGrupp"));
    // setChecked() emits no clicked(), so rbnIndividGruppClick() does not run for this default.
    rbnIndivid->setChecked(true);
    ig->addWidget(rbnIndivid);
    ig->addWidget(rbnGrupp);
    connect(rbnIndivid, &QRadioButton::clicked, this, &TRegistreringDlg::rbnIndividGruppClick);
    connect(rbnGrupp, &QRadioButton::clicked, this, &TRegistreringDlg::rbnIndividGruppClick);
    middle->addWidget(pnlIndividGrupp);
    pnlAddToGroup = new QWidget;
    pnlAddToGroup->setObjectName(QStringLiteral("pnlAddToGroup"));
    auto *ag = new QGridLayout(pnlAddToGroup);
    dbcAddToGroup = add(ag, 0, 0, QStringLiteral("Lägg i grupp"), "dbcAddToGroup", regCombo());
    dbcAddToGroup->setToolTip(QStringLiteral("Gruppnummer"));
    // add() has just made this label and filed it under its field; the member lets the caption be
    // reached without the map.
    lblAddToGroup = m_captions.value(dbcAddToGroup);
    lblAddToGroup->setObjectName(QStringLiteral("lblAddToGroup"));
    middle->addWidget(pnlAddToGroup);
    middle->addStretch();
    main->addLayout(middle);

    // The identity boxes of the categories, the parents, the supplier and recipient.
    // The boxes of the category scroll when the screen is too low for them, so that the
    // buttons below and the main window's status line always stay in sight.
    auto *boxArea = new QScrollArea;
    boxArea->setObjectName(QStringLiteral("sbxBoxes"));
    // Lets the panel follow the width of the window; without it the boxes would stay at their
    // preferred size and leave the rest empty.
    boxArea->setWidgetResizable(true);
    boxArea->setFrameShape(QFrame::NoFrame);
    // A scroll area takes the focus by default, which would put an extra stop among the fields
    // when tabbing.
    boxArea->setFocusPolicy(Qt::NoFocus);
    // The field that gets the focus, by the keys or by a check that failed, is scrolled into sight.
    connect(qApp, &QApplication::focusChanged, boxArea, [boxArea](QWidget *, QWidget *now) {
        // The signal covers the whole application: the new widget is null when the focus leaves
        // the program, and it may belong to another window. Only a field inside the panel may
        // scroll it.
        if (now && boxArea->widget() && boxArea->widget()->isAncestorOf(now)) boxArea->ensureWidgetVisible(now);
    });
    auto *boxPanel = new QWidget;
    auto *boxes = new QHBoxLayout(boxPanel);
    boxes->setContentsMargins(0, 0, 0, 0);
    // The boxes of the different categories stand below each other in one column. The stretch at
    // the end keeps those that are visible at the top.
    auto *identity = new QVBoxLayout;
    identity->addWidget(buildFoddBox());
    identity->addWidget(buildUtgBox());
    identity->addWidget(buildInkBox());
    identity->addWidget(buildTuBox());
    GroupBoxGrupp = new QGroupBox(QStringLiteral("Grupp"));
    GroupBoxGrupp->setObjectName(QStringLiteral("GroupBoxGrupp"));
    GrpDjurGrid = new QTableView;
    GrpDjurGrid->setObjectName(QStringLiteral("GrpDjurGrid"));
    (new QVBoxLayout(GroupBoxGrupp))->addWidget(GrpDjurGrid);
    identity->addWidget(GroupBoxGrupp);
    identity->addStretch();
    // Equal stretch gives the identity column and the parents column the same share of the width.
    boxes->addLayout(identity, 2);
    auto *parents = new QVBoxLayout;
    parents->addWidget(buildFatherBox());
    parents->addWidget(buildMotherBox());
    parents->addWidget(buildSupplierBoxes());
    parents->addStretch();
    boxes->addLayout(parents, 2);
    // Qt wants the panel's layout in place before setWidget(), or the panel would not be visible.
    // The scroll area owns the panel from here on.
    boxArea->setWidget(boxPanel);
    // The only row with a stretch, so spare height goes to the boxes and not to the rows around
    // them.
    main->addWidget(boxArea, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bbnRegister = new QPushButton(QStringLiteral("&Registrera"));
    bbnClose = new QPushButton(QStringLiteral("&Stäng"));
    bbnHelp = new QPushButton(QStringLiteral("&Hjälp"));
    bbnRegister->setObjectName(QStringLiteral("bbnRegister"));
    bbnClose->setObjectName(QStringLiteral("bbnClose"));
    bbnHelp->setObjectName(QStringLiteral("bbnHelp"));
    for (QPushButton *b : {bbnRegister, bbnClose, bbnHelp}) buttons->addWidget(b);
    connect(bbnRegister, &QPushButton::clicked, this, &TRegistreringDlg::bbnRegisterClick);
    connect(bbnHelp, &QPushButton::clicked, this, [] { Help::Context(HelpContext); });
    // When the window sits in a parent widget, that frame is closed instead, since closing the
    // window alone would not close the frame. Without a parent the cast gives null and the window
    // closes itself.
    connect(bbnClose, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QWidget *>(parentWidget())) sub->close();
        else close();
    });
    main->addLayout(buttons);

    // Starts hidden to match transpmemoCB, which starts unticked.
    transpmemoGB->hide();
    // This list and the next copy the pointers, so they must be filled after the build functions
    // have run. A field added to a box belongs to neither list until it is named here.
    m_nameFields = {fod_namnl, ink_namn, ink_namnl};
    m_numberFields = {fod_idonr, fod_kdkont, fod_idbonr, fod_vikt, fod_bes, utg_bes, utg_idkontsiff, utg_idfaar, utg_vikt,
                      ink_bes, ink_idonr, ink_idkontsiff, ink_idbonr, ink_kalvningar, ink_vikt, tu_bes, tu_idkontsiff,
                      tu_idfaar, biomor_bes, biomor_idonr, biomor_faar, moder_bes, moder_idonr, moder_faar,
                      moder_idbonr, moder_idonr_v, fader_idbes, fader_idonr, fader_faar, fader_idbonr, fader_idonr_v};
}

// Sizes each field by the longest text it is expected to hold. It runs once, from the constructor,
// so a code list that gets longer texts later does not widen the fields of an open window.
void TRegistreringDlg::fitFields()
{
    const auto fit = [](std::initializer_list<QWidget *> fields, const QString &longest) {
        for (QWidget *field : fields) FitField(field, longest);
    };
    // Six digits match the highest supplier number the tests accept, 999999. Raising that limit
    // means changing this sample text as well.
    const QString herd = QStringLiteral("999999"), ear = QStringLiteral("9999");
    fit({forNr, nrEdit, visbes}, herd);
    // This field is fitted for a word as well as for a herd number, so a change to one of the
    // texts has to keep the other in mind.
    fit({visbes}, QStringLiteral("Dödfödd"));
    fit({visfor}, QStringLiteral("SE"));
    fit({visidonr}, ear);
    fit({forDatum}, QStringLiteral("2024-12-31"));
    fit({forKategori}, QStringLiteral("FÖD"));
    fit({ppnrlev}, QStringLiteral("SE-") + herd);
    fit({fod_bes, utg_bes, ink_bes, tu_bes, biomor_bes, moder_bes, fader_idbes, idbesml}, herd);
    fit({fod_idonr, fod_idbonr, fod_vikt, utg_idfaar, utg_vikt, ink_idonr, ink_idbonr, ink_vikt, tu_idfaar, edtRtiIdOnr,
         biomor_idonr, biomor_faar, moder_idonr, moder_faar, fader_idonr, fader_faar, utg_idonr, utg_idbonr, tu_idonr,
         tu_idbonr, moder_idonr_v, moder_idbonr, fader_idonr_v, fader_idbonr},
        ear);
    fit({fod_kdkont, utg_idkontsiff, ink_idkontsiff, tu_idkontsiff, moder_idkontsiff, ink_kalvningar}, QStringLiteral("99"));
    // Two digits cover the associations offered in kRegAssociations, whose longest entries have
    // two characters.
    fit({utg_for, tu_for, moder_for_v, fader_idfor_v, ink_for, biomor_for, moder_for, fader_idfor}, QStringLiteral("37"));
    fit({fod_kdkoen}, QStringLiteral("Kviga"));
    fit({cboUtgKoen, cboTuKoen}, QStringLiteral("Handjur"));
    fit({cboInkKoen}, QStringLiteral("Avelstjur"));
    fit({cboRtiSeId}, QStringLiteral("SE-999999-9999-9"));
    fit({cb_tjc}, QStringLiteral("99-9999999"));
    fit({cb_stbnr}, QStringLiteral("999999-KRS"));
    // The code lists as the installation holds them now.
    TDataModule1 &data = Data();
    // Compares widths in pixels, not numbers of characters, because in a proportional font a short
    // text with wide letters can need more room than a longer one. An empty list gives an empty
    // text.
    const auto longestOf = [this](const TCodeItemList &list) {
        QString longest;
        for (const TCodeItem &item : list)
            if (fontMetrics().horizontalAdvance(item.text) > fontMetrics().horizontalAdvance(longest)) longest = item.text;
        return longest;
    };
    // A code list that is not there leaves its field at the default width. Only active items are
    // measured, so a wider inactive text does not count.
    if (data.Floss) fit({fod_kforloppmor}, longestOf(data.Floss->ActiveItems));
    if (data.KalvAnv) fit({fod_anvandning}, longestOf(data.KalvAnv->ActiveItems));
    // Causes and secondary causes come from separate lists, so they are measured separately; the
    // two boxes for secondary causes share one width.
    if (data.UtgOrsak) {
        fit({utg_kdutg}, longestOf(data.UtgOrsak->OrsakActive));
        fit({utg_biorsak1, utg_biorsak2}, longestOf(data.UtgOrsak->BiorsakActive));
    }
    if (data.Ras)
        fit({fod_rasd1, fod_rasd2, ink_rasd1, ink_rasd2, biomor_rasd1, biomor_rasd2, moder_rasd1, moder_rasd2, fader_rasd1,
             fader_rasd2},
            longestOf(data.Ras->PickList));
}

// Builds the birth box with the box for the biological mother inside it. The grid is six columns
// wide, three pairs of caption and field, and the inner box spans them all.
QGroupBox *TRegistreringDlg::buildFoddBox()
{
    foddGB1 = new QGroupBox(QStringLiteral("Född"));
    foddGB1->setObjectName(QStringLiteral("foddGB1"));
    auto *g = new QGridLayout(foddGB1);
    fod_foddate = add(g, 0, 0, QStringLiteral("Födelsedatum"), "fod_foddate", new TDateEdit);
    fod_kdkoen = add(g, 0, 2, QStringLiteral("Kön"), "fod_kdkoen", regCombo(false, {QStringLiteral("Tjur"), QStringLiteral("Kviga")}));
    fod_bes = add(g, 1, 0, QStringLiteral("Prod plats"), "fod_bes", new QLineEdit);
    fod_idonr = add(g, 1, 2, QStringLiteral("Individnr"), "fod_idonr", new QLineEdit);
    fod_kdkont = add(g, 1, 4, QStringLiteral("Kontrollsiffra"), "fod_kdkont", new QLineEdit);
    // Editable and without items for now: the constructor arranges for the list to be filled when
    // the box is entered. Until then a breed can only be shown as text.
    fod_rasd1 = add(g, 2, 0, QStringLiteral("Ras"), "fod_rasd1", regCombo(true));
    fod_rasd2 = add(g, 2, 2, QStringLiteral("X"), "fod_rasd2", regCombo(true));
    fod_namn = add(g, 3, 0, QStringLiteral("Kort-/långt namn"), "fod_namn", new QLineEdit);
    // Shares the caption of fod_namn to its left, so it has none of its own in m_captions.
    fod_namnl = add(g, 3, 2, QString(), "fod_namnl", new QLineEdit);
    // A tick box carries its own text. The empty caption leaves column 0 free and puts the box in
    // line with the fields.
    fod_et_kalvnbox = add(g, 4, 0, QString(), "fod_et_kalvnbox", new QCheckBox(QStringLiteral("ET-kalvning")));
    fod_anvandning = add(g, 4, 2, QStringLiteral("Användningskod"), "fod_anvandning", regCombo());
    fod_kforloppmor = add(g, 5, 2, QStringLiteral("Förlossningskod"), "fod_kforloppmor", regCombo());
    fod_bnrgen = add(g, 5, 0, QString(), "fod_bnrgen", new QCheckBox(QStringLiteral("Gen löpnr")));
    fod_idbonr = add(g, 6, 0, QStringLiteral("Löpnummer"), "fod_idbonr", new QLineEdit);
    fod_vikt = add(g, 7, 0, QStringLiteral("Födelsevikt"), "fod_vikt", new QLineEdit);
    fod_viktdate = add(g, 7, 2, QStringLiteral("Vägningsdatum"), "fod_viktdate", new TDateEdit);
    // Unlike clicked, toggled also comes when the code changes the tick, so a clearing from the
    // code updates the number field too.
    connect(fod_bnrgen, &QCheckBox::toggled, fod_idbonr, &QWidget::setEnabled);

    biomorruta = new QGroupBox(QStringLiteral("Biologisk mor"));
    biomorruta->setObjectName(QStringLiteral("biomorruta"));
    auto *b = new QGridLayout(biomorruta);
    biomor_for = add(b, 0, 0, QStringLiteral("SE/För"), "biomor_for", regCombo(true, kRegAssociations));
    biomor_bes = add(b, 0, 2, QStringLiteral("Prod plats"), "biomor_bes", new QLineEdit);
    biomor_idonr = add(b, 0, 4, QStringLiteral("Individnr"), "biomor_idonr", new QLineEdit);
    biomor_faar = add(b, 1, 0, QStringLiteral("Födelseår"), "biomor_faar", new QLineEdit);
    biomor_rasd1 = add(b, 1, 2, QStringLiteral("Ras"), "biomor_rasd1", regCombo(true));
    biomor_rasd2 = add(b, 1, 4, QStringLiteral("X"), "biomor_rasd2", regCombo(true));
    g->addWidget(biomorruta, 8, 0, 1, 6);
    // toggled comes only on a change, so the unticked starting state has to be matched by hand. An
    // explicit hide also keeps the box hidden when its parent is shown.
    biomorruta->hide();
    connect(fod_et_kalvnbox, &QCheckBox::toggled, biomorruta, &QWidget::setVisible);
    return foddGB1;
}

// Builds the departure box. The ear number and the running number are editable combo boxes, so an
// animal can be picked or typed, while the association is a plain edit without a list.
QGroupBox *TRegistreringDlg::buildUtgBox()
{
    utgregGB1 = new QGroupBox(QStringLiteral("Utgång"));
    utgregGB1->setObjectName(QStringLiteral("utgregGB1"));
    auto *g = new QGridLayout(utgregGB1);
    utg_handdate = add(g, 0, 0, QStringLiteral("Händelsedatum"), "utg_handdate", new TDateEdit);
    cboUtgKoen = add(g, 0, 2, QStringLiteral("Kön"), "cboUtgKoen", regCombo(false, {QStringLiteral("Handjur"), QStringLiteral("Hondjur")}));
    utg_grupp = add(g, 0, 4, QStringLiteral("Grupp"), "utg_grupp", regCombo());
    utg_for = add(g, 1, 0, QStringLiteral("SE/För"), "utg_for", new QLineEdit);
    utg_bes = add(g, 1, 2, QStringLiteral("Prod plats"), "utg_bes", new QLineEdit);
    utg_idonr = add(g, 1, 4, QStringLiteral("Individnr"), "utg_idonr", regCombo(true));
    utg_idkontsiff = add(g, 2, 0, QStringLiteral("Kontrollsiffra"), "utg_idkontsiff", new QLineEdit);
    utg_idfaar = add(g, 2, 2, QStringLiteral("Födelseår"), "utg_idfaar", new QLineEdit);
    utg_idbonr = add(g, 2, 4, QStringLiteral("Löpnummer"), "utg_idbonr", regCombo(true));
    // This box and the two for secondary causes start empty, and a click on a production button
    // empties them again.
    utg_kdutg = add(g, 3, 0, QStringLiteral("Utgångsorsak"), "utg_kdutg", regCombo());
    utg_biorsak1 = add(g, 3, 2, QStringLiteral("Biorsak 1"), "utg_biorsak1", regCombo());
    utg_biorsak2 = add(g, 3, 4, QStringLiteral("Biorsak 2"), "utg_biorsak2", regCombo());
    utg_vikt = add(g, 4, 0, QStringLiteral("Förmedlingsvikt"), "utg_vikt", new QLineEdit);
    return utgregGB1;
}

// Builds the purchase box. The animal is described by typing here, so its numbers are plain edits,
// unlike the pick boxes for departures.
QGroupBox *TRegistreringDlg::buildInkBox()
{
    inkregGB1 = new QGroupBox(QStringLiteral("Inköp"));
    inkregGB1->setObjectName(QStringLiteral("inkregGB1"));
    auto *g = new QGridLayout(inkregGB1);
    ink_handdate = add(g, 0, 0, QStringLiteral("Händelsedatum"), "ink_handdate", new TDateEdit);
    // Added without items, so its choices have to be supplied before anything can be picked; its
    // caption is kept as a member below.
    cboInkKoen = add(g, 0, 2, QStringLiteral("Djurtyp (kön)"), "cboInkKoen", regCombo());
    lblInkKoen = m_captions.value(cboInkKoen);
    lblInkKoen->setObjectName(QStringLiteral("lblInkKoen"));
    ink_grupp = add(g, 0, 4, QStringLiteral("Grupp"), "ink_grupp", regCombo());
    ink_for = add(g, 1, 0, QStringLiteral("SE/För"), "ink_for", regCombo(true, kRegAssociations));
    ink_bes = add(g, 1, 2, QStringLiteral("Prod plats"), "ink_bes", new QLineEdit);
    ink_idonr = add(g, 1, 4, QStringLiteral("Individnr"), "ink_idonr", new QLineEdit);
    ink_idkontsiff = add(g, 2, 0, QStringLiteral("Kontrollsiffra"), "ink_idkontsiff", new QLineEdit);
    ink_rasd1 = add(g, 2, 2, QStringLiteral("Ras"), "ink_rasd1", regCombo(true));
    ink_rasd2 = add(g, 2, 4, QStringLiteral("X"), "ink_rasd2", regCombo(true));
    ink_foddate = add(g, 3, 0, QStringLiteral("Födelsedatum"), "ink_foddate", new TDateEdit);
    ink_idbonr = add(g, 3, 2, QStringLiteral("Löpnummer"), "ink_idbonr", new QLineEdit);
    ink_bnrgen = add(g, 3, 4, QString(), "ink_bnrgen", new QCheckBox(QStringLiteral("Gen löpnr")));
    ink_namn = add(g, 4, 0, QStringLiteral("Kort-/långt namn"), "ink_namn", new QLineEdit);
    ink_namnl = add(g, 4, 2, QString(), "ink_namnl", new QLineEdit);
    ink_kalvningar = add(g, 5, 0, QStringLiteral("Antal kalvningar"), "ink_kalvningar", new QLineEdit);
    ink_ejsve = add(g, 5, 2, QString(), "ink_ejsve", new QCheckBox(QStringLiteral("Född u Sverige")));
    ink_vikt = add(g, 5, 4, QStringLiteral("Förmedlingsvikt"), "ink_vikt", new QLineEdit);
    // On an editable box this sets only the text; the index stays -1 from regCombo(). The
    // association must therefore be read from currentText(), since the index would say that
    // nothing is chosen.
    ink_for->setCurrentText(QStringLiteral("SE"));
    connect(ink_bnrgen, &QCheckBox::toggled, ink_idbonr, &QWidget::setEnabled);
    return inkregGB1;
}

// Builds the box for temporary moves. It also holds the fields with Rti in their names, and keeps
// several captions as members so that they can be reached apart from their fields.
QGroupBox *TRegistreringDlg::buildTuBox()
{
    tillfuteGB1 = new QGroupBox(QStringLiteral("Tillfälligt ute"));
    tillfuteGB1->setObjectName(QStringLiteral("tillfuteGB1"));
    auto *g = new QGridLayout(tillfuteGB1);
    tu_handdate = add(g, 0, 0, QStringLiteral("Händelsedatum"), "tu_handdate", new TDateEdit);
    cboTuKoen = add(g, 0, 2, QStringLiteral("Kön"), "cboTuKoen", regCombo(false, {QStringLiteral("Handjur"), QStringLiteral("Hondjur")}));
    lblTuKoen = m_captions.value(cboTuKoen);
    lblTuKoen->setObjectName(QStringLiteral("lblTuKoen"));
    tu_grupp = add(g, 0, 4, QStringLiteral("Grupp"), "tu_grupp", regCombo());
    tu_for = add(g, 1, 0, QStringLiteral("SE/För"), "tu_for", new QLineEdit);
    tu_bes = add(g, 1, 2, QStringLiteral("Prod plats"), "tu_bes", new QLineEdit);
    tu_idonr = add(g, 1, 4, QStringLiteral("Individnr"), "tu_idonr", regCombo(true));
    tu_idkontsiff = add(g, 2, 0, QStringLiteral("Kontrollsiffra"), "tu_idkontsiff", new QLineEdit);
    tu_idfaar = add(g, 2, 2, QStringLiteral("Födelseår"), "tu_idfaar", new QLineEdit);
    tu_idbonr = add(g, 2, 4, QStringLiteral("Löpnummer"), "tu_idbonr", regCombo(true));
    // Must come after add() for the same field; before that the map has no entry and the member
    // would become null.
    lblTuIdbonr = m_captions.value(tu_idbonr);
    cboRtiSeId = add(g, 3, 0, QStringLiteral("Identitet"), "cboRtiSeId", regCombo(true));
    lblRtiSeId = m_captions.value(cboRtiSeId);
    // Has no caption of its own, so a failing test on it must name another widget if something is
    // to turn red.
    edtRtiIdOnr = add(g, 3, 2, QString(), "edtRtiIdOnr", new QLineEdit);
    return tillfuteGB1;
}

// Builds the mother box, with the fields of both pickers side by side in one grid. Edits and pick
// boxes for the same number have separate cells, such as moder_idonr in column 3 and moder_idonr_v
// in column 5.
QGroupBox *TRegistreringDlg::buildMotherBox()
{
    inkregGB3 = new QGroupBox(QStringLiteral("Moder"));
    inkregGB3->setObjectName(QStringLiteral("inkregGB3"));
    auto *g = new QGridLayout(inkregGB3);
    mp1 = add(g, 0, 0, QString(), "mp1", new QRadioButton(QStringLiteral("Eget djur")));
    mp2 = add(g, 0, 2, QString(), "mp2", new QRadioButton(QStringLiteral("Ej i besättn")));
    moder_for = add(g, 1, 0, QStringLiteral("SE/För"), "moder_for", regCombo(true, kRegAssociations));
    moder_for_v = add(g, 1, 2, QString(), "moder_for_v", new QLineEdit);
    moder_bes = add(g, 2, 0, QStringLiteral("Prod plats"), "moder_bes", new QLineEdit);
    moder_idonr = add(g, 2, 2, QStringLiteral("Individnr"), "moder_idonr", new QLineEdit);
    moder_idonr_v = add(g, 2, 4, QString(), "moder_idonr_v", regCombo(true));
    moder_idbonr = add(g, 3, 0, QStringLiteral("Löpnr"), "moder_idbonr", regCombo(true));
    lblModerLopnr = m_captions.value(moder_idbonr);
    // The label is the widget here and not a caption, so it lands in column 3 and is not found in
    // m_captions.
    lblUtgFoed = add(g, 3, 2, QString(), "lblUtgFoed", new QLabel(QStringLiteral("Utgången")));
    moder_faar = add(g, 4, 0, QStringLiteral("Födelseår"), "moder_faar", new QLineEdit);
    moder_idkontsiff = add(g, 4, 2, QStringLiteral("Kontrollsiffra"), "moder_idkontsiff", new QLineEdit);
    moder_rasd1 = add(g, 5, 0, QStringLiteral("Ras"), "moder_rasd1", regCombo(true));
    moder_rasd2 = add(g, 5, 2, QStringLiteral("X"), "moder_rasd2", regCombo(true));
    moder_namn = add(g, 6, 0, QStringLiteral("Namn"), "moder_namn", new QLineEdit);
    moder_namnl = add(g, 6, 2, QString(), "moder_namnl", new QLineEdit);
    // The group is a child of the box and is deleted with it. It only ties the buttons together;
    // they belong to the box through its layout.
    auto *group = new QButtonGroup(inkregGB3);
    group->addButton(mp1);
    group->addButton(mp2);
    // Tab still reaches the pickers, but a click on one does not take the focus.
    for (QRadioButton *b : {mp1, mp2}) b->setFocusPolicy(Qt::TabFocus);
    return inkregGB3;
}

// Builds the father box on the same plan as the mother box, with a third picker for a breeding
// bull. Its pickers have a button group of their own, so a choice here does not uncheck the
// mother's.
QGroupBox *TRegistreringDlg::buildFatherBox()
{
    inkregGB2 = new QGroupBox(QStringLiteral("Fader"));
    inkregGB2->setObjectName(QStringLiteral("inkregGB2"));
    auto *g = new QGridLayout(inkregGB2);
    fp1 = add(g, 0, 0, QString(), "fp1", new QRadioButton(QStringLiteral("Eget djur")));
    fp2 = add(g, 0, 2, QString(), "fp2", new QRadioButton(QStringLiteral("Ej i besättn")));
    fp3 = add(g, 0, 4, QString(), "fp3", new QRadioButton(QStringLiteral("Avelstjur")));
    fader_idfor = add(g, 1, 0, QStringLiteral("SE/För"), "fader_idfor", regCombo(true, kRegAssociations));
    fader_idfor_v = add(g, 1, 2, QString(), "fader_idfor_v", new QLineEdit);
    fader_idbes = add(g, 2, 0, QStringLiteral("Prod plats"), "fader_idbes", new QLineEdit);
    fader_idonr = add(g, 2, 2, QStringLiteral("Individnr"), "fader_idonr", new QLineEdit);
    fader_idonr_v = add(g, 2, 4, QString(), "fader_idonr_v", regCombo(true));
    fader_idbonr = add(g, 3, 0, QStringLiteral("Löpnr"), "fader_idbonr", regCombo(true));
    // This box, cb_stbnr and cb_namn are editable, so a bull can be typed as well as picked.
    cb_tjc = add(g, 3, 2, QStringLiteral("Tjc/Kodnr"), "cb_tjc", regCombo(true));
    cb_stbnr = add(g, 3, 4, QStringLiteral("Stbnr"), "cb_stbnr", regCombo(true));
    fader_faar = add(g, 4, 0, QStringLiteral("Födelseår"), "fader_faar", new QLineEdit);
    fader_rasd1 = add(g, 5, 0, QStringLiteral("Ras"), "fader_rasd1", regCombo(true));
    fader_rasd2 = add(g, 5, 2, QStringLiteral("X"), "fader_rasd2", regCombo(true));
    fader_namn = add(g, 6, 0, QStringLiteral("Namn"), "fader_namn", new QLineEdit);
    cb_namn = add(g, 6, 2, QString(), "cb_namn", regCombo(true));
    auto *group = new QButtonGroup(inkregGB2);
    for (QRadioButton *b : {fp1, fp2, fp3}) group->addButton(b);
    // A click on a picker leaves the focus in the field the farmer was filling in.
    for (QRadioButton *b : {fp1, fp2, fp3}) b->setFocusPolicy(Qt::TabFocus);
    return inkregGB2;
}

// Returns a plain widget that holds the supplier box, the note box and the transport notes, so
// that the three enter the parents column as one item.
QWidget *TRegistreringDlg::buildSupplierBoxes()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    // Without the margins removed, these boxes would be indented against the parent boxes above
    // them.
    v->setContentsMargins(0, 0, 0, 0);
    // RegFailSupplier() colours this box for suppliers and recipients alike, although the title
    // set here names only the recipient.
    mlregGB1 = new QGroupBox(QStringLiteral("Mottagare"));
    mlregGB1->setObjectName(QStringLiteral("mlregGB1"));
    auto *g = new QGridLayout(mlregGB1);
    idbesml = add(g, 0, 0, QStringLiteral("SE"), "idbesml", regCombo(true));
    namnml = add(g, 0, 2, QString(), "namnml", new QLineEdit);
    namnml->setReadOnly(true);
    lblMottReg = add(g, 0, 4, QString(), "lblMottReg", new QLabel(QStringLiteral("Reg+")));
    // With no caption the widget goes to column 6, right after lblMottReg, which was added at 4
    // and stands in 5.
    pnlMottRegBtn = add(g, 0, 5, QString(), "pnlMottRegBtn", new QPushButton(QStringLiteral("Av")));
    // Comes for every typed character and also when the code sets or clears the number, so
    // idbesmlChange() must cope with unfinished and empty texts. It is connected once the name
    // field and the button exist.
    connect(idbesml, &QComboBox::currentTextChanged, this, &TRegistreringDlg::idbesmlChange);
    connect(pnlMottRegBtn, &QPushButton::clicked, this, &TRegistreringDlg::pnlMottRegBtnClick);
    v->addWidget(mlregGB1);
    mlregGB2 = new QGroupBox(QStringLiteral("Anteckning"));
    mlregGB2->setObjectName(QStringLiteral("mlregGB2"));
    motll = new QPlainTextEdit;
    motll->setObjectName(QStringLiteral("motll"));
    // Otherwise Tab would write a tab character into the note instead of moving on to the next
    // field.
    motll->setTabChangesFocus(true);
    (new QVBoxLayout(mlregGB2))->addWidget(motll);
    v->addWidget(mlregGB2);
    transpmemoCB = new QCheckBox(QStringLiteral("Transporter, övriga noteringar"));
    transpmemoCB->setObjectName(QStringLiteral("transpmemoCB"));
    // Connected to clicked, so a tick set from the code does not run the handler; such code has to
    // show or hide transpmemoGB itself.
    connect(transpmemoCB, &QCheckBox::clicked, this, &TRegistreringDlg::transpmemoCBClick);
    v->addWidget(transpmemoCB);
    transpmemoGB = new QGroupBox(QStringLiteral("Transporter och övriga noteringar"));
    transpmemoGB->setObjectName(QStringLiteral("transpmemoGB"));
    transpmemo = new QPlainTextEdit;
    transpmemo->setObjectName(QStringLiteral("transpmemo"));
    transpmemo->setTabChangesFocus(true);
    (new QVBoxLayout(transpmemoGB))->addWidget(transpmemo);
    v->addWidget(transpmemoGB);
    return w;
}

} // namespace Ferbo

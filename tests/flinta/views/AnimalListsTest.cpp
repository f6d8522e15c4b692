// The lists of active and departed animals: the texts of their calculated fields, and
// both windows offscreen on a small herd (which animals each shows, the departure
// reason, the sort choices, the name in the status line and the main window's search).
#include "AnalysisTestSupport.h"

#include "DataSetTable.h"
#include "Jfind.h"
#include "VisaDjur.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using namespace Flinta;

TEST(FlintaAnimalListTexts, TypeAndCalvingNumber)
{
    const struct {
        int sex, type, calvings;
        const char *typeText, *calvingText;
    } cases[] = {
        {2, 0, 99, "Ko", "Okänt"},       // calving number unknown
        {2, 0, 0, "Kviga", "0"},
        {2, 1, 3, "Ko", "3"},
        {2, 8, 0, "Am-/diko", "0"},      // a suckler cow whatever her calvings
        {2, 8, 4, "Am-/diko", "4"},
        {1, 0, 0, "Tjur", ""},           // a male has no calving number
        {1, 4, 0, "Stut", ""},
        {1, 5, 2, "Avelstjur", ""},
        {1, 8, 0, " ", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ListAnimalTypeText(c.sex, c.type, c.calvings), QString::fromUtf8(c.typeText)) << c.sex << c.type;
        EXPECT_EQ(ListCalvingNumberText(c.sex, c.calvings), QString::fromUtf8(c.calvingText)) << c.sex << c.calvings;
    }
    EXPECT_EQ(ListCalvingNumberText(2, QVariant()), QString());
}

TEST(FlintaAnimalListTexts, ParentIdentities)
{
    // A Swedish mother gets her check digit, a foreign one none; the birth year follows.
    EXPECT_EQ(ListParentIdentityText("SE", "123456", "12", "18", "2"), "SE-123456-12-6-18");
    EXPECT_EQ(ListParentIdentityText("DK", "123456", "12", "18", "2"), "DK-123456-12-18");
    EXPECT_EQ(ListParentIdentityText("DK", "123456", "12", "", "2"), "DK-123456-12");
    EXPECT_EQ(ListParentIdentityText(" ", "", "", "18", "2"), "");

    // The three rules for the father, in order.
    TListFather father;
    father.Station = "12";
    father.CodeNumber = "345";
    father.StudBook = "9876";
    father.Breed = "SRB";
    father.Association = "SE";
    father.Herd = "123456";
    father.Animal = "12";
    EXPECT_EQ(ListFatherText(father), "12-345");
    father.CodeNumber.clear();
    EXPECT_EQ(ListFatherText(father), "SRB-9876");
    father.StudBook = "0";
    EXPECT_EQ(ListFatherText(father), "SE-123456-12-6");
    father.Association.clear();
    father.Herd.clear();
    father.Animal.clear();
    EXPECT_EQ(ListFatherText(father), "");
}

class FlintaAnimalLists : public FlintaAnalysisFixture {
protected:
    void SetUp() override
    {
        FlintaAnalysisFixture::SetUp();
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_utgorsak (IDKOD, BETEXTL, BETEXTK) VALUES"
                                                " (2, 'Slakt', 'SLA')"));
        SqliteDb::exec(common(), QStringLiteral("INSERT INTO yr_ras (IDRAS, BETEXTL, BETEXTK) VALUES"
                                                " (1, 'Svensk röd', 'SRB'), (2, 'Holstein', 'SLB')"));
        // The code lists are read when the data module is made.
        data.reset();
        data = std::make_unique<TDataModule1>(*suite.db, *globals);

        // 1 a cow of unknown calvings, born first; 2 a suckler heifer; 3 a bull out for
        // the moment; 4 a steer that left for slaughter; 5 a heifer, the youngest.
        add(1, 2, "2015-03-01", "A", 99, 0, "Rosa");
        add(2, 2, "2019-05-01", "A", 0, 8, "Lilla");
        add(3, 1, "2018-01-01", "T", 0, 0, "Tore");
        add(4, 1, "2017-01-01", "U", 0, 4, "Stig");
        add(5, 2, "2021-07-01", "A", 0, 0, "Maja");
        exec(QStringLiteral("UPDATE yr_harst SET KDUTGH = 2, DAUTGANG = '2020-02-02', KDRASD1F = 1, KDRASD2F = 2,"
                            " IDSTAMF = 4711 WHERE IDONR = 4"));
        exec(QStringLiteral("UPDATE yr_harst SET IDFORM = 'DK', IDBESM = 555, IDONRM = 7, IDFAARM = 12,"
                            " IDTJC = 10, IDKODNR = 99 WHERE IDONR = 1"));
    }

    void add(int ear, int sex, const char *birth, const char *active, int calvings, int type, const char *name)
    {
        exec(QStringLiteral("INSERT INTO yr_harst (IDFOR, IDBES, IDONR, KDKOEN, IDFAAR, IDBONR, KDAKTIV, DAFOED,"
                            " KVKALV, KDDJURTYP, BEDJUR) VALUES ('SE', ?, ?, ?, 20, ?, ?, ?, ?, ?, ?)"),
             {Herd, ear, sex, 100 + ear, QString::fromLatin1(active), QString::fromLatin1(birth), calvings, type,
              QString::fromUtf8(name)});
    }

    // The list's rows in its order: ear number and the named fields, "|"-joined.
    static QStringList listed(TVisaDjurDlg *list, const QStringList &fields)
    {
        QStringList out;
        DataSet &table = list->uteViewHarst();
        for (int row = 0; row < table.recordCount(); ++row) {
            QStringList values{table.valueAt(row, table.fieldIndex("IDONR")).toString()};
            for (const QString &field : fields)
                values << table.valueAt(row, table.fieldIndex(field)).toString();
            out << values.join(u'|');
        }
        return out;
    }

    void chooseSort(TVisaDjurDlg *list, int item)
    {
        list->rgpSortButtons->button(item)->click();
        QApplication::processEvents();
    }
};

TEST_F(FlintaAnimalLists, TitlesAndIdentitiesShowWhole)
{
    exec(QStringLiteral("UPDATE yr_harst SET IDFORM = 'SE', IDBESM = 654321, IDONRM = 3585, IDFAARM = 19"
                         " WHERE IDONR = 5"));
    for (const char *item : {"RegVisaAktDjurItem", "RegVisaUtgDjurItem"}) {
        SCOPED_TRACE(item);
        auto *list = openFromMenu<TVisaDjurDlg>(item);
        ASSERT_TRUE(list);
        QTableView *grid = list->grid;
        QAbstractItemModel *model = grid->model();
        const QFontMetrics title(grid->horizontalHeader()->font()), cell(grid->font());
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString heading = model->headerData(column, Qt::Horizontal).toString();
            EXPECT_GE(grid->columnWidth(column), title.horizontalAdvance(heading)) << heading.toStdString();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString text = model->index(row, column).data().toString();
                EXPECT_GE(grid->columnWidth(column), cell.horizontalAdvance(text)) << text.toStdString();
            }
        }
    }
}

TEST_F(FlintaAnimalLists, TheActiveListShowsThePresentAnimals)
{
    auto *list = openFromMenu<TVisaAktDjurDlg>("RegVisaAktDjurItem");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "Visa aktiva djur");
    EXPECT_EQ(list->uteViewHarst().recordCount(), 4);
    EXPECT_EQ(listed(list, {"IDKONTR", "DJURTYP", "ONUMMER", "TUT", "IDMODER", "IDFADER"}),
              QStringList({"1|9|Ko|Okänt||DK-555-7-12|10-99", "2|7|Am-/diko|0|||", "3|5|Tjur||X||",
                           "5|0|Kviga|0|||"}));
    // The grid's columns and titles.
    QAbstractItemModel *model = list->grid->model();
    ASSERT_EQ(model->columnCount(), 12);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Löpnr");
    EXPECT_EQ(model->headerData(11, Qt::Horizontal).toString(), "Faderns identitet");
    EXPECT_TRUE(list->grid->editTriggers() == QAbstractItemView::NoEditTriggers);

    // The name of the current animal is in the status line; the search is allowed.
    EXPECT_EQ(main->Status().Text(), "Rosa");
    list->uteViewHarst().next();
    EXPECT_EQ(main->Status().Text(), "Lilla");
    EXPECT_TRUE(main->FindEnabled);
    EXPECT_TRUE(main->Item("EditFindItem")->isEnabled());

    // "Födelsedatum" puts the youngest first; "Senaste kalvning" and back to barn number.
    chooseSort(list, 3);
    EXPECT_EQ(listed(list, {}), QStringList({"5", "2", "3", "1"}));
    chooseSort(list, 0);
    EXPECT_EQ(listed(list, {}), QStringList({"1", "2", "3", "5"}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    // The sort choice lays its items out in at least four columns, more on a wide panel.
    EXPECT_EQ(SortChoiceColumns(300, false, 0), 4);
    EXPECT_EQ(SortChoiceColumns(1100, false, 0), 10);
    EXPECT_EQ(SortChoiceColumns(1100, true, 110), 5);

    // Closing gives the search up.
    list->CloseBtn->click();
    QApplication::processEvents();
    EXPECT_FALSE(main->FindEnabled);
    EXPECT_EQ(main->NavigatorSource, nullptr);
}

TEST_F(FlintaAnimalLists, TheDepartedListShowsReasonsAndAnimalsTemporarilyOut)
{
    auto *list = openFromMenu<TVisaUtgDjurDlg>("RegVisaUtgDjurItem");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "Visa utgånga djur");
    EXPECT_EQ(listed(list, {"DJURTYP", "UTGANGSORS", "BERASF", "IDFADER"}),
              QStringList({"3|Tjur|T-U||", "4|Stut|2 Slakt|SRBxSLB|SRBxSLB-4711"}));
    ASSERT_EQ(list->grid->model()->columnCount(), 16);
    EXPECT_EQ(list->grid->model()->headerData(6, Qt::Horizontal).toString(), "Utgångsorsak");
    QStringList captions;
    for (QAbstractButton *button : list->rgpSortButtons->buttons())
        captions << button->text();
    EXPECT_EQ(captions, QStringList({"Löpnummer", "Individnummer ", "Identitet", "Utgångsdatum"}));
    chooseSort(list, 3);
    EXPECT_EQ(listed(list, {}), QStringList({"3", "4"})); // no departure date sorts first
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(FlintaAnimalLists, ARegistrationShowsAtTheNextActivationAndTheSearchFindsAnAnimal)
{
    auto *list = openFromMenu<TVisaAktDjurDlg>("RegVisaAktDjurItem");
    ASSERT_TRUE(list);
    add(6, 2, "2022-01-01", "A", 0, 0, "Nyfödd");
    openFromMenu<TVisaUtgDjurDlg>("RegVisaUtgDjurItem");
    EXPECT_EQ(openFromMenu<TVisaAktDjurDlg>("RegVisaAktDjurItem"), list);
    EXPECT_EQ(list->uteViewHarst().recordCount(), 5);

    // Sorted by ear number, the search starts on that key and moves to the animal typed.
    chooseSort(list, 1);
    QString startKey;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFindDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        startKey = dialog->lbxSort->currentItem()->text();
        QTest::keyClicks(dialog->edtFind, "5");
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    main->Item("EditFindItem")->trigger();
    EXPECT_EQ(startKey, "Individnummer");
    EXPECT_EQ(list->uteViewHarst().value("IDONR").toInt(), 5);
    EXPECT_EQ(main->Status().Text(), "Maja");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

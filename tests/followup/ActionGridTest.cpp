// The customer's follow-up actions as cards on the customer tab, from the server's answer: which
// descriptors make the columns, what each card shows and which icon, how many cards.
#include "FollowUpFixture.h"
#include "record/LineGrid.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTest>

class ActionGridTest : public FollowUpTest {
protected:
    void SetUp() override {
        FollowUpTest::SetUp();
        Sql(R"(
INSERT INTO Staff VALUES (8, 'MERISCA', 'Durand', 'SUD');
INSERT INTO ListRubrics VALUES ('TypeAction', 1, '..', 'Appel'), ('TypeAction', 2, '..', 'Visite'),
  ('SujetAction', 1, '..', 'Essai'), ('SujetAction', 2, '..', 'Reprise'), ('SujetAction', 3, '..', 'Livraison'),
  ('PrioriteRelance', 1, '..', 'Basse'), ('PrioriteRelance', 2, '..', 'Haute');
)");
        // Twelve descriptors: the grid takes the first ten, in their order.
        const char* fields[] = {"idAction",     "DateAction",        "idCom",       "TypeAction",
                                "SujetAction",  "CommentaireAction", "DateRelance", "idComRelance",
                                "SujetRelance", "PrioriteRelance",   "Extra11",     "Extra12"};
        const int types[] = {4, 1, 4, 4, 4, 2, 1, 4, 4, 4, 2, 2};
        for (int k = 0; k < 12; ++k) {
            Desc d;
            d.descInfo = "gAct";
            d.idNum = std::to_string(k + 1);
            d.vInfo = fields[k];
            d.tag = "KUNDOR";
            d.tInfo = std::to_string(types[k]);
            d.tControl = "109";
            Add(d);
        }
    }
    // An action of customer 30 with its values in the columns' order after the identifier.
    void Action(int id, const std::string& values) const {
        Sql("INSERT INTO tActions (idAction, idClient, DateAction, idCom, TypeAction, SujetAction, "
            "CommentaireAction,"
            " DateRelance, idComRelance, SujetRelance, PrioriteRelance) VALUES (" +
            std::to_string(id) + ", 30, " + values + ");");
    }
    record::TLineGrid* Grid() { return followUp->Actions.ngAction; }
    int Rows() { return Grid()->model()->rowCount(); }
    QString Shown(int row, int column) {
        return Grid()->model()->index(row, column).data(Qt::DisplayRole).toString();
    }
};

TEST_F(ActionGridTest, ACardShowsListItemsAndStaffNamesForTheStoredPositionsAndIds) {
    Action(57, "'2009-03-02', 7, 2, 3, 'Rappeler le soir', '2009-03-20', 8, 1, 2");
    Action(56, "'2009-03-01', 8, 0, NULL, '', NULL, 99, 4, 3"); // a position of 0, none, past the list
    OpenCustomer("30");
    ASSERT_EQ(w->Tabs->currentIndex(), 6);
    EXPECT_FALSE(Grid()->isHidden());
    ASSERT_EQ(Rows(), 2);
    const QStringList first = {
        "57",         "02/03/2009", "Martin", "Visite", "Livraison", "Rappeler le soir",
        "20/03/2009", "Durand",     "Essai",  "Haute"};
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(Shown(0, c), first[c - 1]) << c;
    const QStringList second = {"56", "01/03/2009", "Durand", "", "Essai", "", "", "", "", ""};
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(Shown(1, c), second[c - 1]) << c;
    // What is stored stays as loaded: an empty position is no first item.
    EXPECT_EQ(w->State.ActionLines[2].Col(5).OrigValue, "");
    EXPECT_EQ(w->State.ActionLines[2].Col(5).CurValue, "");
    EXPECT_EQ(w->State.ActionLines[0].Col(10).FieldName, "PrioriteRelance");
    // Both deletable for a follow-up user, with the hint of the icon.
    for (int row : {0, 1}) {
        EXPECT_EQ(w->State.ActionLines[row + 1].State, 0);
        EXPECT_EQ(Grid()->model()->index(row, 0).data(Qt::ToolTipRole).toString(),
                  "pour supprimer cette action");
    }
    EXPECT_TRUE(Grid()->isEnabled());
    EXPECT_TRUE(Grid()->CardMode());
    EXPECT_EQ(Grid()->rowHeight(0), 66);
}

TEST_F(ActionGridTest, ACustomerWithMoreThanNinetyNineActionsShowsTheNinetyNineNewest) {
    std::string rows;
    for (int i = 1; i <= 120; ++i)
        Action(i, "date('2009-01-01', '+" + std::to_string(i) + " days'), 7, 1, 1, 'n" + std::to_string(i) +
                      "', NULL, 7, 1, 1");
    OpenCustomer("30");
    ASSERT_EQ(Rows(), 99);
    EXPECT_EQ(w->State.ActionLines.size(), 100u);
    EXPECT_EQ(Shown(0, 1), "120");
    EXPECT_EQ(Shown(98, 1), "22");
}

TEST_F(ActionGridTest, WithoutTheFollowUpGroupTheGridIsReadOnlyAndCommentedActionsKept) {
    Sql("DELETE FROM UserGroups WHERE GName = 'KUNDOR';");
    Action(57, "'2009-03-02', 7, 2, 3, 'Rappeler le soir', '2009-03-20', 8, 1, 2");
    Action(56, "'2009-03-01', 7, 1, 1, '', NULL, 7, 1, 1");
    OpenCustomer("30");
    ASSERT_EQ(Rows(), 2);
    EXPECT_FALSE(Grid()->isEnabled());
    EXPECT_EQ(w->State.ActionLines[1].State, 2); // a comment: kept
    EXPECT_EQ(Grid()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), "");
    EXPECT_EQ(w->State.ActionLines[2].State, 0);
}

TEST_F(ActionGridTest, ANewCustomerStartsWithoutActions) {
    Action(57, "'2009-03-02', 7, 2, 3, 'Rappeler le soir', '2009-03-20', 8, 1, 2");
    OpenCustomer("30");
    ASSERT_EQ(Rows(), 1);
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    EXPECT_EQ(Rows(), 0);
}

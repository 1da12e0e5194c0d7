// The customer's vehicles as cards on the vehicles tab: which one the fields show, the delete
// question and statement, a new vehicle at the top and its save, against the server.
#include "FollowUpFixture.h"
#include "record/LineGrid.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using platform::MsgAnswer;

class VehicleGridTest : public FollowUpTest {
protected:
    void SetUp() override {
        FollowUpTest::SetUp();
        Sql("UPDATE TVehiclesKundor SET InfoVersion = 'PREMIUM' WHERE idTVO = 40;"
            "INSERT INTO TVehiclesKundor (idTVO, idClient, Concession, InfoMarque, InfoModele, InfoVersion, "
            "Immatriculation) VALUES (41, 30, 'MERISCA', 'ORLANE', 'ORLA 2', 'ALIZE', 'AB-12'),"
            " (42, 30, 'MERISCA', 'ORLANE', 'ORLA 3', '', 'CD-34'), (43, 31, 'MERISCA', 'ALBA', 'A1', '', "
            "'ZZ-9');");
    }
    void ShowVehicles() {
        OpenCustomer("30");
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->Tabs->setCurrentIndex(7);
    }
    record::TLineGrid* Grid() { return followUp->Vehicles.ngVehicles; }
    int Rows() { return Grid()->model()->rowCount(); }
    QString Shown(int row, int column) {
        return Grid()->model()->index(row, column).data(Qt::DisplayRole).toString();
    }
    QString Immat() { return platform::ControlText(Field(7, "vImmatriculation")); }
    void ClickCard(int row, QPoint at = {300, 40}) {
        const QRect card = Grid()->visualRect(Grid()->model()->index(row, 0));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, card.topLeft() + at);
    }
    void ClickIcon(int row) { ClickCard(row, record::TLineGrid::CardIcon().center()); }
    QPushButton* NewVehicle() { return w->Sheets[7]->findChild<QPushButton*>("JvXPBtnNewVehicle"); }
};

TEST_F(VehicleGridTest, EachVehicleIsACardAndTheSelectedOneFillsTheFields) {
    ShowVehicles();
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Shown(0, 1), "40");
    EXPECT_EQ(Shown(0, 2), "XY-1");
    EXPECT_EQ(Shown(0, 3), "ALBA A1 PREMIUM");
    EXPECT_EQ(Shown(1, 3), "ORLANE ORLA 2 ALIZE");
    EXPECT_EQ(Grid()->currentIndex().row(), 0);
    EXPECT_EQ(Immat(), "XY-1");
    EXPECT_EQ(Grid()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), "pour supprimer ce véhicule");
    EXPECT_TRUE(NewVehicle()->isVisible());
    EXPECT_TRUE(NewVehicle()->isEnabled());

    ClickCard(1);
    EXPECT_EQ(w->State.VehicleIndex, 1);
    EXPECT_EQ(Immat(), "AB-12");
    // An edit of the shown vehicle is saved before another one is shown.
    Type(8, "Immatriculation", "AB12");
    ClickCard(2);
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Update TVehiclesKundor set Immatriculation='AB12' where (idTVO=41)"});
    EXPECT_EQ(Value("SELECT Immatriculation FROM TVehiclesKundor WHERE idTVO=41"), "AB12");
    EXPECT_EQ(Immat(), "CD-34");
}

TEST_F(VehicleGridTest, KeysLeaveTheVehicleShownAndTheSelectionGreysWithoutTheFocus) {
    ShowVehicles();
    ASSERT_EQ(Rows(), 3);
    Grid()->setFocus();
    ASSERT_TRUE(Grid()->hasFocus());
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End})
        QTest::keyClick(Grid(), key);
    EXPECT_EQ(Grid()->currentIndex().row(), 0);
    EXPECT_EQ(w->State.VehicleIndex, 0);
    EXPECT_EQ(Immat(), "XY-1");

    // The selected card in the hot-light colour, its cells sky blue, grey once the focus is elsewhere.
    const QRect card = Grid()->visualRect(Grid()->model()->index(0, 0));
    const QRect cell = Grid()->visualRect(Grid()->model()->index(0, 3));
    const auto colourAt = [&](QPoint at) { return Grid()->viewport()->grab().toImage().pixelColor(at); };
    EXPECT_EQ(colourAt(card.bottomRight() - QPoint(3, 3)), record::TLineGrid::HotLight);
    EXPECT_EQ(colourAt({cell.right() - 2, cell.top() + 1}), record::TLineGrid::SkyBlue);
    Field(7, "vImmatriculation")->setFocus();
    ASSERT_FALSE(Grid()->hasFocus());
    EXPECT_EQ(colourAt({cell.right() - 2, cell.top() + 1}), QColor(0x80, 0x80, 0x80));
}

TEST_F(VehicleGridTest, WithoutTheFollowUpGroupNoVehicleCanBeDeletedOrAdded) {
    Sql("DELETE FROM UserGroups WHERE GName = 'KUNDOR';");
    ShowVehicles();
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Grid()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), "");
    EXPECT_FALSE(NewVehicle()->isEnabled());
    ClickIcon(0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(VehicleGridTest, ADeletionIsAskedAndOnlyYesDeletesTheVehicle) {
    ShowVehicles();
    dialogs.answers = {MsgAnswer::No};
    ClickIcon(1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Confirmation de Suppression");
    EXPECT_EQ(dialogs.shown[0].text,
              "Veuillez confirmer la suppression de \"AB-12\" - \"ORLANE ORLA 2 ALIZE\"");
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_EQ(Rows(), 3);

    dialogs.answers = {MsgAnswer::Yes};
    ClickIcon(1);
    EXPECT_EQ(Received("AxUpdate"), QStringList{"Delete * From tVehiclesKundor where idTVo=41"});
    EXPECT_EQ(Value("SELECT count(*) FROM TVehiclesKundor WHERE idClient=30"), "2");
    w->Tabs->setCurrentIndex(7);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Shown(1, 1), "42");
}

TEST_F(VehicleGridTest, ANewVehicleStartsEmptyAtTheTopHoldsTheCardsUntilItsMakeAndModelAndIsInserted) {
    ShowVehicles();
    QTest::mouseClick(NewVehicle(), Qt::LeftButton);
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Shown(0, 2), "");
    EXPECT_EQ(Shown(1, 2), "XY-1");
    EXPECT_EQ(w->State.VehicleIndex, -1);
    EXPECT_EQ(Immat(), "");
    ClickCard(2);
    EXPECT_EQ(Grid()->currentIndex().row(), 0);
    EXPECT_EQ(w->focusWidget(), Field(7, "vInfoMarque"));

    Type(8, "InfoMarque", "ORLANE");
    Type(8, "InfoModele", "ORLA 3");
    Type(8, "Immatriculation", "EF56");
    ASSERT_TRUE(Commands().SaveChanges());
    const QStringList sent = Received("AxInsert");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith("Insert into TVehiclesKundor")) << sent[0].toStdString();
    EXPECT_EQ(Value("SELECT InfoMarque || ' ' || InfoModele FROM TVehiclesKundor WHERE idClient=30 AND "
                    "Immatriculation='EF56'"),
              "ORLANE ORLA 3");
    w->Tabs->setCurrentIndex(7);
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(w->State.idClient, "30");
    EXPECT_EQ(w->State.RecordKind, "_TCL");
}

TEST_F(VehicleGridTest, ACustomerNotYetSavedHasNoVehicleToAddTo) {
    ShowVehicles();
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    w->Tabs->setCurrentIndex(7);
    EXPECT_EQ(Rows(), 0);
    QTest::mouseClick(NewVehicle(), Qt::LeftButton);
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(w->State.FlagNewVehicle);
}

// The read-only group: no vehicle is added, and the red icon deletes nothing, saying why.
TEST_F(VehicleGridTest, AReadOnlyUserNeitherDeletesNorAddsAVehicle) {
    Sql("INSERT INTO UserGroups VALUES ('1000042', 'LECTURE');");
    ShowVehicles();
    ASSERT_EQ(Rows(), 3);
    EXPECT_FALSE(NewVehicle()->isEnabled());
    dialogs.answers = {MsgAnswer::Yes};
    ClickIcon(1);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(w->WarningLine(), "Enregistrement verrouillé, accès en lecture seule");
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_EQ(Value("SELECT count(*) FROM TVehiclesKundor WHERE idClient=30"), "3");
}

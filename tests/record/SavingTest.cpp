// Saving on the real window against the web server: the statements it receives, what its
// database holds afterwards, and nothing lost when a save fails.
#include "SavingFixture.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TEST_F(SavingTest, AnUpdateWritesExactlyTheChangedFields) {
    // Right after the load nothing is pending, Save is disabled and New is enabled.
    ShowVehicle("12");
    EXPECT_TRUE(w->State.Pages[1].PendingSql.isEmpty());
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    EXPECT_TRUE(w->JvXPBtnNewVO->isEnabled());

    Type(1, "PrixVente", "1250.50");
    // The debug label shows the pending statement as it will be sent.
    EXPECT_EQ(w->LbDebugInfo2->text(), "Update tVehicles set PrixVente=1250.50 where (idTVO=12)");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
    EXPECT_FALSE(w->JvXPBtnNewVO->isEnabled());

    Type(1, "PrixVente", "1000.00"); // back to the loaded value: nothing left to save
    EXPECT_EQ(w->State.Pages[1].PendingSql, "");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    EXPECT_TRUE(w->JvXPBtnNewVO->isEnabled());

    // The fields are typed in the order PrixVente, DateEntree, Observations, but the statement
    // lists them in the descriptors' order (DateEntree, PrixVente, Observations). The emptied date
    // is sent as NULL.
    Type(1, "PrixVente", "1250.50");
    Type(1, "DateEntree", ""); // the picker shows its empty mask
    Type(1, "Observations", "O'NEIL & fils + 100%");
    ASSERT_EQ(platform::ControlText(DescOf(1, "DateEntree").ValueControl), platform::TDatePicker::EmptyText);
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);

    EXPECT_EQ(
        Received("AxUpdate"),
        QStringList{"Update tVehicles set DateEntree=NULL,PrixVente=1250.50,Observations='O''NEIL & fils + "
                    "100%' where (idTVO=12)"});
    // The database returns the numeric 1250.50 as 1250.5.
    EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "1250.5");
    EXPECT_EQ(Value("SELECT DateEntree FROM tVehicles WHERE idTVO=12"), "NULL");
    EXPECT_EQ(Value("SELECT Observations FROM tVehicles WHERE idTVO=12"), "O'NEIL & fils + 100%");
    EXPECT_EQ(w->WarningLine(), "");
    // After a good save, each descriptor's original value has caught up with its current value.
    for (const record::TsDesc& d : w->State.Pages[1].Descs)
        EXPECT_EQ(d.OrigValue, d.CurValue) << d.FieldName.toStdString();
    EXPECT_EQ(w->State.Pages[1].PendingSql, "");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    EXPECT_TRUE(w->JvXPBtnNewVO->isEnabled());
    EXPECT_EQ(dialogs.CurrentCursor(), platform::Cursor::Default);
    const QStringList trace = TraceLines();
    // The log must hold exactly one record check for vehicle 12 and three "Save Changes -" lines.
    EXPECT_TRUE(trace.filter("contrôle info véhicule 12").size() == 1);
    EXPECT_EQ(trace.filter("Save Changes -").size(), 3);
}

TEST_F(SavingTest, KeysAndFieldsNeverWrittenAsTheServerReceivesThem) {
    ShowVehicle("12");
    // Sheet 8 shows page 9.
    w->Tabs->setCurrentIndex(8);
    Type(9, "PrixReprise", "5000");
    Type(9, "PrixFDM", "12");
    Type(9, "InfoVersion", "Autre version");
    ASSERT_EQ(DescOf(9, "FrevoInterne").OrigValue, "0.00");
    Type(9, "FrevoInterne", ""); // a cost total emptied is no change
    // PrixReprise, PrixFDM and the double-named version field leave nothing pending, and the
    // emptied FrevoInterne, loaded as "0.00", is no change either.
    EXPECT_EQ(w->State.Pages[9].PendingSql, "");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());

    Type(9, "FrevoInterne", "12.5");
    // The where clause joins all three keys: the number unquoted, the text quoted, and the empty
    // idClient as isNull(idClient).
    EXPECT_EQ(w->State.Pages[9].PendingSql,
              "Update tVehicles set FrevoInterne=12.5 where (idTVO=12) and (Immatriculation='AB-123-CD') and "
              "(isNull(idClient))");
    // Emptying FrevoInterne again withdraws it, so the colour is sent alone.
    Type(9, "FrevoInterne", "");
    Type(9, "InfoCouleur", "Rouge");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Update tVehicles set InfoCouleur='Rouge' where (idTVO=12) and "
                          "(Immatriculation='AB-123-CD') and (isNull(idClient))"});
    EXPECT_EQ(Value("SELECT InfoCouleur FROM tVehicles WHERE idTVO=12"), "Rouge");
    EXPECT_EQ(Value("SELECT PrixReprise FROM tVehicles WHERE idTVO=12"), "NULL");
    EXPECT_EQ(Value("SELECT InfoTypeVersion FROM tVehicles WHERE idTVO=12"), "NULL");
}

TEST_F(SavingTest, AFailedSaveKeepsEveryChangePendingAndTheNextSaveSendsIt) {
    const struct {
        const char* what;
        std::function<void()> fail, mend;
        const char* warning;
    } cases[] = {
        {"refused by the database",
         [&] {
             // A trigger that aborts every update of the vehicles table makes the server refuse
             // the save, with its message.
             Sql("CREATE TRIGGER refuse BEFORE UPDATE ON tVehicles BEGIN SELECT RAISE(ABORT, 'fiche "
                 "bloquée'); END;");
         },
         [&] { Sql("DROP TRIGGER refuse;"); }, "fiche bloquée"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowVehicle("12");
        Type(1, "PrixVente", "777");
        Type(1, "Observations", "à revoir");
        const QString pending = w->State.Pages[1].PendingSql;
        c.fail();
        EXPECT_FALSE(Commands().SaveChanges());
        EXPECT_TRUE(w->WarningLine().contains(c.warning)) << w->WarningLine().toStdString();
        EXPECT_TRUE(w->PanelWarning->isVisibleTo(w.get()));
        // The refused save leaves the pending statement, the loaded value, the typed value and the
        // control's text as they were.
        EXPECT_EQ(w->State.Pages[1].PendingSql, pending);
        EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
        EXPECT_EQ(DescOf(1, "PrixVente").OrigValue, "1000.00");
        EXPECT_EQ(DescOf(1, "PrixVente").CurValue, "777");
        EXPECT_EQ(platform::ControlText(DescOf(1, "PrixVente").ValueControl), "777");
        EXPECT_EQ(dialogs.CurrentCursor(), platform::Cursor::Default);
        EXPECT_TRUE(dialogs.shown.empty()); // the warning line says it, no box
        EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "1000");

        c.mend();
        EXPECT_TRUE(Commands().SaveChanges());
        EXPECT_EQ(w->WarningLine(), "");
        EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "777");
        EXPECT_EQ(Value("SELECT Observations FROM tVehicles WHERE idTVO=12"), "à revoir");
        EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
        // The row is restored and the request log drained, so the next case starts from the loaded
        // values.
        Sql("UPDATE tVehicles SET PrixVente = 1000, Observations = 'Bon état' WHERE idTVO = 12;");
        Received("AxUpdate");
    }
}

TEST_F(SavingTest, ANewUsedVehicleIsInsertedUnderTheServersNumberThenUpdated) {
    ShowVehicle("12");
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    // New switches the window into new-record mode on the first sheet.
    ASSERT_TRUE(w->State.FlagNewEnreg);
    EXPECT_EQ(w->Tabs->currentIndex(), 0);
    EXPECT_EQ(platform::ControlText(DescOf(1, "Observations").ValueControl), ""); // defaults shown
    Type(1, "NVO", "4712");
    Type(1, "Site", "SUD");
    Type(1, "InfoMarque", "ORLANE");
    Type(1, "PrixVente", "9800");
    Type(1, "DateEntree", "02/12/2009");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);

    // The fields follow the descriptors' order. The date typed day/month/year goes out as
    // month/day/year between # marks. :NewID and :NewIDbis are the placeholders left for the
    // server to fill with the new numbers.
    EXPECT_EQ(
        Received("AxInsert"),
        QStringList{"Insert into tVehicles (NVO,Site,InfoMarque,DateEntree,PrixVente, idTVO, TypeVO, idVO, "
                    "idOwner, Concession) Values (4712,'SUD','ORLANE',#12/02/2009#,9800, :NewID, 1, "
                    ":NewIDbis,1000042, 'MERISCA')"});
    // After the insert, the window carries the id assigned by the server.
    const QString id = w->State.idTVO;
    ASSERT_NE(id, "12");
    EXPECT_EQ(Value("SELECT NVO || ' ' || Site || ' ' || DateEntree || ' ' || PrixVente || ' ' || idOwner "
                    "FROM tVehicles WHERE idTVO=" +
                    id.toStdString()),
              "4712 SUD 2009-12-02 9800 1000042");
    EXPECT_EQ(w->LbIdTVO->text(), id);
    EXPECT_FALSE(w->State.FlagNewEnreg);
    EXPECT_EQ(w->xcInfoNVO->text(), "4712");
    // OrigValue "9800.00" shows that the record was read back after the insert, formatted with two
    // decimals.
    EXPECT_EQ(DescOf(1, "PrixVente").OrigValue, "9800.00"); // the stored record, reloaded
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());

    Type(1, "PrixVente", "9500");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Update tVehicles set PrixVente=9500 where (idTVO=" + id + ")"});
    EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=" + id.toStdString()), "9500");
}

// Enregistrer saves what waits on every tab, not only on the one shown: a stored record's pages
// each by their update, a new record's in its one insert (a field typed on another tab, left while
// a mandatory field was missing, would else be wiped by the reload after the insert).
TEST_F(SavingTest, EveryPageWithSomethingWaitingIsSaved) {
    ShowVehicle("12");
    Type(1, "PrixVente", "1250");
    w->Tabs->setCurrentIndex(8); // as when typed values come back from the journal
    Type(9, "InfoCouleur", "ROUGE");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    // Both pages' updates are sent, page 9's before page 1's, each with its own where clause.
    EXPECT_EQ(Received("AxUpdate"),
              (QStringList{"Update tVehicles set InfoCouleur='ROUGE' where (idTVO=12) and "
                           "(Immatriculation='AB-123-CD') and (isNull(idClient))",
                           "Update tVehicles set PrixVente=1250 where (idTVO=12)"}));
    EXPECT_EQ(Value("SELECT PrixVente || ' ' || InfoCouleur FROM tVehicles WHERE idTVO=12"), "1250 ROUGE");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());

    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    Type(1, "NVO", "4712");
    Type(1, "Site", "SUD");
    w->Tabs->setCurrentIndex(8);
    Type(9, "InfoCouleur", "VERT");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    // The missing make stops the insert, and the first sheet comes back into view.
    EXPECT_EQ(w->WarningLine(), "Champ obligatoire : Marque");
    EXPECT_EQ(w->Tabs->currentIndex(), 0);
    Type(1, "InfoMarque", "ORLANE");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    // The one insert carries the colour typed on page 9, and PrixVente at its default 0.00.
    EXPECT_EQ(Received("AxInsert"),
              QStringList{"Insert into tVehicles (NVO,Site,InfoMarque,PrixVente,InfoCouleur, idTVO, TypeVO, idVO, "
                          "idOwner, Concession) Values (4712,'SUD','ORLANE',0.00,'VERT', :NewID, 1, :NewIDbis,"
                          "1000042, 'MERISCA')"});
    EXPECT_EQ(Value("SELECT InfoCouleur FROM tVehicles WHERE idTVO=" + w->State.idTVO.toStdString()), "VERT");
    EXPECT_FALSE(w->State.FlagNewEnreg);
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
}

TEST_F(SavingTest, TheNewButtonPresetsTheUsersSite) {
    const struct {
        const char* what;
        const char* userSite;
        const char* us1;
        QString site;
    } cases[] = {
        {"US1 wins, any case", "#", "sud", "SUD"},
        {"the site written first in UserSite, whatever the list's order", "SUD;NORD", "", "SUD"},
        {"one site", "xNORDx", "", "NORD"},
        {"every site: no preset", "#", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sql(std::string("UPDATE Users SET UserSite='") + c.userSite + "', US1='" + c.us1 + "';");
        ShowVehicle("12");
        auto* site = Field<QComboBox>(0, "cSite");
        // SUD is listed after NORD, so a preset of SUD cannot come from taking the combo's first
        // entry.
        ASSERT_GT(site->findText("SUD"), site->findText("NORD"));
        QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
        EXPECT_EQ(site->currentText(), c.site);
        EXPECT_EQ(DescOf(1, "Site").CurValue, c.site);
        // A preset counts as a change and appears quoted in the pending insert; no preset leaves
        // nothing quoted there.
        EXPECT_EQ(w->State.Pages[1].PendingSql.contains("'" + c.site + "'"), !c.site.isEmpty());
    }
}

TEST_F(SavingTest, AMissingMandatoryFieldTakesTheFocusSaysWhyAndSendsNothing) {
    const struct {
        const char* what;
        QString id, idTypeVO;
        std::vector<std::pair<const char*, QString>> typed; // page 1 fields, or page 3 for the order
        const char* focused;
        QString warning;
    } cases[] = {
        {"no number", "12", "1", {{"NVO", ""}}, "cNVO", "Champ obligatoire : N°"},
        {"number 0", "12", "1", {{"NVO", "0"}}, "cNVO", "Nombre entier non nul attendu : N°"},
        {"no site", "12", "1", {{"Site", ""}}, "cSite", "Champ obligatoire : Site"},
        {"no make", "12", "1", {{"InfoMarque", ""}}, "cInfoMarque", "Champ obligatoire : Marque"},
        {"ordered without destination",
         "12",
         "1",
         {{"DateOrdre", "01/12/2009"}},
         "cDestination",
         "Champ obligatoire quand la date de commande est saisie : Destination"},
        {"registered after its entry",
         "12",
         "1",
         {{"MEC", "02/03/2009"}},
         "cMEC",
         "Date incohérente : MEC après Entrée"},
        {"order without model",
         "21",
         "3",
         {{"InfoModele", ""}},
         "cVNInfoModele",
         "Champ obligatoire : InfoModele"},
        {"order without type version",
         "21",
         "3",
         {{"InfoTypeVersion", ""}},
         "cVNInfoTypeVersion",
         "Champ obligatoire : InfoTypeVersion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowVehicle(c.id, {{"idTypeVO", c.idTypeVO}});
        // The order, vehicle 21, is checked on page 3, and the used vehicle on page 1.
        const int page = c.id == "21" ? 3 : 1;
        Type(page, "NVO", c.id == "21" ? "5002" : "4712"); // something to save
        for (const auto& [field, text] : c.typed)
            Type(page, field, text);
        // With the focus on the window itself, the check below proves that the save moved it.
        w->setFocus();
        EXPECT_FALSE(Commands().SaveChanges()); // an existing record stays where it is
        // Sheets are indexed one below their pages.
        EXPECT_EQ(w->focusWidget(), Field(page - 1, c.focused));
        EXPECT_EQ(w->WarningLine(), c.warning);
        EXPECT_TRUE(Received("AxUpdate").isEmpty());
        EXPECT_TRUE(w->JvXPBtnSave->isEnabled());

        // For a new record, the failed check still returns true, so the caller may go on, but no
        // insert goes out.
        w->State.FlagNewEnreg = true; // a new record lets the caller go on, still sending nothing
        EXPECT_TRUE(Commands().SaveChanges());
        EXPECT_TRUE(Received("AxInsert").isEmpty());
    }
    // A number that is no number is refused, new record or not: the caller may not go on and drop it.
    ShowVehicle("12");
    Type(1, "NVO", "12A");
    EXPECT_FALSE(Commands().SaveChanges());
    EXPECT_EQ(w->focusWidget(), Field(0, "cNVO"));
    // Unlike an empty or zero number, text that is not a number returns false even for a new
    // record.
    EXPECT_EQ(w->WarningLine(), "Valeur refusée, N° : « 12A » n'est pas un nombre entier");
    w->State.FlagNewEnreg = true;
    EXPECT_FALSE(Commands().SaveChanges());
    EXPECT_TRUE(Received("AxInsert").isEmpty());

    // A date half typed is no date: the save refuses it, naming the field.
    ShowVehicle("12");
    Type(1, "MEC", "");
    QTest::keyClick(DescOf(1, "MEC").ValueControl, Qt::Key_Home);
    // Clearing the date and typing "02" at its start leaves the mask "02/__/____".
    QTest::keyClicks(DescOf(1, "MEC").ValueControl, "02");
    ASSERT_EQ(DescOf(1, "MEC").CurValue, "02/__/____");
    EXPECT_FALSE(Commands().SaveChanges());
    EXPECT_EQ(w->focusWidget(), Field(0, "cMEC"));
    EXPECT_EQ(w->WarningLine(), "Valeur refusée, MEC : « 02/__/____ » est une date incomplète");

    // A first registration on the entry date itself is accepted.
    ShowVehicle("12");
    // The value equals vehicle 12's DateEntree, so the check against the entry date only refuses a
    // MEC strictly after it.
    Type(1, "MEC", "01/03/2009");
    EXPECT_TRUE(Commands().SaveChanges());
    EXPECT_EQ(Value("SELECT MEC FROM tVehicles WHERE idTVO=12"), "2009-03-01");
}

TEST_F(SavingTest, CustomerChecksOnBothCustomerPages) {
    // A customer entered elsewhere without site and salesperson: both stay open to the user.
    Sql("INSERT INTO tClients (idClient, Concession, CliNom) VALUES (31, 'MERISCA', 'VIDAL');"
        "INSERT INTO TVehiclesKundor (idTVO, idClient, Concession, InfoMarque, InfoModele) VALUES "
        "(41, 31, 'MERISCA', 'ALBA', 'A1');");
    const struct {
        const char* what;
        int sheet;
        std::vector<std::pair<const char*, QString>> typed;
        const char* focused;
    } cases[] = {
        {"no site", 6, {}, "aSite"},
        {"no salesperson", 6, {{"Site", "NORD"}}, "aidCom"},
        {"no name", 6, {{"Site", "NORD"}, {"idCom", "Martin"}, {"CliNom", ""}}, "aCliNom"},
        {"vehicle without make", 7, {{"InfoMarque", ""}}, "vInfoMarque"},
        {"vehicle without model", 7, {{"InfoModele", ""}}, "vInfoModele"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowCustomer("31");
        w->Tabs->setCurrentIndex(c.sheet);
        // A first name on sheet 6 or a registration on sheet 7 gives each case something to save.
        // The typed fields then clear or fill the checked ones, so the site is checked before the
        // salesperson and the salesperson before the name.
        Type(c.sheet + 1, c.sheet == 6 ? "CliPrenom" : "Immatriculation", "X"); // something to save
        for (const auto& [field, text] : c.typed)
            Type(c.sheet + 1, field, text);
        EXPECT_FALSE(Commands().SaveChanges());
        EXPECT_EQ(w->focusWidget(), Field(c.sheet, c.focused));
        EXPECT_TRUE(Received("AxUpdate").isEmpty());
    }
}

TEST_F(SavingTest, ANewCustomerTakesTheNewIdentifier) {
    ShowCustomer("30");
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    // A new customer is held under the identifier -2 until the insert.
    EXPECT_EQ(w->State.idClient, "-2");
    EXPECT_EQ(w->Tabs->currentIndex(), 6);
    EXPECT_EQ(Field<QComboBox>(6, "aSite")->currentText(), "NORD"); // the user's US1
    Type(7, "idCom", "Martin");
    Type(7, "CliNom", "DURAND");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);

    // The salesperson typed by name goes out as its Staff id, 7. DateCreation comes from the
    // window's fixed clock, not from the server.
    EXPECT_EQ(
        Received("AxInsert"),
        QStringList{"Insert into tClients (Site,idCom,CliNom, idClient, DateCreation, idOwner, Concession) "
                    "Values ('NORD',7,'DURAND', :NewID, #12/25/2009#,1000042, 'MERISCA')"});
    const QString id = w->State.idClient;
    // The server numbers the new customer after the fixture's existing ones.
    EXPECT_GT(id.toInt(), 30);
    EXPECT_EQ(w->LbIDCustomer->text(), id);
    EXPECT_EQ(Value("SELECT CliNom || ' ' || idCom || ' ' || DateCreation FROM tClients WHERE idClient=" +
                    id.toStdString()),
              "DURAND 7 2009-12-25");
    EXPECT_FALSE(w->State.FlagNewEnreg);
    EXPECT_EQ(DescOf(7, "CliNom").OrigValue, "DURAND");
}

TEST_F(SavingTest, ANewVehicleOfACustomerIsInsertedForThatCustomer) {
    ShowCustomer("30");
    w->Tabs->setCurrentIndex(7);
    // What the button adding a vehicle does.
    w->State.FlagNewVehicle = true;
    w->State.VehicleIndex = -1;
    Form(*w).Layout.UpdateTabDesc(false, true);
    Type(8, "InfoMarque", "ALBA");
    Type(8, "InfoModele", "A1");
    Type(8, "Immatriculation", "ZZ-9");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);

    // The customer's id is written into the row, and NVO takes the server's second new number.
    EXPECT_EQ(Received("AxInsert"),
              QStringList{
                  "Insert into TVehiclesKundor (InfoMarque,InfoModele,Immatriculation, idClient, idTVO, NVO, "
                  "idOwner, Concession) Values ('ALBA','A1','ZZ-9',30, :NewID, :NewIDbis,1000042, "
                  "'MERISCA')"});
    const QString id = w->State.idTVO;
    EXPECT_EQ(w->State.idClient, "30");
    EXPECT_EQ(Value("SELECT idClient || ' ' || Immatriculation FROM TVehiclesKundor WHERE idTVO=" +
                    id.toStdString()),
              "30 ZZ-9");
    EXPECT_FALSE(w->State.FlagNewVehicle);
}

TEST_F(SavingTest, TheLockRefusesKeysAndChangesWithItsMessage) {
    // Four cases: a delivery before the lock date, a vehicle of a site not the user's, a delivery
    // on the lock date itself, and a customer of another site.
    const struct {
        const char* what;
        std::string sql;
        QString id, idClient;
        int page;
        const char* field;
        QString message;
    } cases[] = {
        {"delivered before the lock date", "UPDATE tVehicles SET DateLivraison='2009-01-10' WHERE idTVO=21;",
         "21", "", 3, "NVO", "Livré le 10/01/2009, avant la date de verrouillage du 01/02/2009"},
        {"a site not the user's", "UPDATE Users SET UserSite='SUD';", "12", "", 1, "NVO",
         "Véhicule d'un autre site"},
        {"delivered on the lock date", "UPDATE tVehicles SET DateLivraison='2009-02-01' WHERE idTVO=21;",
         "21", "", 3, "NVO", ""},
        {"a customer of another site", "UPDATE Users SET UserSite='SUD';", "", "30", 7, "CliNom", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same lock date, a user of all sites and no delivery date;
        // only then is the case's own statement applied.
        Sql("UPDATE OptDates SET Opt_LimiteDateVerrouVNVO='2009-02-01'; UPDATE Users SET UserSite='#';"
            "UPDATE tVehicles SET DateLivraison=NULL;" +
            c.sql);
        Show({{"idTVO", c.id}, {"idClient", c.idClient}, {"idTypeVO", c.id == "21" ? "3" : "1"}});
        QWidget* control = DescOf(c.page, c.field).ValueControl;
        const QString loaded = DescOf(c.page, c.field).CurValue;
        w->SetWarningLine("");
        // A raw key press is sent, to check the refusal before any text changes.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
        QCoreApplication::sendEvent(control, &key);
        EXPECT_EQ(w->WarningLine(), c.message);
        EXPECT_EQ(w->PanelWarning->isVisibleTo(w.get()), !c.message.isEmpty());

        w->SetWarningLine("");
        platform::SetControlText(control, "8");
        EXPECT_EQ(w->WarningLine(), c.message);
        // A refused change is rolled back to the loaded value and queues nothing.
        EXPECT_EQ(DescOf(c.page, c.field).CurValue, c.message.isEmpty() ? QString("8") : loaded);
        EXPECT_EQ(w->State.Pages[c.page].PendingSql.isEmpty(), !c.message.isEmpty());
        // A vehicle's control is disabled only when locked. Another site's customer is always
        // disabled, yet shows no message.
        if (c.idClient.isEmpty())
            EXPECT_EQ(control->isEnabled(), c.message.isEmpty());
        else
            EXPECT_FALSE(control->isEnabled()); // no right on another site's customer, yet not locked
    }
}

TEST_F(SavingTest, AUsedVehicleSoldToAPrivateBuyerGetsItsSitesFeeOnce) {
    ShowVehicle("12");
    // The site SUD carries a fee of 150, and PARTICULIERS marks a private buyer.
    Type(1, "Site", "SUD");
    Type(1, "Destination", "PARTICULIERS");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Update tVehicles set Site='SUD',Destination='PARTICULIERS' where (idTVO=12)"});
    // After the update, a 'fixe' fee of the site's amount is inserted for the vehicle, dated by
    // the window's clock.
    EXPECT_EQ(
        Received("AxInsert"),
        QStringList{"Insert into [tVO - Frevo] (DateFrevo, TypeFrevo, MontantHT, idVO, idFrevo ) Values "
                    "(#12/25/2009#,'fixe', 150.00, 12, :NewID) "});
    EXPECT_EQ(
        Value("SELECT DateFrevo || ' ' || MontantHT FROM [tVO - Frevo] WHERE idVO=12 AND TypeFrevo='fixe'"),
        "2009-12-25 150");
    EXPECT_EQ(DescOf(1, "Site").OrigValue, "SUD"); // the view was loaded again

    Type(1, "PrixVente", "1500");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    // A later save sends only its update; the fee is not inserted a second time.
    EXPECT_EQ(Received("AxUpdate").size(), 1);
    EXPECT_TRUE(Received("AxInsert").isEmpty());
}

TEST_F(SavingTest, ALongTextIsSavedWhole) {
    ShowVehicle("12");
    QString remarks;
    // 600 pieces of about 30 characters each take the text past 16000 characters, as the assertion
    // below checks.
    for (int i = 0; i < 600; ++i)
        remarks += QStringLiteral("Révision %1 + pneus & freins; ").arg(i);
    remarks.chop(1); // texts are saved without their outer blanks
    ASSERT_GT(remarks.size(), 16000);
    Type(1, "Observations", remarks);
    EXPECT_TRUE(Commands().SaveChanges());
    EXPECT_EQ(w->WarningLine(), "");
    // Compared as a flag: a failure would print pages of text.
    EXPECT_TRUE(QString::fromStdString(Value("SELECT Observations FROM tVehicles WHERE idTVO=12")) ==
                remarks);
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
}

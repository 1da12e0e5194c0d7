// The record buttons on the real window: delete, sweep, reload and new, against the web server.
#include "SavingFixture.h"
#include "record/EditJournal.h"
#include "server/Requests.h"
#include "webserver/RequestOrigin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <httplib.h>
#include <thread>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

class CommandsTest : public SavingTest {
protected:
    void SetUp() override {
        SavingTest::SetUp();
        Sql("INSERT INTO [tVO - Liens Images] (idVO, NumImage, NomImage) VALUES (12, 1, '12-1.jpg'), (12, 2, "
            "'12-2.jpg'), (21, 1, '21-1.jpg');"
            "INSERT INTO [tVO - Frevo] (idVO, DateFrevo, TypeFrevo, MontantHT) VALUES (12, '2009-05-01', "
            "'interne', 300), (21, '2009-05-01', 'interne', 50);");
    }
    std::string Count(const std::string& table, const std::string& where) const {
        return Value("SELECT count(*) FROM " + table + " WHERE " + where);
    }
};

TEST_F(CommandsTest, DeletingAVehicleRemovesItsPhotosCostsAndRowThenStartsANewOne) {
    ShowVehicle("12");
    const QString number = w->xcInfoNVO->text();
    dialogs.answers = {MsgAnswer::Yes};
    Commands().JvXPBtnSupprClick();

    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Veuillez confirmer la suppression du VO n°" + number);
    EXPECT_EQ(dialogs.shown[0].caption, "Confirmation de Suppression");
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Received("AxUpdate"), (QStringList{"Delete * From [tVO - Liens Images] where idVO=12",
                                                 "Delete * From [tVO - Frevo] where idVO=12",
                                                 "Delete * From [tVehicles] where idVO=12"}));
    EXPECT_EQ(Count("[tVO - Liens Images]", "idVO=12"), "0");
    EXPECT_EQ(Count("[tVO - Frevo]", "idVO=12"), "0");
    EXPECT_EQ(Count("tVehicles", "idVO=12"), "0");
    EXPECT_EQ(Count("[tVO - Liens Images]", "idVO=21"), "1");
    EXPECT_EQ(dialogs.shown[1].text, "Suppression terminée");
    EXPECT_EQ(dialogs.shown[1].caption, "Fin de Suppression");
    EXPECT_EQ(dialogs.shown[1].icon, MsgIcon::Warning);
    // A new used vehicle follows, and nothing of the deleted one is written back.
    EXPECT_TRUE(w->State.FlagNewEnreg);
    EXPECT_EQ(w->Tabs->currentIndex(), 0);
    EXPECT_EQ(platform::ControlText(Field(0, "cNVO")), "");
    EXPECT_TRUE(Received("AxInsert").isEmpty());
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(CommandsTest, ADeleteStopsWhenRefusedAtTheQuestionOrAtAFailingStatement) {
    ShowVehicle("12");
    dialogs.answers = {MsgAnswer::No};
    Commands().JvXPBtnSupprClick();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_EQ(Count("tVehicles", "idVO=12"), "1");
    EXPECT_FALSE(w->State.FlagNewEnreg);

    Sql("CREATE TRIGGER keep BEFORE DELETE ON [tVO - Frevo] BEGIN SELECT RAISE(ABORT, 'frais "
        "comptabilisés'); END;");
    dialogs.shown.clear();
    dialogs.answers = {MsgAnswer::Yes};
    Commands().JvXPBtnSupprClick();
    EXPECT_EQ(Received("AxUpdate"), (QStringList{"Delete * From [tVO - Liens Images] where idVO=12",
                                                 "Delete * From [tVO - Frevo] where idVO=12"}));
    EXPECT_EQ(Count("[tVO - Liens Images]", "idVO=12"), "0");
    EXPECT_EQ(Count("[tVO - Frevo]", "idVO=12"), "1");
    EXPECT_EQ(Count("tVehicles", "idVO=12"), "1");
    EXPECT_TRUE(w->WarningLine().contains("frais comptabilisés")) << w->WarningLine().toStdString();
    EXPECT_EQ(w->LbDebugInfo2->text(), "Delete * From [tVO - Frevo] where idVO=12");
    EXPECT_EQ(dialogs.shown.size(), 1u); // no completion message
    EXPECT_FALSE(w->State.FlagNewEnreg);
}

TEST_F(CommandsTest, AVehicleWithoutIdentifierIsNotDeleted) {
    Sql("UPDATE tVehicles SET idVO=NULL WHERE idTVO=12;");
    ShowVehicle("12");
    Commands().JvXPBtnSupprClick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "L'identifiant du véhicule demandé n'a pas pu être restitué... ");
    EXPECT_EQ(dialogs.shown[0].caption, "Action Annulée");
    EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(CommandsTest, DeletingACustomerNamesHimAndStartsANewCustomer) {
    ShowCustomer("30");
    dialogs.answers = {MsgAnswer::Yes};
    QTest::mouseClick(w->JvXPBtnSuppr, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Veuillez confirmer la suppression du client \"DUPONT Marie\"");
    EXPECT_EQ(Received("AxUpdate"), QStringList{"Delete * From [tClients] where idClient=30"});
    EXPECT_EQ(Count("tClients", "idClient=30"), "0");
    EXPECT_EQ(w->State.idClient, "-2");
    EXPECT_EQ(w->Tabs->currentIndex(), 6);
}

TEST_F(CommandsTest, TheSweepDeletesCancelledOrdersWithoutBuyerOnly) {
    Sql("INSERT INTO tVehicles (idTVO, idVO, TypeVO, Concession, Site, Acheteur, DateAnnulation) VALUES "
        "(50, 50, 2, 'MERISCA', 'NORD', NULL, '2009-05-01'), (51, 51, 2, 'MERISCA', 'NORD', 'LEROY', "
        "'2009-05-01'), (52, 52, 2, 'MERISCA', 'NORD', NULL, NULL), (53, 53, 1, 'MERISCA', 'NORD', NULL, "
        "'2009-05-01');");
    ShowVehicle("12");
    Commands().JvXPBtnSweepClick(); // only on new-vehicle orders
    EXPECT_TRUE(dialogs.shown.empty());

    ShowVehicle("21", {{"idTypeVO", "3"}});
    dialogs.answers = {MsgAnswer::No, MsgAnswer::Yes};
    Commands().JvXPBtnSweepClick();
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    Commands().JvXPBtnSweepClick();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "Veuillez confirmer la suppression des VN annulés sans CTM  ");
    EXPECT_EQ(dialogs.shown[1].caption, "Confirmation de Suppression");
    const QString sweep = "DELETE * FROM tVehicles WHERE (((TypeVO)=2) AND ((Acheteur) Is Null) AND "
                          "((DateAnnulation) Is Not Null));";
    EXPECT_EQ(Received("AxUpdate"), QStringList{sweep});
    EXPECT_EQ(w->LbDebugInfo2->text(), sweep);
    EXPECT_EQ(w->WarningLine(), "");
    EXPECT_EQ(Value("SELECT group_concat(idTVO) FROM tVehicles WHERE idTVO >= 50"), "51,52,53");
}

TEST_F(CommandsTest, ReloadingANewRecordShowsTheStoredOneAndLaterSavesUpdateIt) {
    ShowVehicle("12");
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    Type(1, "NVO", "999");
    ASSERT_TRUE(w->State.FlagNewEnreg);
    dialogs.answers = {MsgAnswer::Yes}; // drop the number typed
    QTest::mouseClick(w->JvXPBtnActualize, Qt::LeftButton);
    EXPECT_FALSE(w->State.FlagNewEnreg);
    EXPECT_EQ(platform::ControlText(Field(0, "cNVO")), "4711");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    Type(1, "PrixVente", "1100");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_EQ(Received("AxUpdate"), QStringList{"Update tVehicles set PrixVente=1100 where (idTVO=12)"});
    EXPECT_TRUE(Received("AxInsert").isEmpty());
}

TEST_F(CommandsTest, NoNewRecordWhileTheChangesCannotBeSaved) {
    ShowVehicle("12");
    Type(1, "PrixVente", "5");
    EXPECT_FALSE(w->JvXPBtnNewVO->isEnabled()); // the button waits for the save
    Sql("CREATE TRIGGER refuse BEFORE UPDATE ON tVehicles BEGIN SELECT RAISE(ABORT, 'fiche bloquée'); END;");
    Commands().JvXPBtnNewVOClick();
    EXPECT_FALSE(w->State.FlagNewEnreg);
    EXPECT_EQ(platform::ControlText(DescOf(1, "PrixVente").ValueControl), "5");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
    EXPECT_TRUE(w->WarningLine().contains("fiche bloquée")) << w->WarningLine().toStdString();
}

// A server whose insert answer carries no new identifier: everything else goes to the real one.
TEST_F(CommandsTest, AnInsertAnsweredWithoutIdentifierForgetsItBeforeTheReload) {
    httplib::Server relay;
    std::atomic<int> infoRequests{0};
    const int realPort = web.port();
    relay.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.path.ends_with("/AxInsert")) {
            res.set_content("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><document><OutParams></OutParams>"
                            "</document>",
                            "text/xml");
            return;
        }
        if (req.path.ends_with("/AxInfoVO")) ++infoRequests;
        httplib::Client real("127.0.0.1", realPort);
        real.set_default_headers({{webserver::kDeskHeader, "1"}});
        const auto answer = real.Get(req.target);
        res.status = answer ? answer->status : 502;
        if (answer) res.set_content(answer->body, "text/xml");
    });
    const int port = relay.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { relay.listen_after_bind(); });
    const QString base = QStringLiteral("http://127.0.0.1:%1/garvex/").arg(port);

    ShowVehicle("12", {{"BaseHRef", base}});
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    Type(1, "NVO", "4713");
    Type(1, "Site", "NORD");
    Type(1, "InfoMarque", "ORLANE");
    const int before = infoRequests;
    EXPECT_TRUE(Commands().SaveChanges());
    EXPECT_EQ(infoRequests, before); // nothing to ask for: the answer on disk is laid out again
    EXPECT_EQ(w->State.idTVO, "12"); // which is the vehicle shown before
    EXPECT_FALSE(w->State.FlagNewEnreg);
    EXPECT_EQ(platform::ControlText(Field(0, "cNVO")), "4711");
    w->Http().DropConnection();
    relay.stop();
    serving.join();
}

TEST_F(CommandsTest, ReloadingWithChangesPendingAsksBeforeDroppingThem) {
    ShowVehicle("12");
    TakeRequests("AxInfoVO");
    QTest::mouseClick(w->JvXPBtnActualize, Qt::LeftButton); // nothing pending: no question
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(TakeRequests("AxInfoVO").size(), 1u);

    Type(1, "PrixVente", "777");
    dialogs.answers = {MsgAnswer::No};
    QTest::mouseClick(w->JvXPBtnActualize, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Des modifications ne sont pas enregistrées.\r\nLes abandonner et recharger "
              "la fiche ?");
    EXPECT_EQ(dialogs.shown[0].caption, "Actualiser");
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(platform::ControlText(DescOf(1, "PrixVente").ValueControl), "777");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
    EXPECT_TRUE(TakeRequests("AxInfoVO").empty());

    dialogs.answers = {MsgAnswer::Yes};
    QTest::mouseClick(w->JvXPBtnActualize, Qt::LeftButton);
    EXPECT_EQ(TakeRequests("AxInfoVO").size(), 1u);
    EXPECT_EQ(platform::ControlText(DescOf(1, "PrixVente").ValueControl), "1000.00");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(CommandsTest, ClosingWithChangesPendingSavesDropsOrStays) {
    const struct {
        const char* what;
        std::vector<MsgAnswer> answers;
        bool refused;
        bool closes;
        const char* stored;
    } cases[] = {
        {"nothing pending", {}, false, true, "1000"},
        {"saved first", {MsgAnswer::Yes}, false, true, "777"},
        {"the save fails", {MsgAnswer::Yes}, true, false, "1000"},
        {"dropped", {MsgAnswer::No}, false, true, "1000"},
        {"cancelled", {MsgAnswer::Cancel}, false, false, "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowVehicle("12");
        w->show();
        dialogs.shown.clear();
        if (c.answers.size()) Type(1, "PrixVente", "777");
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        if (c.refused)
            Sql("CREATE TRIGGER refuse BEFORE UPDATE ON tVehicles BEGIN SELECT RAISE(ABORT, 'fiche bloquée'); END;");
        EXPECT_EQ(w->close(), c.closes);
        EXPECT_EQ(w->isVisible(), !c.closes);
        if (c.refused) Sql("DROP TRIGGER refuse;");
        EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), c.stored);
        EXPECT_EQ(dialogs.shown.size(), c.answers.size());
        if (!c.answers.empty()) {
            EXPECT_EQ(dialogs.shown[0].text,
                      "Des modifications ne sont pas enregistrées.\r\nLes enregistrer avant "
                      "de fermer ?");
            EXPECT_EQ(dialogs.shown[0].caption, "Fermeture");
            EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNoCancel);
        }
        if (!c.closes) { // what was typed is still there, waiting
            EXPECT_EQ(platform::ControlText(DescOf(1, "PrixVente").ValueControl), "777");
            EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
        }
        if (c.refused) {
            EXPECT_FALSE(w->WarningLine().isEmpty());
        }
        Sql("UPDATE tVehicles SET PrixVente = 1000 WHERE idTVO = 12;");
        Received("AxUpdate");
    }
}

TEST_F(CommandsTest, ACustomerShowsTheSameRightsAtEveryLoad) {
    // A user without the super-administrators' right: the customer's filled site and salesperson
    // are greyed at the first load, and after each reload, by the button or from a search.
    ShowCustomer("30");
    const auto rights = [this] {
        QStringList enabled;
        for (QWidget* sheet : w->Sheets)
            for (QWidget* child : sheet->findChildren<QWidget*>())
                if (!child->objectName().isEmpty())
                    enabled << child->objectName() + (child->isEnabled() ? "+" : "-");
        return enabled;
    };
    const QStringList first = rights();
    ASSERT_TRUE(first.contains("aSite-"));
    ASSERT_TRUE(first.contains("aidCom-"));
    ASSERT_TRUE(first.contains("aCliNom+"));
    QTest::mouseClick(w->JvXPBtnActualize, Qt::LeftButton);
    EXPECT_EQ(rights(), first);
    Commands().JvXPBtnActualizeClick();
    EXPECT_EQ(rights(), first);
}

// A customer's site and salesperson are enabled when empty, so that any user can give them, and
// for a super-administrator also when filled, whatever the groups of their descriptors; at the
// first load and after a reload alike.
TEST_F(CommandsTest, ACustomersSiteAndSalespersonOpenWhenEmptyOrToASuperAdministrator) {
    const struct {
        const char* who;
        const char* setup;
        bool site, salesperson;
    } cases[] = {
        {"a user of every site, both filled", "", false, false},
        {"a user of every site, no salesperson", "UPDATE tClients SET idCom = NULL WHERE idClient = 30;",
         false, true},
        {"a user outside the customer's sites, both empty",
         "UPDATE Users SET UserSite = 'SUD' WHERE idUser = '1000042';"
         "UPDATE tClients SET Site = NULL, idCom = NULL WHERE idClient = 30;",
         true, true},
        {"a super-administrator outside the customers' group, both filled",
         "DELETE FROM UserGroups WHERE idUser = '1000042';"
         "INSERT INTO UserGroups VALUES ('1000042', 'SUPERADMINS');",
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        Sql(c.setup);
        ShowCustomer("30");
        auto* site = Field<QComboBox>(6, "aSite");
        auto* salesperson = Field<QComboBox>(6, "aidCom");
        for (int load = 0; load < 2; ++load) {
            EXPECT_EQ(site->isEnabled(), c.site) << load;
            EXPECT_EQ(salesperson->isEnabled(), c.salesperson) << load;
            Commands().JvXPBtnActualizeClick();
        }
        Sql("UPDATE Users SET UserSite = '#' WHERE idUser = '1000042';"
            "DELETE FROM UserGroups WHERE idUser = '1000042';"
            "INSERT INTO UserGroups VALUES ('1000042', 'USER_SVO'), ('1000042', 'KUNDOR'), ('1000042', "
            "'COMPTA');"
            "UPDATE tClients SET Site = 'NORD', idCom = 7 WHERE idClient = 30;");
    }
}

TEST_F(CommandsTest, AnotherRecordAskedFromOutsideSavesDropsOrWaits) {
    const struct {
        const char* what;
        MsgAnswer answer;
        bool reloaded;
        const char* stored;
    } cases[] = {
        {"saved first", MsgAnswer::Yes, true, "777"},
        {"dropped", MsgAnswer::No, true, "1000"},
        {"cancelled", MsgAnswer::Cancel, false, "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowVehicle("12");
        Type(1, "PrixVente", "777");
        WriteIni({{"idTVO", "21"}, {"idTypeVO", "3"}}); // what "garvex --actualize" finds
        dialogs.shown.clear();
        dialogs.answers = {c.answer};
        w->OnMsgActualize();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, "Actualisation");
        EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(w->State.idTVO, c.reloaded ? "21" : "12");
        EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), c.stored);
        if (!c.reloaded) {
            EXPECT_EQ(platform::ControlText(DescOf(1, "PrixVente").ValueControl), "777");
        }
        Sql("UPDATE tVehicles SET PrixVente = 1000 WHERE idTVO = 12;");
        Received("AxUpdate");
    }
}

TEST_F(CommandsTest, ANewRecordIsNeverDeletedInThePreviousOnesName) {
    ShowVehicle("12");
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    ASSERT_TRUE(w->State.FlagNewEnreg);
    dialogs.answers = {MsgAnswer::Yes};
    Commands().JvXPBtnSupprClick();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "L'identifiant du véhicule demandé n'a pas pu être restitué... ");
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_EQ(Count("tVehicles", "idTVO=12"), "1");
}

TEST_F(CommandsTest, AChangeDroppedWithNonLeavesNothingPendingAnywhere) {
    const auto ask = [this](MsgAnswer answer) {
        dialogs.shown.clear();
        dialogs.answers = {answer};
    };
    // Another record of another kind asked from outside, as "garvex --actualize" asks it.
    const auto actualizeToOrder = [this] {
        WriteIni({{"idTVO", "21"}, {"idClient", ""}, {"idTypeVO", "3"}});
        w->OnMsgActualize();
    };
    const auto typePrice = [this] { Type(1, "PrixVente", "777"); };
    const auto typeNewCustomer = [this] {
        QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
        ASSERT_EQ(w->State.idClient, "-2");
        Type(7, "CliNom", "MARTIN");
    };
    const struct {
        const char* what;
        QString start;
        std::function<void()> type;
        std::function<void()> leave;
        MsgAnswer answer;
        bool keeps; // the typed change still waits on screen
        const char* price;
    } cases[] = {
        {"--actualize, Non", "12", typePrice, actualizeToOrder, MsgAnswer::No, false, "1000"},
        {"--actualize, Oui", "12", typePrice, actualizeToOrder, MsgAnswer::Yes, false, "777"},
        {"--actualize, Annuler", "12", typePrice, actualizeToOrder, MsgAnswer::Cancel, true, "1000"},
        {"Actualiser, Oui", "12", typePrice,
         [this] { QTest::mouseClick(w->JvXPBtnActualize, Qt::LeftButton); }, MsgAnswer::Yes, false, "1000"},
        {"new customer, --actualize, Non", "", typeNewCustomer, actualizeToOrder, MsgAnswer::No, false,
         "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.start.isEmpty())
            ShowCustomer("30");
        else
            ShowVehicle(c.start);
        c.type();
        ASSERT_TRUE(w->JvXPBtnSave->isEnabled());
        ask(c.answer);
        c.leave();
        ASSERT_EQ(dialogs.shown.size(), 1u);

        EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), c.price);
        EXPECT_EQ(Value("SELECT count(*) FROM tClients WHERE CliNom='MARTIN'"), "0");
        EXPECT_EQ(Commands().HasPendingChanges(), c.keeps);
        EXPECT_EQ(w->JvXPBtnSave->isEnabled(), c.keeps);
        EXPECT_EQ(w->JvXPBtnNewVO->isEnabled(), !c.keeps);
        // The crash journal holds exactly what still waits.
        EXPECT_EQ(record::ReadJournal(record::JournalFileName()).has_value(), c.keeps);
        if (!c.keeps) { // the next record is left without a question
            ask(MsgAnswer::Cancel);
            WriteIni({{"idTVO", "12"}, {"idClient", ""}, {"idTypeVO", "1"}});
            w->OnMsgActualize();
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(w->State.idTVO, "12");
            EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
        }
        Sql("UPDATE tVehicles SET PrixVente = 1000 WHERE idTVO = 12;");
        Received("AxUpdate");
    }
}

// A user of the read-only group, with accounts off (the server runs whatever it is sent): no
// command writes to a customer or a vehicle, Supprimer is not offered, and each refusal says why.
TEST_F(CommandsTest, AReadOnlyUserWritesNothingWhateverTheCommand) {
    Sql("INSERT INTO UserGroups VALUES ('1000042', 'LECTURE');");
    struct Record {
        const char* what;
        QString idTVO, idClient;
        int page;
        const char* field;
    };
    const Record records[] = {{"customer", "", "30", 7, "CliNom"}, {"vehicle", "12", "", 1, "PrixVente"}};
    const struct {
        const char* what;
        std::function<void(const Record&)> run;
    } commands[] = {
        {"Supprimer",
         [this](const Record&) {
             dialogs.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
             Commands().JvXPBtnSupprClick();
         }},
        {"typed, then Enregistrer",
         [this](const Record& r) {
             Type(r.page, r.field, "999");
             Commands().SaveChanges();
         }},
        {"Nouveau", [this](const Record&) { QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton); }},
    };
    for (const Record& r : records) {
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(r.what) + ", " + c.what);
            Show({{"idTVO", r.idTVO}, {"idClient", r.idClient}});
            EXPECT_FALSE(w->JvXPBtnSuppr->isVisibleTo(w.get()));
            w->SetWarningLine({}); // each command says why on its own
            dialogs.shown.clear();
            c.run(r);
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(w->WarningLine(), "Enregistrement verrouillé, accès en lecture seule");
            EXPECT_FALSE(w->State.FlagNewEnreg);
            EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
            EXPECT_TRUE(Received("AxUpdate").isEmpty());
            EXPECT_TRUE(Received("AxInsert").isEmpty());
            EXPECT_EQ(Value("SELECT CliNom FROM tClients WHERE idClient=30"), "DUPONT");
            EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "1000");
        }
    }
}

// The multi-choice list boxes and the reference-list maintenance on the real window against the
// web server: what a click stores and saves, the model lists after a change of the customer's
// site, the option pop-ups, and the super-administrator's Ctrl keys adding and deleting entries,
// as the server receives them and as the next load shows them.
#include "SavingFixture.h"
#include "server/Requests.h"
#include "server/TagReader.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Collects every row's text in display order, selected or not; an empty box gives an empty list.
QStringList itemsOf(const QListWidget* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->item(i)->text();
    return items;
}
// Collects only the selected rows, in row order, not click order. A selection therefore compares
// equal to a literal list whatever order its keys were stored in.
QStringList selectedOf(const QListWidget* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        if (box->item(i)->isSelected()) items << box->item(i)->text();
    return items;
}
// Collects every entry by index, used to see whether a reload listed or dropped a maintained
// value.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

// Adds to the saving fixture what the list boxes need: option and segment lists, type versions of
// two makes, and a demonstration vehicle 22 on site NORD. It also adds stored multi-choice values,
// and the customer's model choices live on a page 9 shown on sheet 8.
class ListBoxesTest : public SavingTest {
protected:
    void SetUp() override {
        SavingTest::SetUp();
        // The stored keys differ from the reference keys in case and order (';toit;Hiver;' against
        // HIVER and TOIT), so the load must match them regardless of both. The last statement
        // points the order page's type version field at ListVersions.
        Sql(R"(
UPDATE Sites SET Marques = 'ALBA' WHERE Site = 'SUD';
INSERT INTO ListOptions VALUES ('OptionsVN', 1, 'HIVER', 'Pack hiver', '..'), ('OptionsVN', 2, 'TECH', 'Pack techno', '..'),
  ('OptionsVN', 3, 'TOIT', 'Toit ouvrant', '..'), ('PASegment', 1, 'SUV', 'SUV', '..'),
  ('PASegment', 2, 'CITADINE', 'Citadine', '..');
INSERT INTO ListVersions VALUES ('ALBA', 'A1', '1.0', '..'), ('ORLANE', 'ESPERA', '1.6', '..'),
  ('ORLANE', 'ORLA 2', '1.5 BLUE', 'MERISCA');
UPDATE tVehicles SET InfoOptions = ';toit;Hiver;' WHERE idTVO = 21;
UPDATE tClients SET PASegment = ';SUV;', PAChoix1 = ';orla 2;A1;', PAChoix2 = ';A1;espera;' WHERE idClient = 30;
INSERT INTO tVehicles (idTVO, idVO, TypeVO, Concession, Site, NVO, StatutVD, InfoMarque, InfoModele, InfoTypeVersion)
  VALUES (22, 22, 2, 'MERISCA', 'NORD', 5002, 'EN DEMONSTRATION', 'ORLANE', 'ORLA 2', '1.0 ANCIENNE');
UPDATE StructDesc SET fieldInfo = 'ListVersions' WHERE descInfo = 'fVN3' AND vInfo = 'InfoTypeVersion';
)");
        AddField("fVO1", "InfoCouleur", "Couleur :", 0, 0, 1500, 111, 2, "SVO", "1", "ListRubrics");
        // fieldInfo names the reference table and, after the semicolon, the list type within it.
        // The order's options therefore draw only from the OptionsVN rows.
        AddField("fVN3", "InfoOptions", "", 0, 0, 3000, 110, 2, "SVO", "1", "ListOptions;OptionsVN");
        // The prefix cPA plus the field name gives cPAPASegment, cPAPAChoix1 and cPAPAChoix2 on
        // sheet 8.
        Page("_TCL", 9, "fCL9", "cPA", "tClients");
        AddField("fCL9", "idClient", "", 0, 0, 0, 109, 4, "READONLY", "1", "");
        for (const char* name : {"PASegment", "PAChoix1", "PAChoix2"})
            AddField("fCL9", name, name, 0, 0, 1650, 110, 2, "KUNDOR", "1", "");
        Page("_TVD", 0, "fVD0", "", "tVehicles");
        // The demonstration vehicle page is page 2, shown on sheet 1 with the prefix cVD, as used
        // by the type version cases below.
        Page("_TVD", 2, "fVD2", "cVD", "tVehicles");
        AddField("fVD2", "idTVO", "", 0, 0, 0, 109, 4, "SVO", "1", "");
        for (const char* name : {"NVO", "Site", "InfoMarque", "InfoModele"})
            AddField("fVD2", name, name, 0, 0, 1500, std::string(name) == "NVO" ? 109 : 111,
                     std::string(name) == "NVO" ? 4 : 2, "SVO", "1", "");
        AddField("fVD2", "InfoTypeVersion", "", 0, 0, 1500, 111, 2, "SVO", "1", "ListVersions");
    }

    // Grants the fixture user the super-administrators' group in the database. The tests call it
    // before showing a record.
    void SuperAdmin() const { Sql("INSERT INTO UserGroups VALUES ('1000042', 'SUPERADMINS');"); }

    // The window shown and active, the sheet in front, so that the focus moves for real.
    void Front(int sheet) {
        // The sheet is chosen before the window is shown and activated, so the focus changes that
        // follow act on visible controls.
        w->Tabs->setCurrentIndex(sheet);
        w->show();
        w->activateWindow();
        // A fatal assertion here returns only from Front; the calling test carries on after
        // recording the failure.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // Entering a combo with Ctrl held marks it for editing its list.
    QComboBox* Mark(int sheet, const char* name) {
        auto* box = Field<QComboBox>(sheet, name);
        // The focus moves to the number control of the same sheet first, so that the box receives
        // a real focus-in even if it already had focus. Sheet 0 uses cNVO, sheet 1 cVDNVO and any
        // other sheet cVNNVO.
        Field<QWidget>(sheet, sheet == 0 ? "cNVO" : sheet == 1 ? "cVDNVO" : "cVNNVO")->setFocus();
        // Ctrl counts as held from here on. It is not reset on return, so a later Mark or reload
        // sees it still set unless a test clears it.
        dialogs.ctrl = true;
        box->setFocus();
        return box;
    }
    QStringList Captions() const {
        QStringList captions;
        // Lists the captions of all dialogs shown since the list was last cleared, in order.
        for (const auto& shown : dialogs.shown)
            captions << shown.caption;
        return captions;
    }
};

TEST_F(ListBoxesTest, OptionsOfAnOrderSelectStoreAndSave) {
    // idTypeVO 2 shows vehicle 21 as an order, whose options field is on page 3 and sheet 2.
    ShowVehicle("21", {{"idTypeVO", "2"}});
    auto* options = Field<QListWidget>(2, "cVNInfoOptions");
    auto* button = Field<QPushButton>(2, "czVNOptions");
    auto* summary = w->findChild<QLabel*>("LbInfoOptions");
    EXPECT_EQ(itemsOf(options), (QStringList{"Pack hiver", "Pack techno", "Toit ouvrant"}));
    // Stored in another letter case and order, the keys still select their items.
    EXPECT_EQ(selectedOf(options), (QStringList{"Pack hiver", "Toit ouvrant"}));
    // The summary joins the selected descriptions with " - ", in list order.
    EXPECT_EQ(summary->text(), "Pack hiver - Toit ouvrant");
    EXPECT_FALSE(summary->isHidden());
    EXPECT_EQ(button->text(), "Options");
    EXPECT_EQ(button->toolTip(), "sélection des options");
    // An empty PendingSql right after the load means that selecting the stored keys is not counted
    // as a change.
    EXPECT_TRUE(w->State.Pages[3].PendingSql.isEmpty());

    // The pop-up: hidden until its button opens it, 200 x 480 while the user works in it.
    Front(2);
    EXPECT_TRUE(options->isHidden());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(options->isVisible());
    EXPECT_TRUE(options->hasFocus());
    EXPECT_EQ(options->size(), QSize(200, 480));
    EXPECT_TRUE(button->isHidden());

    // Clicking Pack techno adds it to the two already selected. The stored value is rebuilt from
    // the reference keys in list order, in upper case and wrapped in semicolons:
    // ";HIVER;TECH;TOIT;".
    QTest::mouseClick(options->viewport(), Qt::LeftButton, {},
                      options->visualItemRect(options->item(1)).center());
    EXPECT_EQ(DescOf(3, "InfoOptions").CurValue, ";HIVER;TECH;TOIT;");
    EXPECT_EQ(summary->text(), "Pack hiver - Pack techno - Toit ouvrant");
    for (int i : {0, 1, 2})
        options->item(i)->setSelected(false);
    // With nothing selected the stored value is the empty string, not ";;".
    EXPECT_EQ(DescOf(3, "InfoOptions").CurValue, "");
    EXPECT_EQ(summary->text(), "");
    options->item(2)->setSelected(true);
    // A single key is still wrapped: ";TOIT;".
    EXPECT_EQ(DescOf(3, "InfoOptions").CurValue, ";TOIT;");

    Field<QWidget>(2, "cVNNVO")->setFocus();
    // Moving the focus out of the pop-up hides it and brings its button back.
    EXPECT_TRUE(options->isHidden());
    EXPECT_TRUE(button->isVisible());
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    // Only the last state is sent, in one update keyed on idTVO.
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Update tVehicles set InfoOptions=';TOIT;' where (idTVO=21)"});
    EXPECT_EQ(Value("SELECT InfoOptions FROM tVehicles WHERE idTVO=21"), ";TOIT;");
}

TEST_F(ListBoxesTest, ModelListsFollowTheCustomersSite) {
    ShowCustomer("30");
    auto* inSite = Field<QListWidget>(8, "cPAPAChoix1");
    auto* others = Field<QListWidget>(8, "cPAPAChoix2");
    auto* segment = Field<QListWidget>(8, "cPAPASegment");
    // The segment ';SUV;' selects its item the same way the options do.
    EXPECT_EQ(selectedOf(segment), QStringList{"SUV"});
    // NORD sells ORLANE.
    EXPECT_EQ(itemsOf(inSite), (QStringList{"ESPERA", "ORLA 2"}));
    // Each box selects only from its own field. PAChoix1 holds ';orla 2;A1;', and the in-site box
    // lists only ESPERA and ORLA 2, so ORLA 2 alone is selected.
    EXPECT_EQ(selectedOf(inSite), QStringList{"ORLA 2"});
    // The box of the other makes lists A1 only, though ListModels also holds ORLA 3. The expected
    // items match the ListVersions rows.
    EXPECT_EQ(itemsOf(others), QStringList{"A1"});
    EXPECT_EQ(selectedOf(others), QStringList{"A1"});

    platform::SetControlText(Field<QComboBox>(6, "aSite"), "SUD"); // sells ALBA
    EXPECT_EQ(itemsOf(inSite), QStringList{"A1"});
    EXPECT_EQ(selectedOf(inSite), QStringList{"A1"});
    // The two lists swap with the site. ESPERA, stored in PAChoix2, is now selected in the box of
    // the other makes, while ORLA 2, stored in PAChoix1, is not.
    EXPECT_EQ(itemsOf(others), (QStringList{"ESPERA", "ORLA 2"}));
    EXPECT_EQ(selectedOf(others), QStringList{"ESPERA"});
    // The stored values wait for a click, which rebuilds them from what the box shows.
    EXPECT_EQ(DescOf(9, "PAChoix1").CurValue, ";orla 2;A1;");
    // Row 1 is ORLA 2. With ESPERA still selected, PAChoix2 becomes ";ESPERA;ORLA 2;", and the A1
    // stored before is lost because that box no longer lists it.
    others->item(1)->setSelected(true);
    EXPECT_EQ(DescOf(9, "PAChoix2").CurValue, ";ESPERA;ORLA 2;");
    inSite->item(0)->setSelected(false);
    // Clearing A1 leaves nothing selected in the in-site box, so PAChoix1 becomes "" and its "orla
    // 2" goes too.
    EXPECT_EQ(DescOf(9, "PAChoix1").CurValue, "");
}

TEST_F(ListBoxesTest, ASuperAdministratorAddsAndDeletesAColourWithAnApostrophe) {
    SuperAdmin();
    ShowVehicle("12");
    Front(0);
    QComboBox* colour = Mark(0, "cInfoCouleur");
    // The mark is only set for a super-administrator; see the test without the right below.
    ASSERT_TRUE(w->State.BlinkOn);
    const QString equip = Temp() + "/XmlEquip.xml";
    QFile::copy(equip, Temp() + "/XmlEquip-before.xml");

    // One Yes answers the confirmation; the closing "Fin d'Ajout" dialog takes no scripted answer.
    dialogs.answers = {platform::MsgAnswer::Yes};
    colour->setEditText("Gris d'argent");
    // Ctrl+S adds the edit text. The apostrophe is doubled in the statement sent, while the table
    // holds it single.
    QTest::keyClick(colour, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Insert into ListRubrics (RubricType, RubricIndex, RubricItem, RubricText) Values "
                          "('InfoCouleur', 0, '..' ,'Gris d''argent')"});
    EXPECT_EQ(Select("SELECT RubricText FROM ListRubrics WHERE RubricType='InfoCouleur'"),
              QStringList{"Gris d'argent"});
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Veuillez confirmer l'ajout de la valeur 'Gris d'argent' pour le champ "
                                     "'InfoCouleur'");
    EXPECT_EQ(Captions(), (QStringList{"Confirmation d'Ajout ", "Fin d'Ajout"}));
    EXPECT_EQ(dialogs.shown[1].text, "Ajout terminé");
    // An empty debug label means no record change is pending after the add.
    EXPECT_EQ(w->LbDebugInfo2->text(), "");
    // Reloaded: the next load lists the entry, the record's own colour unchanged.
    EXPECT_TRUE(itemsOf(colour).contains("Gris d'argent"));
    EXPECT_EQ(DescOf(1, "InfoCouleur").CurValue, "");

    dialogs.shown.clear();
    // Yes to the deletion; choosing the colour is a change of the record, dropped before the reload.
    dialogs.answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::No};
    Mark(0, "cInfoCouleur");
    ASSERT_TRUE(w->State.BlinkOn);
    colour->setCurrentIndex(colour->findText("Gris d'argent"));
    // Ctrl with the keypad minus deletes the current text. The statement doubles the apostrophe as
    // the insert did.
    QTest::keyClick(colour, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Delete * From ListRubrics where RubricType='InfoCouleur' and "
                          "RubricText='Gris d''argent'"});
    EXPECT_EQ(Captions(), (QStringList{"Confirmation de Suppression", "Fin de Suppression", "Actualisation"}));
    EXPECT_EQ(dialogs.shown[0].text, "Veuillez confirmer la suppression de la valeur 'Gris d'argent' pour le "
                                     "champ 'InfoCouleur'");
    EXPECT_EQ(dialogs.shown[1].text, "Suppression terminée");
    EXPECT_EQ(Value("SELECT count(*) FROM ListRubrics WHERE RubricType='InfoCouleur'"), "0");
    EXPECT_FALSE(itemsOf(colour).contains("Gris d'argent"));

    // A refused confirmation sends nothing.
    dialogs.shown.clear();
    dialogs.answers = {platform::MsgAnswer::No};
    colour->setEditText("Bleu");
    QTest::keyClick(colour, Qt::Key_S, Qt::ControlModifier);
    // A No to the confirmation sends no statement and shows no closing dialog.
    EXPECT_EQ(Received("AxUpdate"), QStringList{});
    EXPECT_EQ(Captions(), QStringList{"Confirmation d'Ajout "});
}

TEST_F(ListBoxesTest, AClientHoldingCachedListsSeesTheEditAtTwelveHoursOrWithCtrl) {
    ShowVehicle("12");
    const QString equip = Temp() + "/XmlEquip.xml";
    // A missing cache file reads as an empty string, so the contains checks simply fail.
    const auto lists = [&] { return server::LoadTextFile(equip).value_or(QString()); };
    ASSERT_FALSE(lists().contains("Gris d'argent"));
    // Another desk adds a colour, a model and a type version.
    for (const char* statement :
         {"Insert into ListRubrics (RubricType, RubricIndex, RubricItem, RubricText) Values ('InfoCouleur', "
          "0, "
          "'..' ,'Gris d''argent')",
          "Insert into ListModels (VMarque, VModele) Values ('ORLANE', 'ORLA 9')",
          "Insert into ListVersions (VMarque, VModele, VVersion, VConcession) Values ('ORLANE', 'ORLA 9', "
          "'2.0 TURBO', 'MERISCA')"})
        ASSERT_TRUE(w->Http().HttpExecute(Base() + "AxUpdate?XMLC_OutputFormat=XML&SQLExecute=" + statement,
                                          Temp() + "/XmlAXInsert.xml"));
    w->Http().UpdateParams(Base(), "MERISCA");
    // A reload without Ctrl keeps the cached lists already on disk.
    EXPECT_FALSE(lists().contains("Gris d'argent")); // the lists of this morning
    dialogs.ctrl = true;                             // a reload with Ctrl held
    w->Http().UpdateParams(Base(), "MERISCA");
    // Each fragment is the XML element the reload writes for one of the three inserted rows.
    for (const char* shown : {"<text>Gris d'argent</text>", "<vModel>ORLA 9</vModel>",
                              "<vnModel>ORLA 9</vnModel><vnVers>2.0 TURBO</vnVers>"})
        EXPECT_TRUE(lists().contains(shown)) << shown;
}

TEST_F(ListBoxesTest, TypeVersionsOfTheTabTheBoxStandsOn) {
    SuperAdmin();
    // %1 takes the version. The statement is limited to the user's dealership.
    const QString deleteVersion =
        "Delete * From ListVersions where VMarque='ORLANE' and VModele='ORLA 2' and "
        "VVersion='%1' and VConcession='MERISCA'";
    const struct {
        const char* id;
        const char* idTypeVO;
        int sheet;
        const char* box;
        const char* version;
        std::deque<platform::MsgAnswer> answers;
        QStringList statements;
        const char* finished;
    } cases[] = {
        // Choosing the type version to delete is a change of the record: saved, as asked, before
        // the reload.
        {"22",
         "3",
         1,
         "cVDInfoTypeVersion",
         "1.5 BLUE",
         {platform::MsgAnswer::Yes, platform::MsgAnswer::Yes},
         {deleteVersion.arg("1.5 BLUE"), "Update tVehicles set InfoTypeVersion='1.5 BLUE' where (idTVO=22)"},
         "Suppression terminée"},
        // Common to every dealership: the statement of the dealership deletes nothing, and says so.
        {"21",
         "2",
         2,
         "cVNInfoTypeVersion",
         "1.2 ALIZE",
         {platform::MsgAnswer::Yes},
         {deleteVersion.arg("1.2 ALIZE")},
         "Aucune suppression : la valeur '1.2 ALIZE' pour le champ 'InfoTypeVersion' n'existe pas pour votre "
         "concession"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Mark leaves Ctrl held, so it is cleared before the next case's load.
        dialogs.ctrl = false;
        ShowVehicle(c.id, {{"idTypeVO", c.idTypeVO}});
        Front(c.sheet);
        QComboBox* type = Mark(c.sheet, c.box);
        ASSERT_TRUE(w->State.BlinkOn);
        dialogs.shown.clear();
        dialogs.answers = c.answers;
        type->setCurrentIndex(type->findText(c.version));
        // Ctrl+D deletes here, as Ctrl with the keypad minus does for the colour.
        QTest::keyClick(type, Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(Received("AxUpdate"), c.statements);
        ASSERT_GE(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[1].text, c.finished);
        EXPECT_EQ(dialogs.shown[1].caption, "Fin de Suppression");
        EXPECT_EQ(dialogs.unexpected, 0);
        // No unscripted dialog appeared and every scripted answer was consumed.
        EXPECT_TRUE(dialogs.answers.empty());
    }
    // The vehicle keeps its saved version though the list row is gone. Only the '..' row of 1.2
    // ALIZE remains, hence the count of 1.
    EXPECT_EQ(Value("SELECT InfoTypeVersion FROM tVehicles WHERE idTVO=22"), "1.5 BLUE");
    EXPECT_EQ(Value("SELECT count(*) FROM ListVersions WHERE VVersion IN ('1.5 BLUE', '1.2 ALIZE')"), "1");
}

TEST_F(ListBoxesTest, NoMaintenanceWithoutTheSuperAdministratorsRight) {
    ShowVehicle("12");
    Front(0);
    QComboBox* colour = Mark(0, "cInfoCouleur");
    // Without the group, entering the box with Ctrl held sets no mark.
    EXPECT_FALSE(w->State.BlinkOn);
    colour->setEditText("Bleu");
    // Both add keys are tried. Neither sends a statement nor shows a dialog.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_S, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier}})
        QTest::keyClick(colour, key, modifiers);
    EXPECT_EQ(Received("AxUpdate"), QStringList{});
    EXPECT_TRUE(dialogs.shown.empty());

    // A box marked on a record where the user was super-administrator, then kept marked on one
    // where the right is gone: the request itself asks for the right.
    w->State.RightSuperAdmin = true;
    Mark(0, "cInfoCouleur");
    ASSERT_TRUE(w->State.BlinkOn);
    w->State.RightSuperAdmin = false;
    QTest::keyClick(colour, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Received("AxUpdate"), QStringList{});
    EXPECT_TRUE(dialogs.shown.empty());
}

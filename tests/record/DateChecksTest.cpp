// The limits of typed dates, the order's update date and production week, and the key filters,
// with real keys in the shown window against the server: one message box per exit, the loaded
// value back, the focus kept, and what the server receives after.
#include "TypingFixture.h"
#include "platform/DelphiDate.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

// Fixture that adds dated, coded and customer fields to the test form before each test, on top of
// the base typing fixture.
class DateChecksTest : public TypingTest {
protected:
    // Runs after the base setup, so the fields and rows added here are layered on what it
    // prepares. Three pages are used: fVO1 for the used-vehicle fields, fVN3 for the order fields
    // of vehicle 21, and fCL7 for the customer's mobile and birth date.
    void SetUp() override {
        TypingTest::SetUp();
        AddField("fVO1", "DateDisponibilite", "Disponible le :", 0, 0, 1500, 109, 1);
        AddField("fVO1", "Immatriculation", "Immat. :", 0, 0, 1500, 109, 2);
        // Each of the four order dates is added with its own name as its caption.
        for (const char* name : {"DateUpdateCde", "DateFabrication", "DateFacture", "DateCdeVW"})
            AddField("fVN3", name, name, 0, 0, 1500, 109, 1);
        AddField("fVN3", "StatutVN", "Statut :", 0, 0, 1500, 111, 2);
        AddField("fCL7", "CliMobile", "Mobile :", 0, 0, 1500, 109, 2, "KUNDOR");
        AddField("fCL7", "CliDateNaissance", "Date de naissance :", 0, 0, 1500, 109, 1, "KUNDOR");
        // Vehicle 21 starts with status COMMANDE. The two ListRubrics rows give the StatutVN combo
        // exactly COMMANDE and LIVRE to switch between.
        Sql("UPDATE tVehicles SET StatutVN = 'COMMANDE' WHERE idTVO = 21;"
            "INSERT INTO ListRubrics VALUES ('StatutVN', 1, '..', 'COMMANDE'), ('StatutVN', 2, '..', "
            "'LIVRE');");
    }
    // The server's date as loaded into the window state. Tests assert it is nonzero before
    // building limits or messages from it.
    platform::TDateTime Now() const { return w->State.ServerNow; }
    // Formats a date the way the mask shows it, for example "01/03/2009", so results can be
    // compared with control text and box messages.
    static QString Day(platform::TDateTime d) { return platform::DateToStr(d); }
    // The date typed as digits, as a user types into the mask.
    static QString Keys(platform::TDateTime d) { return Day(d).remove(u'/'); }
    // Unlike Leave(), this moves focus to a chosen control. Processing events lets the focus-out
    // checks run before the test asserts.
    void LeaveTo(QWidget* other) {
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

// DateEntree must lie between 01/01/2009 and today, MEC must be no later than today, and
// DateDisponibilite no earlier than today. The boundary day is accepted in each case.
TEST_F(DateChecksTest, ADateOutsideItsLimitsIsRefusedWithItsMessageTheLoadedValueBackAndTheFocusKept) {
    ShowActive("12");
    ASSERT_NE(Now(), 0);
    const QString now = Day(Now());
    const struct {
        const char* field;
        platform::TDateTime typed;
        QString message; // empty: accepted
    } cases[] = {
        {"DateEntree", Now() + 1,
         "La valeur du champ \"Entrée\" doit être comprise entre le \"01/01/2009\" et le \"" + now + "\""},
        {"DateEntree", platform::EncodeDate(2008, 12, 31),
         "La valeur du champ \"Entrée\" doit être comprise entre le \"01/01/2009\" et le \"" + now + "\""},
        {"DateEntree", Now(), ""},
        {"MEC", Now() + 1, "La valeur du champ \"MEC\" doit être inférieure au \"" + now + "\""},
        {"MEC", Now(), ""},
        {"MEC", platform::EncodeDate(1990, 5, 4), ""},
        {"DateDisponibilite", Now() - 1,
         "La valeur du champ \"Disponible le\" doit être supérieure au \"" + now + "\""},
        {"DateDisponibilite", Now(), ""},
    };
    // Each case reopens record 12 so that a previous case's typed value cannot leak in. The loaded
    // text is captured first so that a refusal can be checked against it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + Day(c.typed).toStdString());
        ShowActive("12");
        const QString loaded = Shown(c.field);
        // Cleared so that only this case's boxes are counted.
        dialogs.shown.clear();
        TypeKeys(c.field, Keys(c.typed));
        Leave();
        // Accepted: no box appears, the typed date stays, and focus has moved on.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(Shown(c.field), Day(c.typed));
            EXPECT_NE(w->focusWidget(), Edit(c.field));
            continue;
        }
        // Refused: exactly one box appears, the loaded value is restored, and the cursor stays in
        // the field. Save is disabled because nothing is left changed.
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, "Contrôle de la date saisie");
        EXPECT_EQ(dialogs.shown[0].text, c.message);
        EXPECT_EQ(Shown(c.field), loaded);
        EXPECT_EQ(w->focusWidget(), Edit(c.field));
        EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    }
    // The trace log must show MEC's change going through TestDateChange, under its field name
    // prefixed with "c".
    EXPECT_FALSE(TraceLines().filter("dans TestDateChange, nom du champ : cMEC").isEmpty());
}

// The buttons take no focus, and a tab click saves before the field is left: the limits are
// checked by the save itself, whichever way asked for it, with the cursor still in the field.
TEST_F(DateChecksTest, ADateOutsideItsLimitsIsNeverSavedWhateverAsksForTheSave) {
    const struct {
        const char* way;
        std::function<void()> ask;
    } ways[] = {
        {"Enregistrer", [this] { QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton); }},
        // The New button is greyed while a change waits; its command saves first all the same.
        {"New", [this] { Commands().JvXPBtnNewVOClick(); }},
        {"a tab click",
         [this] {
             // Tab 8 is asserted visible in the loop below before this click is relied on.
             QTabBar* bar = w->Tabs->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(8).center());
         }},
        {"another record asked for, answered Oui",
         [this] {
             // The reload question is answered Yes, so the pending change is saved first. The test
             // expects OnReloadQuery to return false because that save is refused.
             dialogs.answers = {platform::MsgAnswer::Yes};
             EXPECT_FALSE(w->OnReloadQuery());
             ASSERT_FALSE(dialogs.shown.empty());
             EXPECT_EQ(dialogs.shown.front().caption, "Actualisation");
             dialogs.shown.erase(dialogs.shown.begin()); // the question; the refusal comes after it
         }},
    };
    // Each way starts from a freshly shown record 12 with today + 1 typed, one day past
    // DateEntree's upper limit.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        ShowActive("12");
        ASSERT_NE(Now(), 0);
        ASSERT_TRUE(w->Tabs->isTabVisible(8));
        const QString loaded = Shown("DateEntree");
        dialogs.shown.clear();
        TypeKeys("DateEntree", Keys(Now() + 1)); // the cursor stays in the field
        ASSERT_TRUE(w->JvXPBtnSave->isEnabled());
        way.ask();
        QApplication::processEvents();
        // Exactly one box is expected per way: the refusal. For the reload way, the question has
        // already been erased.
        EXPECT_EQ(dialogs.shown.size(), 1u);
        for (const auto& box : dialogs.shown) {
            EXPECT_EQ(box.caption, "Contrôle de la date saisie");
            EXPECT_EQ(box.text,
                      "La valeur du champ \"Entrée\" doit être comprise entre le \"01/01/2009\" et le \"" +
                          Day(Now()) + "\"");
        }
        EXPECT_EQ(Shown("DateEntree"), loaded);
        EXPECT_EQ(w->focusWidget(), Edit("DateEntree"));
        // The tab click did not switch tabs, and the New command did not start a new record,
        // because the save before them was refused.
        EXPECT_EQ(w->Tabs->currentIndex(), 0);
        EXPECT_FALSE(w->State.FlagNewEnreg);
        EXPECT_TRUE(Received("AxUpdate").isEmpty());
        EXPECT_TRUE(Received("AxInsert").isEmpty());
        // Neither an update nor an insert reached the server, and the stored date is still the
        // loaded 2009-03-01.
        EXPECT_EQ(Value("SELECT DateEntree FROM tVehicles WHERE idTVO=12"), "2009-03-01");
        // Leaving the field afterwards finds the loaded date back: no second box.
        Leave();
        // Still one box in total: the restored value passes its check silently and leaves nothing
        // to save.
        EXPECT_EQ(dialogs.shown.size(), 1u);
        EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    }
    // A date within its limits typed the same way goes through the tab click's save.
    ShowActive("12");
    // Today is within the limits, so the same tab click saves and then switches to tab 8. The date
    // is stored as yyyy-mm-dd.
    TypeKeys("DateEntree", Keys(Now()));
    QTabBar* bar = w->Tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(8).center());
    EXPECT_EQ(w->Tabs->currentIndex(), 8);
    EXPECT_EQ(Value("SELECT DateEntree FROM tVehicles WHERE idTVO=12"),
              platform::FormatDateTime(u"yyyy-mm-dd", Now()).toStdString());
}

// 31 February 2009 does not exist. Only its own box is shown, and the loaded 01/03/2009 comes
// back.
TEST_F(DateChecksTest, AnImpossibleDateShowsOneBox) {
    ShowActive("12");
    dialogs.shown.clear();
    TypeKeys("DateEntree", "31022009");
    Leave();
    ASSERT_EQ(dialogs.shown.size(), 1u); // the impossible date's box, not a second one for its limits
    EXPECT_TRUE(dialogs.shown[0].text.contains("n'existe pas"));
    EXPECT_EQ(Shown("DateEntree"), "01/03/2009");
}

// A date emptied by the user (all selected, Delete) where a lower limit applies is no date: the
// user leaves the field freely, without a box, and the record is saved without that date.
TEST_F(DateChecksTest, AnEmptiedDateWithALowerLimitIsLeftFreelyAndSavedAsNoDate) {
    // A stored value of 2090-06-01 gives DateDisponibilite a loaded value after today, so its
    // lower limit can apply to the clearing.
    Sql("UPDATE tVehicles SET DateDisponibilite = '2090-06-01' WHERE idTVO = 12;");
    const struct {
        const char* field;
        QString loaded;
    } cases[] = {{"DateEntree", "01/03/2009"}, {"DateDisponibilite", "01/06/2090"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ShowActive("12");
        // A nonzero LimiteDateDeb means the record's lower limit is in force.
        ASSERT_NE(w->State.LimiteDateDeb, 0);
        ASSERT_EQ(Shown(c.field), c.loaded);
        dialogs.shown.clear();
        TypeKeys(c.field, "");
        LeaveTo(Edit("MEC"));
        // Events are processed several times so that any queued check gets a chance to show a box
        // before the assertion.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(w->focusWidget(), Edit("MEC"));
        EXPECT_EQ(Shown(c.field), "__/__/____");
        ASSERT_TRUE(w->JvXPBtnSave->isEnabled());
        ASSERT_TRUE(Commands().SaveChanges());
        EXPECT_TRUE(dialogs.shown.empty());
        // Exactly one update is sent, setting only the cleared field to NULL. Reopening the record
        // shows the empty mask again.
        EXPECT_EQ(Received("AxUpdate"),
                  QStringList{"Update tVehicles set " + QString(c.field) + "=NULL where (idTVO=12)"});
        EXPECT_EQ(Value("SELECT " + std::string(c.field) + " IS NULL FROM tVehicles WHERE idTVO=12"), "1");
        ShowActive("12");
        EXPECT_EQ(Shown(c.field), "__/__/____");
    }
}

// 2008-06-01 lies before the 2009 lower limit. Retyping the same date is accepted without a box
// and leaves nothing to save.
TEST_F(DateChecksTest, ALoadedDateOutsideTodaysLimitsIsKeptUnchangedButNotChangedToAnotherOne) {
    Sql("UPDATE tVehicles SET DateEntree = '2008-06-01' WHERE idTVO = 12;");
    ShowActive("12");
    ASSERT_EQ(Shown("DateEntree"), "01/06/2008");
    TypeKeys("DateEntree", "01062008");
    Leave();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_NE(w->focusWidget(), Edit("DateEntree"));
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());

    // A different date that is also out of range is refused and the loaded date restored.
    // SaveChanges then succeeds while sending no update.
    TypeKeys("DateEntree", "02062008");
    Leave();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(Shown("DateEntree"), "01/06/2008");
    EXPECT_TRUE(Commands().SaveChanges());
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_EQ(Value("SELECT DateEntree FROM tVehicles WHERE idTVO=12"), "2008-06-01");
}

// A far-future Opt_LimiteDateDeb leaves LimiteDateDeb at 0. DateEntree then accepts today + 30,
// while MEC still refuses today + 1.
TEST_F(DateChecksTest, WithTheRecordLimitsSwitchedOffOnlyTheServerDateChecksRemain) {
    Sql("UPDATE OptDates SET Opt_LimiteDateDeb = '2999-01-01';");
    ShowActive("12");
    ASSERT_EQ(w->State.LimiteDateDeb, 0);
    ASSERT_NE(Now(), 0);
    TypeKeys("DateEntree", Keys(Now() + 30));
    Leave();
    EXPECT_TRUE(dialogs.shown.empty());
    TypeKeys("MEC", Keys(Now() + 1));
    Leave();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    ASSERT_TRUE(Commands().SaveChanges());
    // Only DateEntree is sent, as mm/dd/yyyy between # signs. The refused MEC was restored and so
    // is not part of the update.
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Update tVehicles set DateEntree=#" +
                          platform::FormatDateTime(u"mm/dd/yyyy", Now() + 30) + "# where (idTVO=12)"});
}

TEST_F(DateChecksTest, ABirthDateIsNoLaterThanEighteenYearsAgo) {
    // The limit is 18 years before the local date. QDate::addYears turns 29 February into 28
    // February in a non-leap year, so on 29/02/2024 the limit is 28/02/2006.
    const QDate adult = platform::ToQDateTime(platform::Date()).date().addYears(-18);
    const platform::TDateTime limit = platform::EncodeDate(adult.year(), adult.month(), adult.day());
    // The limit itself is accepted. One day later is refused with one box, and the control is
    // emptied rather than restored.
    for (const platform::TDateTime typed : {limit, limit + 1}) {
        ShowCustomer("30");
        Activate();
        dialogs.shown.clear();
        QWidget* birth = DescOf(7, "CliDateNaissance").ValueControl;
        TypeKeys(birth, Keys(typed));
        LeaveTo(DescOf(7, "CliNom").ValueControl);
        if (typed == limit) {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(platform::ControlText(birth), Day(limit));
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].text,
                      "La valeur du champ \"Date de naissance\" doit être inférieure au \"" + Day(limit) +
                          "\"");
            EXPECT_EQ(platform::ControlText(birth), "__/__/____");
        }
    }
}

TEST_F(DateChecksTest, AChangedOrderFieldDatesTheOrderAndTheProductionWeekShows) {
    ShowVehicle("21");
    // "_TVN" is asserted first, because the order fields on page 3 only apply to this kind of
    // record.
    ASSERT_EQ(w->State.RecordKind, "_TVN");
    const QString now = platform::DateToStr(w->State.ServerNow);
    auto* status = qobject_cast<QComboBox*>(DescOf(3, "StatutVN").ValueControl);
    ASSERT_NE(status, nullptr);
    QWidget* updated = DescOf(3, "DateUpdateCde").ValueControl;
    ASSERT_EQ(platform::ControlText(updated), "__/__/____");

    // Changing the status stamps DateUpdateCde with the server date.
    platform::SetControlText(status, "LIVRE");
    EXPECT_EQ(platform::ControlText(updated), now);
    // The stamped date is cleared by hand so the next step can show whether returning to the
    // loaded status stamps it again.
    platform::SetControlText(updated, "");
    platform::SetControlText(status, "COMMANDE"); // back to the loaded value: nothing dated
    EXPECT_EQ(platform::ControlText(updated), "__/__/____");
    platform::SetControlText(status, "LIVRE");
    platform::SetControlText(status, "COMMANDE"); // the date once set stays
    EXPECT_EQ(platform::ControlText(updated), now);

    // The production-week label on page 2 stays hidden until a production date is typed. For
    // 15/03/2009, a Sunday, the ISO week is 11, so it shows "2009s11".
    auto* week = Field<QLabel>(2, "LbDateFabrication");
    EXPECT_FALSE(week->isVisible());
    Type(3, "DateFabrication", "15/03/2009");
    EXPECT_EQ(week->text(), "2009s11");
    ASSERT_TRUE(Commands().SaveChanges());
    const QStringList sent = Received("AxUpdate");
    ASSERT_EQ(sent.size(), 1);
    // The update carries both the typed production date and the stamped order date in mm/dd/yyyy
    // form.
    EXPECT_TRUE(sent[0].contains("DateFabrication=#03/15/2009#")) << sent[0].toStdString();
    EXPECT_TRUE(sent[0].contains("DateUpdateCde=#" +
                                 platform::FormatDateTime(u"mm/dd/yyyy", w->State.ServerNow) + "#"));
    EXPECT_EQ(Value("SELECT DateUpdateCde FROM tVehicles WHERE idTVO=21"),
              platform::FormatDateTime(u"yyyy-mm-dd", w->State.ServerNow).toStdString());
}

// Each row gives the keys typed and the text expected both in the control and in the field's
// CurValue.
TEST_F(DateChecksTest, KeyFiltersKeepDigitsAndUpperCaseLetters) {
    const struct {
        int page;
        const char* field;
        QString keys;
        QString shown;
    } cases[] = {
        {1, "Immatriculation", "ab-12 cd", "AB12CD"},
        {1, "Immatriculation", "éa1", "A1"},
        // A telephone number keeps every key: it is checked as a whole when the field is left.
        {7, "CliMobile", "06 12", "06 12"},
        {7, "CliMobile", "+33a6", "+33a6"},
        {7, "CliNom", "dupont é", "DUPONT é"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        // Page 1 cases use vehicle 12, while the customer cases reopen customer 30 and activate
        // it.
        if (c.page == 1)
            ShowActive("12");
        else {
            ShowCustomer("30");
            Activate();
        }
        QWidget* edit = DescOf(c.page, c.field).ValueControl;
        TypeKeys(edit, c.keys);
        EXPECT_EQ(platform::ControlText(edit), c.shown);
        EXPECT_EQ(DescOf(c.page, c.field).CurValue, c.shown);
    }
    // The last typed customer name is saved: ASCII letters are upper-cased, while "é" is kept as
    // typed.
    ASSERT_TRUE(Commands().SaveChanges());
    EXPECT_EQ(Value("SELECT CliNom FROM tClients WHERE idClient=30"), "DUPONT é");
}

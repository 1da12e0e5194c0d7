// The journal of pending edits on the demo dealership's records, in the window composed as the
// program composes it: it keeps what the user typed or chose and nothing the form computed from
// it, names those values in its question, brings them back with the figures that follow from them,
// and names the ones it could not bring back.
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "platform/ScriptedDialogs.h"
#include "record/EditJournal.h"
#include "support/DemoFolder.h"
#include "support/DemoWindow.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

using platform::MsgAnswer;
using platform::Require;

class DemoJournalTest : public ::testing::Test {
protected:
    DemoFolder demo{false};
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<DemoWindow> w;

    // The window on a record; the one before it ends as in a crash, without closing.
    void Open(const char* idTVO, const char* idTypeVO, const char* idUser) {
        w.reset();
        ASSERT_TRUE(demo.WriteIni(idTVO, "", idTypeVO, idUser));
        w = std::make_unique<DemoWindow>(dialogs);
        ASSERT_EQ(w->window.WarningLine(), "");
    }
    QString Text(int sheet, const char* name) const {
        return platform::ControlText(Require<QWidget>(w->window.Sheets[sheet], name));
    }
    void Type(int sheet, const char* name, const QString& text) {
        platform::SetControlText(Require<QWidget>(w->window.Sheets[sheet], name), text);
    }
    std::vector<QString> Kept() const {
        std::vector<QString> names;
        if (const auto journal = record::ReadJournal(record::JournalFileName()))
            for (const record::JournalField& f : journal->Fields)
                names.push_back(f.FieldName);
        return names;
    }
    // Another desk stores a value meanwhile.
    void Store(const std::string& statement) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(demo.dir.filePath("demo.sqlite").toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
};

TEST_F(DemoJournalTest, ATypedPriceIsTheOneValueKeptAndItsMarginsFollowItBack) {
    Open("1001", "1", "1000005");
    const char* const margins[] = {"ccTVA", "cMBrute", "cMNette"};
    const QString before = Text(0, "cMBrute");
    Type(0, "cPrixVente", "23456.50");
    std::vector<QString> computed;
    for (const char* name : margins)
        computed.push_back(Text(0, name));
    ASSERT_NE(computed[1], before); // the margins did follow the price
    EXPECT_EQ(Kept(), std::vector<QString>{"PrixVente"});

    dialogs.answers = {MsgAnswer::Yes};
    Open("1001", "1", "1000005");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Modifications non enregistrées");
    EXPECT_EQ(dialogs.shown[0].text,
              "Garvex s'est arrêté avant d'enregistrer 1 modification(s) de cette fiche :\r\n"
              "- Prix de vente : 23456.50\r\n"
              "Reprendre les valeurs saisies ? (Non : elles sont abandonnées)");
    EXPECT_EQ(dialogs.shown[0].defaultAnswer, MsgAnswer::Yes);
    EXPECT_EQ(Text(0, "cPrixVente"), "23456.50");
    for (std::size_t i = 0; i < computed.size(); ++i)
        EXPECT_EQ(Text(0, margins[i]), computed[i]) << margins[i];
    EXPECT_TRUE(w->window.JvXPBtnSave->isEnabled());
    EXPECT_EQ(Kept(), std::vector<QString>{"PrixVente"});
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(DemoJournalTest, AListChoiceComesBackAndAValueStoredMeanwhileIsNamedAsNotRestored) {
    Open("1009", "3", "1000001");
    auto* options = Require<QListWidget>(w->window.Sheets[1], "cVDInfoOptions");
    QString chosen; // the first option not yet chosen
    for (int i = 0; i < options->count() && chosen.isEmpty(); ++i)
        if (!options->item(i)->isSelected()) {
            chosen = options->item(i)->text();
            options->item(i)->setSelected(true);
        }
    ASSERT_FALSE(chosen.isEmpty());
    Type(1, "cVDPrixVente", "19990");
    EXPECT_EQ(Kept(), (std::vector<QString>{"PrixVente", "InfoOptions"}));

    Store("UPDATE tVehicles SET PrixVente = 18000 WHERE idTVO = 1009;");
    dialogs.answers = {MsgAnswer::Yes};
    Open("1009", "3", "1000001");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(
        dialogs.shown[0].text.contains("2 modification(s) de cette fiche :\r\n- Prix de vente : 19990\r\n"
                                       "- InfoOptions : "))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains(chosen));
    EXPECT_EQ(dialogs.shown[1].text, "Ces valeurs n'ont pas pu être reprises :\r\n- Prix de vente : 19990");
    EXPECT_EQ(dialogs.shown[1].buttons, platform::MsgButtons::Ok);

    options = Require<QListWidget>(w->window.Sheets[1], "cVDInfoOptions");
    ASSERT_EQ(options->findItems(chosen, Qt::MatchExactly).size(), 1);
    EXPECT_TRUE(options->findItems(chosen, Qt::MatchExactly)[0]->isSelected());
    EXPECT_EQ(Text(1, "cVDPrixVente"), "18000.00"); // what is stored now, not what was typed on it
    const QString pending = w->window.State.Pages[2].PendingSql;
    EXPECT_TRUE(pending.contains("InfoOptions=")) << pending.toStdString();
    EXPECT_FALSE(pending.contains("PrixVente")) << pending.toStdString();
    EXPECT_EQ(Kept(), std::vector<QString>{"InfoOptions"});
}

} // namespace

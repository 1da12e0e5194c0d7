#pragma once
// The window as the program composes it with the follow-up, the search panel, the duplicate boxes
// and the SMS test, over the record fixture's dealership: customers 30 DUPONT Marie, 31 DUPONT Jean
// (mobile 0612345678, home 0320123456) and 32 O'NEIL Sean, and Devaux (1000999), the developer
// who sees the SMS test button.
#include "followup/FollowUpFixture.h"
#include "search/Duplicates.h"
#include "search/SearchPanel.h"
#include "search/SmsTest.h"
#include "server/Requests.h"

#include <QPushButton>
#include <QTest>

class CustomerTabTest : public FollowUpTest {
protected:
    std::unique_ptr<search::TSearchPanel> panel; // these go before the window, as in the program
    std::unique_ptr<search::TDuplicates> duplicates;

    void SetUp() override {
        FollowUpTest::SetUp();
        for (const char* field : {"CliEmail", "CliMobile", "CliTelDom"})
            AddField("fCL7", field, field, 0, 0, 1500, 109, 2, "KUNDOR");
        Sql(R"(
INSERT INTO tClients (idClient, Concession, Site, idCom, CliNom, CliPrenom, CliMobile, CliTelDom) VALUES
  (31, 'MERISCA', 'NORD', 7, 'DUPONT', 'Jean', '0612345678', '0320123456'),
  (32, 'MERISCA', 'NORD', 7, 'O''NEIL', 'Sean', '0698765432', NULL);
INSERT INTO Users VALUES ('1000999', 'Devaux', 'MERISCA', '#', 'NORD');
INSERT INTO UserGroups VALUES ('1000999', 'KUNDOR');
)");
    }
    void TearDown() override {
        duplicates.reset();
        panel.reset();
        FollowUpTest::TearDown();
    }

    // The window on a customer ("-1": a new one), with `more` INI keys.
    void Open(const QString& id, Keys more = {}) {
        duplicates.reset();
        panel.reset();
        followUp.reset();
        lists.reset();
        more.insert(more.begin(), {{"idTVO", ""}, {"idClient", id}});
        w = Create(more);
        record::TRecordForm& form = Form(*w);
        lists = std::make_unique<lists::PickLists>(*w);
        record::ConnectPickLists(form, *lists);
        followUp = std::make_unique<followup::TFollowUp>(*w, form, *lists);
        panel = std::make_unique<search::TSearchPanel>(*w);
        panel->Reload = [&form] { form.Commands.JvXPBtnActualizeClick(); };
        panel->SaveChanges = [&form] { return form.Commands.SaveChanges(); };
        panel->ConfirmLeave = [&form](const QString& question, const QString& caption) {
            return form.Commands.ConfirmLeave(question, caption);
        };
        duplicates = std::make_unique<search::TDuplicates>(*w, *panel, form.Layout);
        followUp->Identity.setDblChange = [this](const QString& kind) { duplicates->setDblChange(kind); };
        new search::TSmsTest(*w);
        w->show();
        w->Timer1Timer();
    }
    // A new customer, as the "CL" button starts one from a stored customer.
    void OpenNewCustomer() {
        Open("30");
        QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
        ASSERT_EQ(w->State.idClient, "-2");
    }

    // Heartbeat ticks, all of them or `ticks`.
    void Tick(int ticks = 12) {
        for (int i = 0; i < ticks; ++i)
            w->Timer1Timer();
    }
    // The duplicate count queries the server received since the last call.
    QStringList CountQueries() {
        QStringList counts = Received("AxQuery");
        counts = counts.filter(QRegularExpression("^select count\\(idClient\\)"));
        return counts;
    }
    void Click(QWidget* control, bool ctrl = false) {
        dialogs.ctrl = ctrl;
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        dialogs.ctrl = false;
    }
};

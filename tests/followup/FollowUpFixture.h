#pragma once
// The window as the program composes it with the customer follow-up, over the record fixture's
// dealership: customer 30 (DUPONT Marie) of site NORD, followed by staff 7.
#include "followup/FollowUp.h"
#include "record/SavingFixture.h"

class FollowUpTest : public SavingTest {
protected:
    std::unique_ptr<followup::TFollowUp> followUp;

    void SetUp() override {
        SavingTest::SetUp();
        AddField("fCL7", "CliCivilite", "Civilité :", 0, 0, 1500, 111, 2, "KUNDOR");
        Sql("INSERT INTO ListRubrics VALUES ('CliCivilite', 1, '..', 'M.'), ('CliCivilite', 2, '..', 'Mme');"
            "UPDATE tClients SET CliCivilite = 'Mme' WHERE idClient = 30;");
    }
    void TearDown() override {
        followUp.reset();
        SavingTest::TearDown();
    }
    void OpenCustomer(const QString& id) {
        followUp.reset();
        lists.reset();
        w = Create({{"idTVO", ""}, {"idClient", id}});
        lists = std::make_unique<lists::PickLists>(*w);
        record::ConnectPickLists(Form(*w), *lists);
        followUp = std::make_unique<followup::TFollowUp>(*w, Form(*w), *lists);
        w->Timer1Timer();
    }
};

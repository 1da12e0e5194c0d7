// The identity line of a customer in the header and the caption, as loaded and as typed, and the
// form of address saved.
#include "FollowUpFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TEST_F(FollowUpTest, TheIdentityFollowsTheLoadedCustomerAndEveryChangeOfItsThreeFields) {
    OpenCustomer("30");
    EXPECT_EQ(w->xcIdentity->text(), "Mme DUPONT Marie");
    EXPECT_EQ(w->windowTitle(), "KundorII - Mme DUPONT Marie");

    Type(7, "CliCivilite", "M.");
    EXPECT_EQ(w->xcIdentity->text(), "M. DUPONT Marie");
    EXPECT_EQ(w->windowTitle(), "KundorII - M. DUPONT Marie");
    Type(7, "CliPrenom", "jEAN");
    Type(7, "CliNom", "durand");
    EXPECT_EQ(w->xcIdentity->text(), "M. DURAND Jean");

    ASSERT_TRUE(Commands().SaveChanges());
    const QStringList sent = Received("AxUpdate");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains("CliCivilite='M.'")) << sent[0].toStdString();
    EXPECT_EQ(
        Value("SELECT CliCivilite || '|' || CliNom || '|' || CliPrenom FROM tClients WHERE idClient=30"),
        "M.|durand|jEAN");
}

TEST_F(FollowUpTest, OnlyTheFormOfAddressChangedMarksItForSaving) {
    OpenCustomer("30");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    Type(7, "CliCivilite", "M.");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
    EXPECT_EQ(DescOf(7, "CliCivilite").CurValue, "M.");
}

TEST_F(FollowUpTest, TheHeaderFollowsTheTypedEmailMobileAndHomeTelephone) {
    OpenCustomer("30");
    const struct {
        const char* field;
        const char* typed;
        QLineEdit* app::TAxGarvex::*header;
        const char* shown;
    } cases[] = {
        {"aCliEmail", "Marie.Dupont@Example.fr", &app::TAxGarvex::xcInfoField1, "marie.dupont@example.fr"},
        {"aCliMobile", "0612345678", &app::TAxGarvex::xcInfoField2, "06.12.34.56.78"},
        {"aCliTelDom", "0320123456", &app::TAxGarvex::xcInfoField3, "03.20.12.34.56"},
    };
    for (const auto& c : cases) {
        platform::SetControlText(Field(6, c.field), c.typed);
        EXPECT_EQ((w.get()->*c.header)->text(), c.shown) << c.field;
    }
}

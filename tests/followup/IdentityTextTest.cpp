// The customer's identity line from the form of address, the name and the first name.
#include "followup/IdentityText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(IdentityText, NameInCapitalsFirstNameWithACapitalInitial) {
    const struct {
        const char *civilite, *nom, *prenom, *identity;
    } cases[] = {
        {"M.", "abc", "dEF", "M. ABC Def"},
        {"", "Ghi", "jkl", "GHI Jkl"},
        {"X", "", "mno", "X  Mno"},
        {"", "", "a", "A"},
        {"Mme", "dupont", "", "Mme DUPONT "},
        {"", "", "", ""},
        {"", "éric", "élodie", "éRIC élodie"}, // accented letters stay as typed
    };
    for (const auto& c : cases)
        EXPECT_EQ(followup::IdentityText(QString::fromUtf8(c.civilite), QString::fromUtf8(c.nom),
                                         QString::fromUtf8(c.prenom)),
                  QString::fromUtf8(c.identity))
            << c.civilite << "|" << c.nom << "|" << c.prenom;
}

#pragma once
// The duplicate-customer boxes of the customer tab: beside the last name, first name, mobile and
// home telephone, each shows how many customers already have the value typed there, one second
// after the last change, and a click on it opens the search panel on that value.
#include <QObject>
#include <QString>
#include <array>

class QLineEdit;

namespace app {
class TAxGarvex;
}
namespace record {
class TLayout;
}

namespace search {

class TSearchPanel;

class TDuplicates : public QObject {
    Q_OBJECT
public:
    // Creates the four boxes, hidden, and takes the heartbeat's duplicate check. A loaded record
    // shows them when it is a new one. Destroy it before the window.
    TDuplicates(app::TAxGarvex& form, TSearchPanel& panel, record::TLayout& layout);
    ~TDuplicates() override;

    QString DupCheckKind; // the check that runs when DupCheckCountdown runs out
    QLineEdit *DblNom, *DblIdent, *DblMobile, *DblTelDom;

    // A change of a checked field ("Nom", "Ident", "Mobile" or "TelDom"): its check runs one
    // second after the last one.
    void setDblChange(const QString& kind);
    void HttpGetDblInfo();
    // The search panel on the value beside the box; Ctrl held searches with "like".
    void DblClick(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Check {
        const char* kind;
        QWidget* field;
        QLineEdit* box;
    };
    const Check* checkOf(const QString& kind) const;

    app::TAxGarvex& F;
    TSearchPanel& m_panel;
    QWidget *aCliNom, *aCliPrenom, *aCliMobile, *aCliTelDom;
    std::array<Check, 4> m_checks;
};

} // namespace search

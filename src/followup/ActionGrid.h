#pragma once
// The customer's follow-up actions on the customer tab: the grid ngAction, one card per action
// (when, by whom, what and about what, the comment, and when, by whom, about what and how urgently
// to call again), newest first, at most 99.
#include <QObject>
#include <QString>

namespace app {
class TAxGarvex;
}
namespace record {
class TLineGrid;
}

namespace followup {

class TActionGrid : public QObject {
public:
    static constexpr int Columns = 10;
    static constexpr int MaxRows = 99;
    static constexpr int CardHeight = 66;
    enum State { Deletable = 0, NewAction = 1, Kept = 2 };

    explicit TActionGrid(app::TAxGarvex& form);

    void LoadInfoAction();
    // A new customer has no action.
    void EmptyGrid();
    // The text a card shows for a stored value: a list's item, a staff member's name, or the value.
    QString ShownText(int line, int column) const;

    record::TLineGrid* ngAction;

private:
    void configureColumns();

    app::TAxGarvex& F;
};

} // namespace followup

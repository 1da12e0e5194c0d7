#pragma once
// The refurbishment costs of a vehicle on its costs tab: the grid ngFrevo (one row per cost, the
// new-row line last for those who may add), the statement of each edited row, the add and delete
// icons, and the totals by type below it, which feed the margins.
#include "record/RecordModel.h"

#include <QObject>
#include <functional>

class QLineEdit;

namespace app {
class TAxGarvex;
}
namespace record {
class TLineGrid;
}

namespace economics {

class TFrevoGrid : public QObject {
public:
    static constexpr int Columns = 8;
    static constexpr int MaxRows = 99;
    enum State { Deletable = 0, NewRow = 1, Kept = 2 };

    explicit TFrevoGrid(app::TAxGarvex& form);

    // What the grid asks of the record form; SaveChanges reloads the record once a row was
    // inserted or deleted.
    std::function<bool()> SaveChanges;
    std::function<void()> UpdateTVAetMarges;

    void LoadInfoFrevo();
    // Rebuilds the statement of line n (its deletion for -n); true when one is pending.
    bool TestFrevoUpdate(int n);
    void UpdateCumulFrevo();

    // The grid's events.
    void ngFrevoEdit(int line, int column, const QString& text);
    bool ngFrevoBeforeSelect(int line);
    void ngFrevoCellClick(int line);
    bool CellEditable(int line, int column) const;

    record::TLineGrid* ngFrevo;

private:
    void configureColumns();
    bool holds(const QString& rightsTag) const;
    // The record's delivery date, which ends the month of the FDM totals.
    QString deliveryDate() const;
    // A typed date outside the costs' period is refused (false) with its message.
    bool acceptDate(int line, const QString& text);
    void sendNow(int n);

    app::TAxGarvex& F;
    QString m_rightsTag; // FrevoRightsTag: who may add rows
    bool m_configured = false;
    QLineEdit *m_totals[5], *m_totalsFDM[5];
};

} // namespace economics

#pragma once
// The figures computed beside the prices: VAT and margins of a used vehicle, the balance and the
// treasury and settlement dates of a new one, and who may edit the warranty fields.
#include <QObject>
#include <functional>

class QWidget;

namespace app {
class TAxGarvex;
}

namespace economics {

class TPrices : public QObject {
public:
    explicit TPrices(app::TAxGarvex& form);

    // What the handlers record before recomputing: a typed edit, a list choice.
    std::function<void(QWidget* sender)> EditChange, CBoxChange;
    // The header's third field, which shows the order's dates.
    std::function<void()> setInfoField3;

    // Attaches the change handlers of the price, date and list controls.
    void AttachHandlers();

    void UpdateTVAetMarges();
    void UpdateSoldeVN();
    void UpdateDateEcheanceTresorerie();
    void UpdateGarantieRights();
    // Folds the accounting panel to its title line, or unfolds it; its bottom edge stays in place.
    void LbPanelComptaClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* named(int sheet, const char* name) const;
    double amount(int sheet, const char* name) const;
    double date(int sheet, const char* name) const;
    void show(int sheet, const char* name, const QString& text);

    app::TAxGarvex& F;
    QWidget *m_panelCompta, *m_lbPanelCompta;
    int m_unfoldedHeight;
};

} // namespace economics

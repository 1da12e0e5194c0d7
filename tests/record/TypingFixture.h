#pragma once
// The window shown and active, with real keys typed into its fields and the focus leaving them, as
// a user does: the checks on leaving a field run as they do for the user.
#include "SavingFixture.h"
#include "support/TypeKeys.h"

#include <QApplication>

class TypingTest : public SavingTest {
protected:
    void ShowActive(const QString& id) {
        ShowVehicle(id);
        Activate();
    }
    void Activate() {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    QWidget* Edit(const char* field) { return DescOf(1, field).ValueControl; }
    // Into the field with the mouse, every key of the text.
    void TypeKeys(const char* field, const QString& text) { TypeKeys(Edit(field), text); }
    void TypeKeys(QWidget* edit, const QString& text) { ::TypeKeys(edit, text); }
    void Leave() {
        Field(0, "cNVO")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents(); // the refused field takes the focus back
    }
    QString Shown(const char* field) { return platform::ControlText(Edit(field)); }
};

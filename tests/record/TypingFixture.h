#pragma once
// The window shown and active, with real keys typed into its fields and the focus leaving them, as
// a user does: the checks on leaving a field run as they do for the user.
#include "SavingFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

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
    void TypeKeys(QWidget* edit, const QString& text) {
        edit->setFocus(Qt::MouseFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(edit)) {
            line->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            line->home(false);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) {
            memo->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
        }
        for (QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(edit, char(c.unicode()));
            else // "€", a no-break blank: keys of their own, with their text
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void Leave() {
        Field(0, "cNVO")->setFocus(Qt::TabFocusReason);
        QApplication::processEvents(); // the refused field takes the focus back
    }
    QString Shown(const char* field) { return platform::ControlText(Edit(field)); }
};

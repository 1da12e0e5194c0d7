// The demo dealership's used vehicle in the window composed as the program composes it: the
// printed sheets save first, and a date outside its limits typed just before is refused, with
// nothing written. Imprimer takes no focus: its save refuses the date and nothing is printed; the
// margin sheet's button takes the focus, so the field's exit check refuses it first and the sheet
// shows the stored record.
#include "platform/DelphiDate.h"
#include "platform/FormBuilder.h"
#include "platform/ScriptedDialogs.h"
#include "support/DemoFolder.h"
#include "support/DemoWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(DemoSaveChecks, APrintedSheetAskedWithADateOutsideItsLimitsInTheFieldSavesNothing) {
    const DemoFolder demo(false);
    platform::ScriptedDialogs dialogs;
    for (const auto& [button, printed] : {std::pair{"JvXPBtnPrint", false}, {"czFeuilleMarge", true}}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(demo.WriteIni("1001", "", "1", "1000005"));
        DemoWindow opened(dialogs);
        app::TAxGarvex& w = opened.window;
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* entered = platform::Require<QLineEdit>(w.Sheets[0], "cDateEntree");
        const QString loaded = entered->text();
        const platform::TDateTime now = w.State.ServerNow;
        ASSERT_NE(now, 0);
        dialogs.shown.clear();
        dialogs.opened.clear();
        entered->setFocus(Qt::MouseFocusReason);
        entered->selectAll();
        QTest::keyClick(entered, Qt::Key_Delete);
        entered->home(false);
        QTest::keyClicks(entered, platform::DateToStr(now + 1).remove(u'/'));
        ASSERT_TRUE(w.JvXPBtnSave->isEnabled());

        auto* print = w.findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(print, nullptr);
        ASSERT_TRUE(print->isEnabled());
        QTest::mouseClick(print, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, "Contrôle de la date saisie");
        EXPECT_TRUE(
            dialogs.shown[0].text.startsWith("La valeur du champ \"Date d'entrée\" doit être comprise"))
            << dialogs.shown[0].text.toStdString();
        EXPECT_EQ(entered->text(), loaded);
        EXPECT_EQ(dialogs.opened.size(), printed ? 1 : 0);
        EXPECT_FALSE(w.JvXPBtnSave->isEnabled());
        // What the server holds is what was loaded.
        opened.form.Commands.JvXPBtnActualizeClick();
        EXPECT_EQ(entered->text(), loaded);
    }
}

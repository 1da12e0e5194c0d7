#pragma once
// The value controls the form needs beyond Qt's plain edit and combo box.
#include <QLineEdit>
#include <QPlainTextEdit>

class QAction;
class QCalendarWidget;
class QMenu;
class QToolButton;

namespace platform {

// A memo whose text keeps its line breaks as CR LF. In one-line mode it looks like an edit: no
// scroll bars, no wrapping, Enter inserts nothing.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr, bool oneLine = false);
    QString Text() const;
    void SetText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_oneLine;
};

// A "dd/mm/yyyy" edit behind the mask "__/__/____", with a calendar pop-up. A click into the empty
// mask puts the cursor on its first place; ".", "," or "-" typed stand for "/"; a whole date pasted
// ("13.03.2024", "2024-03-13", "1/3/24") replaces the text, laid out on the mask.
class TDatePicker : public QLineEdit {
    Q_OBJECT
public:
    static constexpr QStringView EmptyText = u"__/__/____";
    explicit TDatePicker(QWidget* parent = nullptr);
    // The shown text: "__/__/____" when empty, "01/__/____" when half typed.
    QString Text() const { return displayText(); }
    void SetText(const QString& text);
    void ShowCalendar();
    // Pastes the clipboard as the keyboard and the context menu do.
    void Paste();
    // The Paste entry of an edit's standard context menu; none in a read-only edit's.
    static QAction* PasteAction(const QMenu& menu);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // An empty mask takes its digits from the first place, wherever the click fell.
    void startEmptyAtFirstPlace();
    // True when the text read as a whole date and replaced the field's text.
    bool pasteDate(const QString& text);

    QToolButton* m_button;
    QCalendarWidget* m_calendar = nullptr;
};

// An edit for amounts and counts, right-aligned.
class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget* parent = nullptr);
};

} // namespace platform

// What a screen reader sees of the main window's big text boxes (BigTextEdit:
// the entry field and the history): an editable-text object like a
// QPlainTextEdit's, with its text, caret and selection, text by character,
// word, line and paragraph, character positions on the screen, and the edit
// operations where the box is not read-only.
//
// Every query reads only the range it asks for: a number of a million digits
// is never copied to answer where the caret is or what the next word says.
// Lines are the box's visual rows, as a reader moving line by line hears them;
// paragraphs are the text's lines.
#pragma once

#include <QAccessibleWidget>

namespace numelio::widgets {

class BigTextEdit;

// Registers the interface's factory with Qt once; every BigTextEdit calls it
// when it is built.
void installBigTextAccessibility();

class BigTextAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit BigTextAccessible(BigTextEdit* edit);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface (the entry field only)
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    BigTextEdit* edit() const;
    // The segment of `type` holding `offset`, as [start, end).
    void segmentAt(qsizetype offset, QAccessible::TextBoundaryType type, qsizetype* start, qsizetype* end) const;
    QString range(qsizetype start, qsizetype end) const;
};

}  // namespace numelio::widgets

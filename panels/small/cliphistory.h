#pragma once
// The clipboard history: every new clipboard text, once, for the whole run.
//
// TClipHistory holds the blocks and the rule without widgets; TfClipboardViewer shows them in
// the dock "TfClipboardViewer", follows the clipboard, inserts a block on a double click and
// lets a block be dragged onto a document.

#include <QHash>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QDockWidget;
class TCommandRegistry;

class TClipHistory
{
public:
    // Appends Text unless a block, without its trailing blanks and line ends, equals it;
    // true when added. Each block's trimmed text is kept, so this is one look-up.
    bool Add(const QString &Text);
    void RemoveAt(int Index);
    int Count() const { return int(FBlocks.size()); }
    const QString &At(int Index) const { return FBlocks.at(Index); }
    // Text without its trailing blanks and line ends.
    static QString TrimmedEnd(const QString &Text);

private:
    QStringList FBlocks;
    QHash<QString, int> FTrimmed; // trimmed text -> how many blocks have it
};

// The list of blocks: dragging a block out carries its text as the history's drop format.
class TClipCodeList : public QListWidget
{
    Q_OBJECT

public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &Items) const override;
};

class TfClipboardViewer : public QWidget
{
    Q_OBJECT

public:
    TfClipboardViewer(TCommandRegistry &Registry, QWidget *Parent = nullptr);
    const TClipHistory &History() const { return FHistory; }
    QListWidget *AdvCodeList1() const { return FList; }
    // A new clipboard text (the clipboard's watcher calls it).
    void ClipboardChanged(const QString &Text);
    // Removes the first selected block.
    void actClipboardViewerSupprExecute();
    // Inserts the block of Row, trimmed, at the active document's caret.
    void InsertBlock(int Row);
    // The end-to-end tests' view: how many blocks, and where each visible one is on screen.
    Q_INVOKABLE QString StatusLines() const;

private:
    TCommandRegistry &FRegistry;
    TClipHistory FHistory;
    TClipCodeList *FList;
};

// Fills the dock "TfClipboardViewer", follows the clipboard and adds actClipboardViewerSuppr.
TfClipboardViewer *InstallClipboardViewer(TCommandRegistry &Registry);

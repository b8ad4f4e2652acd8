#pragma once
// "Aperçu avant impression": the preview window, a preview under a tool bar (page buttons, the
// page field, the zoom button and its menu, the views, page setup, print, close).
// ShowSyntPreviewForm opens it modally for a printer; the editor's preview command reaches it
// through the service hook RegisterPrintPreview sets.

#include "engine/services/print/preview.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

class TSyntPreviewForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSyntPreviewForm(QWidget *Parent = nullptr);

    // Enables the actions from the preview's state (the action list's update).
    void UpdateActions();
    // Shows the page and the page count, and points printing at the preview's printer.
    void ShowPage();
    // The page field was left or confirmed: that page, then the field shows the page in force.
    void PageEdited();

    TecSyntPreview *ecSyntPreview1;
    QToolBar *ToolBar1;
    QLineEdit *Edit1;
    QLabel *StaticText1;
    QComboBox *ComboBox1;
    QToolButton *ZoomButton;
    QMenu *ZoomMenu;
    QAction *FirstCmd;
    QAction *PrevCmd;
    QAction *NextCmd;
    QAction *LastCmd;
    QAction *ZoomCmd;
    QAction *PrintCmd;
    QAction *CloseCmd;
    QAction *PageSetup;

private:
    void PageCommand(int Tag);
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};

void ShowSyntPreviewForm(TecCustomPrinter &Printer);
// The editor's preview command opens this window.
void RegisterPrintPreview();

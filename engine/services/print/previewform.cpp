/*
 * Builds the preview dialog and keeps its tool bar in step with the preview widget. A page button,
 * a shortcut or the page field calls SetPage on the preview, and the handler set on OnPageChanged
 * refreshes the field, the count and the enabled actions. Printing and page setup go to the
 * printer the preview holds and do nothing without one. ShowSyntPreviewForm joins a printer to a
 * fresh dialog and runs it modally; the hook in EditorServices leads there once
 * RegisterPrintPreview has run.
 */
#include "engine/services/print/previewform.h"

#include "engine/text/support/servicehooks.h"
#include "platform/core/runtime.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Texts looked up here share one group, so a key has to be unique within the window. The key is
// read as Latin-1, while the French wording is a QString and may hold accents.
QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("Apercu"), QString::fromLatin1(Key), BuiltIn);
}

} // namespace

TSyntPreviewForm::TSyntPreviewForm(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(Text("Caption", QStringLiteral("Aperçu avant impression")));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    ecSyntPreview1 = new TecSyntPreview(this);
    ecSyntPreview1->SetZoomMode(TecCustomPreview::zmWholePage);
    ecSyntPreview1->SetPreviewMode(TecCustomPreview::pm1Page);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto action = [this](const char *Key, const QString &Hint, QStyle::StandardPixmap Icon,
                      const QKeySequence &Keys) {
        auto *a = new QAction(style()->standardIcon(Icon), Text(Key, Hint), this);
        a->setToolTip(a->text());
        a->setShortcut(Keys);
        // Adding the action to the form itself keeps its shortcut working across the window,
        // whether or not the tool bar shows it.
        addAction(a);
        return a;
    };
    FirstCmd = action("FirstCmd", QStringLiteral("Première page"), QStyle::SP_MediaSkipBackward,
        QKeySequence(Qt::ALT | Qt::Key_F));
    PrevCmd = action("PrevCmd", QStringLiteral("Page précédente"), QStyle::SP_MediaSeekBackward,
        QKeySequence(Qt::ALT | Qt::Key_P));
    NextCmd = action("NextCmd", QStringLiteral("Page suivante"), QStyle::SP_MediaSeekForward,
        QKeySequence(Qt::ALT | Qt::Key_N));
    LastCmd = action("LastCmd", QStringLiteral("Dernière page"), QStyle::SP_MediaSkipForward,
        QKeySequence(Qt::ALT | Qt::Key_L));
    ZoomCmd = action("ZoomCmd", QStringLiteral("Zoom"), QStyle::SP_FileDialogContentsView,
        QKeySequence(Qt::ALT | Qt::Key_Z));
    PrintCmd = action("PrintCmd", QStringLiteral("Imprimer"), QStyle::SP_DialogSaveButton,
        QKeySequence(Qt::CTRL | Qt::Key_P));
    CloseCmd = action("CloseCmd", QStringLiteral("Fermer l'aperçu"), QStyle::SP_DialogCloseButton,
        QKeySequence(Qt::ALT | Qt::Key_C));
    PageSetup = action("PageSetup", QStringLiteral("Mise en page"),
        QStyle::SP_FileDialogDetailedView, QKeySequence());
    // PageCommand switches on these tags. A new page button needs a tag here and a case there, as
    // an unlisted tag goes to the last page.
    FirstCmd->setData(1);
    PrevCmd->setData(2);
    NextCmd->setData(3);
    LastCmd->setData(4);

    Edit1 = new QLineEdit(QStringLiteral("1"), ToolBar1);
    QFont bold = Edit1->font();
    bold.setBold(true);
    Edit1->setFont(bold);
    Edit1->setFixedWidth(48);
    // The form watches the field's events so that leaving it confirms the page just as Return
    // does.
    Edit1->installEventFilter(this);
    StaticText1 = new QLabel(QStringLiteral("de 1"), ToolBar1);
    StaticText1->setFrameShape(QFrame::StyledPanel);
    StaticText1->setFrameShadow(QFrame::Sunken);
    StaticText1->setMargin(2);

    ZoomMenu = new QMenu(this);
    ZoomMenu->addAction(Text("WholePage", QStringLiteral("Page entière")), this,
        [this] { ecSyntPreview1->SetZoomMode(TecCustomPreview::zmWholePage); });
    ZoomMenu->addAction(Text("PageWidth", QStringLiteral("Largeur de la page")), this,
        [this] { ecSyntPreview1->SetZoomMode(TecCustomPreview::zmPageWidth); });
    // zoom is captured by value because the loop variable is gone by the time a menu entry is
    // chosen.
    for (int zoom : {25, 50, 75, 100, 200, 400})
        ZoomMenu->addAction(
            QStringLiteral("%1%").arg(zoom), this, [this, zoom] { ecSyntPreview1->SetZoom(zoom); });
    ZoomButton = new QToolButton(ToolBar1);
    // The button's face runs ZoomCmd, which shows the whole page; the arrow beside it opens the
    // menu.
    ZoomButton->setDefaultAction(ZoomCmd);
    ZoomButton->setMenu(ZoomMenu);
    ZoomButton->setPopupMode(QToolButton::MenuButtonPopup);

    ComboBox1 = new QComboBox(ToolBar1);
    ComboBox1->setToolTip(Text("Views", QStringLiteral("Prévisualiser plusieurs pages")));
    // The entries stand in the order of TPreviewMode because the handler below casts the index
    // straight to it: index 2 is pm4Pages. They are added before that handler is connected, so the
    // first entry becoming current does not reach the preview.
    ComboBox1->addItems({Text("View1", QStringLiteral("1 page")),
        Text("View2", QStringLiteral("2 pages")), Text("View4", QStringLiteral("4 pages"))});

    ToolBar1->addAction(FirstCmd);
    ToolBar1->addAction(PrevCmd);
    ToolBar1->addWidget(Edit1);
    ToolBar1->addWidget(StaticText1);
    ToolBar1->addAction(NextCmd);
    ToolBar1->addAction(LastCmd);
    ToolBar1->addSeparator();
    ToolBar1->addWidget(ZoomButton);
    ToolBar1->addWidget(ComboBox1);
    ToolBar1->addSeparator();
    ToolBar1->addAction(PageSetup);
    ToolBar1->addAction(PrintCmd);
    ToolBar1->addAction(CloseCmd);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ecSyntPreview1, 1);

    for (QAction *a : {FirstCmd, PrevCmd, NextCmd, LastCmd})
        connect(a, &QAction::triggered, this, [this, a] { PageCommand(a->data().toInt()); });
    connect(ZoomCmd, &QAction::triggered, this,
        [this] { ecSyntPreview1->SetZoomMode(TecCustomPreview::zmWholePage); });
    connect(PrintCmd, &QAction::triggered, this, [this] {
        if (ecSyntPreview1->SyntPrinter())
            ecSyntPreview1->SyntPrinter()->Print();
    });
    connect(PageSetup, &QAction::triggered, this, [this] {
        // New settings can change the number of pages, so the preview is rebuilt before ShowPage
        // reads the count. A false result leaves the pages as they are.
        if (ecSyntPreview1->SyntPrinter() && ecSyntPreview1->SyntPrinter()->PageSetup()) {
            ecSyntPreview1->UpdatePreview();
            ShowPage();
        }
        UpdateActions();
    });
    connect(CloseCmd, &QAction::triggered, this, &QDialog::close);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int Index) {
        ecSyntPreview1->SetPreviewMode(TecCustomPreview::TPreviewMode(Index));
    });
    connect(Edit1, &QLineEdit::returnPressed, this, &TSyntPreviewForm::PageEdited);
    ecSyntPreview1->OnPageChanged = [this](QObject *) {
        ShowPage();
        UpdateActions();
    };
    // Three quarters of the free desktop, 1440 by 780 for 1920 by 1040. ShowSyntPreviewForm opens
    // the window maximized, so this is the size it returns to when restored.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 3 / 4);
    // No printer is set yet, so Print and page setup stay disabled until a later call finds one.
    UpdateActions();
}

// Page 1 of 1 turns the four page buttons off, page 3 of 5 leaves them on. Code that changes the
// printer, the page or the count has to call this afterwards.
void TSyntPreviewForm::UpdateActions()
{
    const bool printer = ecSyntPreview1->SyntPrinter() != nullptr;
    const int page = ecSyntPreview1->Page();
    const int count = ecSyntPreview1->PageCount();
    PrintCmd->setEnabled(printer);
    PageSetup->setEnabled(printer);
    FirstCmd->setEnabled(page > 1);
    PrevCmd->setEnabled(page > 1);
    NextCmd->setEnabled(count > 1 && page < count);
    LastCmd->setEnabled(count > 1 && page < count);
}

void TSyntPreviewForm::ShowPage()
{
    Edit1->setText(IntToStr(ecSyntPreview1->Page()));
    StaticText1->setText(
        Text("PageOf", QStringLiteral("de ")) + IntToStr(ecSyntPreview1->PageCount()));
}

// Text that is no whole number, such as an empty field, leaves the page alone and is then
// overwritten. Return and a later loss of focus both lead here, so a second call with the same
// page has to be harmless.
void TSyntPreviewForm::PageEdited()
{
    bool ok = false;
    const int page = Edit1->text().trimmed().toInt(&ok);
    if (ok)
        ecSyntPreview1->SetPage(page);
    // The field shows the page in force whatever was typed.
    ShowPage();
    UpdateActions();
}

// Steps count from the page in force: on page 3, tag 2 asks for page 2 and tag 3 for page 4. The
// field is not written here; the OnPageChanged handler does that.
void TSyntPreviewForm::PageCommand(int Tag)
{
    switch (Tag) {
    case 1:
        ecSyntPreview1->SetPage(1);
        break;
    case 2:
        ecSyntPreview1->SetPage(ecSyntPreview1->Page() - 1);
        break;
    case 3:
        ecSyntPreview1->SetPage(ecSyntPreview1->Page() + 1);
        break;
    default:
        ecSyntPreview1->SetPage(ecSyntPreview1->PageCount());
        break;
    }
    UpdateActions();
}

bool TSyntPreviewForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Edit1 && Event->type() == QEvent::FocusOut)
        PageEdited();
    return QDialog::eventFilter(Watched, Event);
}

// The printer is only borrowed and has to outlive the call, which returns when the window closes.
void ShowSyntPreviewForm(TecCustomPrinter &Printer)
{
    TSyntPreviewForm form;
    Printer.UpdatePages();
    form.ecSyntPreview1->SetSyntPrinter(&Printer);
    if (!Printer.Title().isEmpty())
        form.setWindowTitle(form.windowTitle() + QStringLiteral("  (") + Printer.Title() + u')');
    // The constructor set up the field and the buttons without a printer, so they are brought up
    // to date here before the window shows.
    form.ShowPage();
    form.UpdateActions();
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
}

void RegisterPrintPreview()
{
    EditorServices().ShowSyntPreviewForm = [](IecSyntPrinter *Printer) {
        // A null printer, or one that is not a TecCustomPrinter, fails the cast and no window
        // opens.
        if (auto *printer = dynamic_cast<TecCustomPrinter *>(Printer))
            ShowSyntPreviewForm(*printer);
    };
}

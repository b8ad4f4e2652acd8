/*
 * Runs the find-and-replace-in-files panel, with the search itself on a worker thread so the
 * interface stays responsive. A start turns the fields into a request for RunFileSearch; the
 * worker's callbacks only fill a locked list of hits and a few shared values. A repeating timer on
 * the interface's thread moves the hits into the result list and, once the done flag is seen,
 * joins the worker and shows its report. A worker must be joined before the next one starts or the
 * panel is destroyed. The remaining code opens or saves results and ties the panel to the main
 * window and its menu command.
 */
#include "panels/filesearch/form9.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "documents/window/mdichild.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"
#include "platform/gui/folderdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each result row carries its path and line number beside the shown text, so opening a result
// never has to parse "<path>(<line>): <text>" back, which a path holding parentheses would make
// ambiguous.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;

const QString kLibelles = QStringLiteral("Libelles");
const QString kBoutons = QStringLiteral("Boutons");
const QString kDivers = QStringLiteral("Divers");

// Ends a run before its panel goes: closing the main window stops the walk first.
class TCloseWatch : public QObject
{
public:
    // The panel is the parent, so the watch is deleted with it and Qt then drops the event filter;
    // FPanel cannot outlive its target.
    TCloseWatch(QObject *Window, Tform9 *Panel) : QObject(Panel), FPanel(Panel)
    {
        Window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        // Stop only raises the abort flag; Wait then blocks the interface's thread until the
        // worker has ended and its last results are drained.
        if (Event->type() == QEvent::Close && FPanel->Running()) {
            FPanel->Stop();
            FPanel->Wait();
        }
        // The event is only observed: returning true would swallow it and the main window could no
        // longer close.
        return false;
    }

private:
    Tform9 *FPanel;
};

} // namespace

Tform9::Tform9(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("form9"));
    BuildControls();
    // The outside actions (starting a program, opening a URL, asking a name, confirming, showing
    // an error) are replaceable function members. Their callers test them first, so an empty one
    // turns its action off. This one also keeps the process id of the last program started, which
    // StatusLines reports.
    StartProgram = [this](const QString &Program, const QStringList &Arguments) {
        return QProcess::startDetached(Program, Arguments, QString(), &FLastStarted);
    };
    OpenUrl = [](const QUrl &Url) { return QDesktopServices::openUrl(Url); };
    AskSaveName = [this] {
        return QFileDialog::getSaveFileName(window(),
            UiText(kDivers, QStringLiteral("enregistrerResultatRecherche"),
                QStringLiteral("Enregistrer le résultat de la recherche")),
            QString(),
            UiText(kDivers, QStringLiteral("filtreTxt"), QStringLiteral("Fichiers TXT"))
                + QStringLiteral(" (*.txt)"));
    };
    ConfirmReplace = [this](const QString &Text) {
        return QMessageBox::warning(window(), QApplication::applicationDisplayName(), Text,
                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
            == QMessageBox::Ok;
    };
    ShowError = [this](const QString &Text) {
        QMessageBox::warning(window(), QApplication::applicationDisplayName(), Text);
    };
    // The timer is created stopped; Button1Click starts it and Finished stops it, so an active
    // timer means a run whose end has not been shown yet. Wait relies on that.
    FRepaint = new QTimer(this);
    FRepaint->setInterval(50);
    connect(FRepaint, &QTimer::timeout, this, &Tform9::Drain);
}

Tform9::~Tform9()
{
    // The flag goes up before the join, otherwise the destructor would sit through the whole
    // remaining walk. The join is required: the worker writes into this object, and destroying a
    // joinable std::thread terminates the program.
    FAbort = true;
    if (FWorker.joinable())
        FWorker.join();
}

void Tform9::BuildControls()
{
    // Gives the widget its object name and hands it back as a QWidget, hence the casts at the
    // calls. StatusLines prints several of these names as keys, so renaming a control changes that
    // text.
    const auto named = [](QWidget *Widget, const char *Name) {
        Widget->setObjectName(QString::fromLatin1(Name));
        return Widget;
    };
    FEdit1 = new QComboBox(this);
    named(FEdit1, "edit1");
    FEdit1->setEditable(true);
    // Pressing Return in the editable box must not add entries by itself; the list grows only
    // through LoadHistory and AddToHistory.
    FEdit1->setInsertPolicy(QComboBox::NoInsert);
    FEdit1->setEditText(QDir::homePath());
    FEdit2 = static_cast<QLineEdit *>(named(new QLineEdit(this), "Edit2"));
    FEdit3 = static_cast<QLineEdit *>(named(new QLineEdit(this), "Edit3"));
    FEdit4 = static_cast<QLineEdit *>(named(new QLineEdit(this), "Edit4"));
    FBitBtn1 = static_cast<QPushButton *>(named(
        new QPushButton(
            UiText(kBoutons, QStringLiteral("dossier"), QStringLiteral("Dossier")).prepend(u'&'),
            this),
        "BitBtn1"));
    FCheckBox1 = static_cast<QCheckBox *>(
        named(new QCheckBox(UiText(kLibelles, QStringLiteral("inclureSousRepertoires"),
                                QStringLiteral("Inclure les sous répertoires")),
                  this),
            "CheckBox1"));
    FCheckBox1->setChecked(true);
    FCheckBox2 = static_cast<QCheckBox *>(named(
        new QCheckBox(
            UiText(kLibelles, QStringLiteral("respectCasse"), QStringLiteral("Respecter la casse")),
            this),
        "CheckBox2"));
    FCheckBox3 = static_cast<QCheckBox *>(named(
        new QCheckBox(
            UiText(kLibelles, QStringLiteral("neContenantPas"), QStringLiteral("Ne contenant pas")),
            this),
        "CheckBox3"));
    // Starts disabled because the text field is empty; the handlers connected below enable it once
    // there is a text and expressions are off.
    FCheckBox3->setEnabled(false);
    FCheckBox4 = static_cast<QCheckBox *>(named(
        new QCheckBox(
            UiText(kLibelles, QStringLiteral("regexp"), QStringLiteral("Expressions régulières")),
            this),
        "CheckBox4"));
    FBitBtn2 = static_cast<QPushButton *>(named(
        new QPushButton(UiText(kBoutons, QStringLiteral("rechercher"), QStringLiteral("Rechercher"))
                            .prepend(u'&'),
            this),
        "BitBtn2"));
    FBitBtn3 = static_cast<QPushButton *>(
        named(new QPushButton(
                  UiText(kBoutons, QStringLiteral("enregistrer"), QStringLiteral("Enregistrer"))
                      .prepend(u'&'),
                  this),
            "BitBtn3"));
    FBitBtn4 = static_cast<QPushButton *>(named(
        new QPushButton(
            UiText(kBoutons, QStringLiteral("stopper"), QStringLiteral("Stopper")).prepend(u'&'),
            this),
        "BitBtn4"));
    FBitBtn4->setEnabled(false);
    FMemo1 = static_cast<QListWidget *>(named(new QListWidget(this), "memo1"));
    FMemo1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every row is given the same height, which spares the list measuring each item when a search
    // returns very many.
    FMemo1->setUniformItemSizes(true);
    FMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMemo1->setContextMenuPolicy(Qt::CustomContextMenu);
    FStatus = static_cast<QLabel *>(named(new QLabel(this), "StatusBar1"));
    FStatus->setFixedWidth(250);
    FSkipped = static_cast<QLabel *>(named(new QLabel(this), "StatusBar2"));

    auto *grid = new QGridLayout;
    const auto label = [this](const QString &Text, QWidget *Buddy) {
        auto *l = new QLabel(Text, this);
        l->setBuddy(Buddy);
        return l;
    };
    grid->addWidget(
        label(UiText(kLibelles, QStringLiteral("dossier"), QStringLiteral("Dossier :")), FEdit1), 0,
        0);
    grid->addWidget(FEdit1, 0, 1);
    grid->addWidget(FBitBtn1, 0, 2);
    grid->addWidget(
        label(UiText(kLibelles, QStringLiteral("nomFichier"), QStringLiteral("Nom du fichier :")),
            FEdit2),
        1, 0);
    grid->addWidget(FEdit2, 1, 1);
    grid->addWidget(label(UiText(kLibelles, QStringLiteral("contientTexte"),
                              QStringLiteral("Contenant le texte :")),
                        FEdit3),
        2, 0);
    grid->addWidget(FEdit3, 2, 1);
    grid->addWidget(
        label(UiText(kLibelles, QStringLiteral("remplacerPar"), QStringLiteral("Remplacer par :")),
            FEdit4),
        3, 0);
    grid->addWidget(FEdit4, 3, 1);
    grid->setColumnStretch(1, 1);
    auto *checks = new QGridLayout;
    checks->addWidget(FCheckBox1, 0, 0);
    checks->addWidget(FCheckBox2, 0, 1);
    checks->addWidget(FCheckBox3, 1, 0);
    checks->addWidget(FCheckBox4, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FBitBtn2);
    buttons->addWidget(FBitBtn3);
    buttons->addWidget(FBitBtn4);
    buttons->addStretch();
    // The group's title reuses the label's text without its colon: "Résultat :" becomes
    // "Résultat".
    auto *group
        = new QGroupBox(UiText(kLibelles, QStringLiteral("Resultat"), QStringLiteral("Résultat :"))
                            .remove(u':')
                            .trimmed(),
            this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->addWidget(FMemo1);
    auto *status = new QHBoxLayout;
    status->addWidget(FStatus);
    status->addWidget(FSkipped, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->addLayout(grid);
    layout->addLayout(checks);
    layout->addLayout(buttons);
    layout->addWidget(group, 1);
    layout->addLayout(status);

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const QString &Text, auto Slot) {
        QAction *action = FPopup->addAction(Text);
        connect(action, &QAction::triggered, this, Slot);
        return action;
    };
    item(UiText(kDivers, QStringLiteral("ouvrirDansKorvex"), QStringLiteral("Ouvrir dans &Korvex")),
        &Tform9::OuvrirDansKorvex);
    item(UiText(kDivers, QStringLiteral("ouvrirLogicielAdapte"),
             QStringLiteral("Ouvrir avec le &logiciel adapté")),
        &Tform9::OuvrirLogicielAdapte);
    FPopup->addSeparator();
    item(UiText(kDivers, QStringLiteral("toutSelectionner"), QStringLiteral("Tout &selectionner")),
        &Tform9::ToutSelectionner);
    // For a scroll area the requested position is in the viewport's coordinates, so it is mapped
    // through the viewport and not through the list, whose frame would shift the menu.
    connect(FMemo1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &At) { FPopup->popup(FMemo1->viewport()->mapToGlobal(At)); });
    connect(FMemo1, &QListWidget::itemDoubleClicked, this, [this] { OuvrirDansKorvex(); });

    connect(FBitBtn1, &QPushButton::clicked, this, &Tform9::PickFolder);
    connect(FBitBtn2, &QPushButton::clicked, this, &Tform9::Button1Click);
    connect(FBitBtn3, &QPushButton::clicked, this, &Tform9::Enregistrer);
    connect(FBitBtn4, &QPushButton::clicked, this, &Tform9::Stop);
    // Return starts a search even while the search button is disabled, so Button1Click can be
    // entered during a run and has to deal with it.
    connect(FEdit2, &QLineEdit::returnPressed, this, &Tform9::Button1Click);
    connect(FEdit3, &QLineEdit::returnPressed, this, &Tform9::Button1Click);
    // "Ne contenant pas" needs a text and excludes expressions, and the reverse.
    const auto textChanged
        = [this] { FCheckBox3->setEnabled(!FEdit3->text().isEmpty() && !FCheckBox4->isChecked()); };
    connect(FEdit3, &QLineEdit::textChanged, this, textChanged);
    connect(FEdit4, &QLineEdit::textChanged, this, textChanged);
    // The two boxes uncheck and disable each other. Unchecking one fires the other handler, which
    // re-enables this box's partner, so the final setEnabled must come after setChecked. The
    // exchange ends there, since toggled is emitted only on a real change.
    connect(FCheckBox4, &QCheckBox::toggled, this, [this](bool On) {
        if (On)
            FCheckBox3->setChecked(false);
        FCheckBox3->setEnabled(!On && !FEdit3->text().isEmpty());
    });
    connect(FCheckBox3, &QCheckBox::toggled, this, [this](bool On) {
        if (On)
            FCheckBox4->setChecked(false);
        FCheckBox4->setEnabled(!On);
    });
}

void Tform9::LoadHistory()
{
    // The saved folder is read once, at the first show or search, and the flag is set even when
    // ListeRep is empty. ListeRep must therefore be set before the panel is first shown.
    if (FHistoryLoaded)
        return;
    FHistoryLoaded = true;
    const QString saved = ListeRep ? ListeRep() : QString();
    if (!saved.trimmed().isEmpty()) {
        // Adding the first item to an empty combo box makes it current and overwrites the edit
        // text, so what was typed is kept aside and put back.
        const QString text = FEdit1->currentText();
        FEdit1->addItem(saved);
        FEdit1->setEditText(text);
    }
}

void Tform9::AddToHistory(const QString &Folder)
{
    // A folder is added unless its text already stands in the list, as a whole entry or a
    // part of one (ASCII letters compared without case).
    const auto lower = [](QString Text) {
        // Only A to Z are shifted, by 32 ("A" 65 becomes "a" 97); accented letters keep their case
        // and so still differ.
        for (QChar &c : Text)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return Text;
    };
    QStringList entries;
    for (int i = 0; i < FEdit1->count(); ++i)
        entries << FEdit1->itemText(i);
    // The line break between entries keeps a match from running over two of them. With
    // "/home/docs/work" in the list, "/HOME/docs" is found inside it and is not added; an empty
    // folder is contained in any text, so it is never added either.
    if (lower(entries.join(QStringLiteral("\r\n"))).contains(lower(Folder)))
        return;
    FEdit1->addItem(Folder);
    FEdit1->setEditText(Folder);
}

void Tform9::showEvent(QShowEvent *Event)
{
    LoadHistory();
    // A folder left in chemin by RechercherDans or the menu command is used once and cleared, so a
    // later plain show keeps what the user typed. With the folder already known, the focus goes to
    // the file name.
    if (!chemin.trimmed().isEmpty()) {
        FEdit1->setEditText(chemin);
        chemin.clear();
        FEdit2->setFocus();
    }
    QWidget::showEvent(Event);
}

void Tform9::RechercherDans(const QString &Folder)
{
    chemin = Folder;
    auto *dock = qobject_cast<QDockWidget *>(parentWidget());
    // A panel already on screen gets no show event, so chemin is applied here; otherwise showEvent
    // picks it up when the dock or panel is shown below.
    if (isVisible()) {
        FEdit1->setEditText(chemin);
        chemin.clear();
        FEdit2->setFocus();
    }
    if (dock) {
        dock->show();
        dock->raise();
    } else {
        show();
    }
}

void Tform9::PickFolder()
{
    TFolderDialog dialog;
    dialog.SetOwnerWindow(window());
    dialog.SetTitle(UiText(
        kLibelles, QStringLiteral("selectRep"), QStringLiteral("Sélectionnez un dossier :")));
    // The dialog opens on the typed folder only if it exists; a half-typed path leaves the
    // dialog's own start.
    const QString current = FEdit1->currentText();
    if (!current.isEmpty() && QFileInfo(current).isDir())
        dialog.SetDirectory(current);
    if (dialog.Execute())
        FEdit1->setEditText(dialog.Directory());
}

void Tform9::Button1Click()
{
    // Reached by Return during a run, or by the button that Stop has re-enabled. Wait also drains
    // and finishes the old run, so its late hits and report cannot land in the new list.
    if (Running()) {
        // A stopped run ends at its next file; the new one starts after it.
        FAbort = true;
        Wait();
    }
    LoadHistory();
    TFileSearchRequest request;
    request.Folder = FEdit1->currentText();
    // A blank name is replaced in the field itself, so the user sees which mask was applied.
    if (FEdit2->text().trimmed().isEmpty())
        FEdit2->setText(QStringLiteral("*"));
    request.Mask = FEdit2->text();
    request.Text = FEdit3->text();
    request.Replacement = FEdit4->text();
    request.SubFolders = FCheckBox1->isChecked();
    request.MatchCase = FCheckBox2->isChecked();
    request.NotContaining = FCheckBox3->isChecked();
    request.RegExp = FCheckBox4->isChecked();
    FMode = FileSearchModeOf(request);
    // A replace ignores "Ne contenant pas": the user is told first and may give up.
    if (FMode == TFileSearchMode::Replace && request.NotContaining && ConfirmReplace
        && !ConfirmReplace(UiText(QStringLiteral("Messages"), QStringLiteral("neContenantPas"),
            QStringLiteral("\"Ne contenant pas\" ne s'applique pas au remplacement : tous les "
                           "fichiers contenant le texte seront modifiés."))))
        return;
    // Expressions are not used by the replace.
    if (FMode == TFileSearchMode::Replace)
        request.RegExp = false;

    setCursor(Qt::BusyCursor);
    // These members are shared with the worker and are reset without the lock, which is sound only
    // because the previous worker has been joined and the next is not yet started. FAbort must be
    // lowered here or the new run would stop at its first check. The phase -1 matches no
    // TFileSearchPhase value, so Drain shows the count until a replace reports a phase.
    FAbort = false;
    FTreated = 0;
    FPhase = -1;
    FDone = false;
    FPending.clear();
    FReport = {};
    FBitBtn2->setEnabled(false);
    FBitBtn4->setEnabled(true);
    FMemo1->clear();
    FSkipped->clear();
    AddToHistory(request.Folder);
    FStatus->setText(FoundText(0));

    // The request is captured by value, so editing the fields during the run does not affect it.
    // The callbacks run off the interface's thread and must not touch a widget.
    FWorker = std::thread([this, request] {
        TFileSearchSink sink;
        sink.Hit = [this](const TFileSearchHit &Hit) {
            const std::lock_guard<std::mutex> lock(FLock);
            FPending.push_back(Hit);
        };
        sink.Phase = [this](TFileSearchPhase Phase) { FPhase = int(Phase); };
        sink.Progress = [this](int Treated) { FTreated = Treated; };
        TFileSearchReport report = RunFileSearch(request, sink, &FAbort);
        // The lock is taken only after the search, as the hit callback needs it meanwhile. Report
        // and done flag are set under it together, after the last hit.
        const std::lock_guard<std::mutex> lock(FLock);
        FReport = std::move(report);
        FDone = true;
    });
    FRepaint->start();
}

void Tform9::Drain()
{
    // Swapping the list out keeps the lock short: the rows are built while the worker goes on
    // adding hits. The done flag is read under the same lock, so when it is true the swapped list
    // holds the last hits.
    std::vector<TFileSearchHit> hits;
    bool done = false;
    {
        const std::lock_guard<std::mutex> lock(FLock);
        hits.swap(FPending);
        done = FDone;
    }
    if (!hits.empty()) {
        // Painting is held back for the batch, so a thousand hits cost one repaint and not one
        // each.
        FMemo1->setUpdatesEnabled(false);
        for (const TFileSearchHit &hit : hits) {
            auto *item = new QListWidgetItem(FileSearchHitText(hit));
            item->setData(kPathRole, hit.Path);
            item->setData(kLineRole, hit.Line);
            FMemo1->addItem(item);
        }
        FMemo1->setUpdatesEnabled(true);
    }
    if (done) {
        Finished();
        return;
    }
    switch (FPhase.load()) {
    case int(TFileSearchPhase::Impact):
        FStatus->setText(UiText(kDivers, QStringLiteral("impactRemplacement"),
            QStringLiteral("Impact du remplacement...")));
        break;
    case int(TFileSearchPhase::Rewriting):
        FStatus->setText(UiText(kDivers, QStringLiteral("remplacementEnCours"),
            QStringLiteral("Remplacement en cours...")));
        break;
    default:
        FStatus->setText(FoundText(FMemo1->count()));
        break;
    }
}

void Tform9::Finished()
{
    // The timer stops before any message is shown: a message box runs its own event loop, in which
    // another tick would find the done flag still set and finish the run again.
    FRepaint->stop();
    // FReport is read without the lock from here on, which the join allows.
    if (FWorker.joinable())
        FWorker.join();
    FStatus->setText(FoundText(FMemo1->count()));
    ShowSkipped();
    FBitBtn2->setEnabled(true);
    FBitBtn4->setEnabled(false);
    unsetCursor();
    if (!FReport.Error.isEmpty() && ShowError)
        ShowError(FReport.Error);
    QStringList lines;
    for (const TNotRewritten &entry : FReport.NotRewritten)
        lines << NotRewrittenText(entry);
    if (!lines.isEmpty() && ShowError)
        ShowError(UiText(QStringLiteral("Messages"), QStringLiteral("fichiersNonRemplaces"),
                      QStringLiteral("Ces fichiers n'ont pas été modifiés :"))
            + QStringLiteral("\n") + lines.join(u'\n'));
}

QString Tform9::FoundText(int Count) const
{
    return UiText(kDivers, QStringLiteral("nbFichiersTrouves"),
        QStringLiteral("Nb de fichiers trouvés : $1"), QString::number(Count));
}

void Tform9::ShowSkipped()
{
    QStringList parts;
    if (FReport.Unreadable)
        parts << UiText(QStringLiteral("Divers"), QStringLiteral("fichiersIllisibles"),
            QStringLiteral("$1 illisible(s)"), QString::number(FReport.Unreadable));
    if (FReport.LimitReached)
        parts << UiText(QStringLiteral("Divers"), QStringLiteral("fichiersLimite"),
            QStringLiteral("$1 abandonné(s) (expression trop coûteuse)"),
            QString::number(FReport.LimitReached));
    // Shown after a replace that met at least one file to rewrite, even if none was: 0 rewritten
    // and 2 refused still gives both this part and the next.
    if (FMode == TFileSearchMode::Replace && FReport.Rewritten + FReport.NotRewritten.size())
        parts << UiText(QStringLiteral("Divers"), QStringLiteral("nbFichiersImpactes"),
            QStringLiteral("Nb de fichiers impactés : $1"), QString::number(FReport.Rewritten));
    if (!FReport.NotRewritten.isEmpty())
        parts << UiText(QStringLiteral("Divers"), QStringLiteral("fichiersNonModifies"),
            QStringLiteral("$1 non modifié(s)"), QString::number(FReport.NotRewritten.size()));
    FSkipped->setText(parts.join(QStringLiteral(", ")));
}

void Tform9::Stop()
{
    // Returns at once, without joining. The timer keeps running, so hits found before the worker
    // notices the flag still appear and Finished closes the run as usual.
    FBitBtn2->setEnabled(true);
    FBitBtn4->setEnabled(false);
    FAbort = true;
}

void Tform9::Wait()
{
    if (FWorker.joinable())
        FWorker.join();
    // After the join the done flag is set, so this Drain adds the remaining hits and calls
    // Finished. An inactive timer means that was already done.
    if (FRepaint->isActive())
        Drain();
}

QStringList Tform9::OpenArguments() const
{
    QList<QListWidgetItem *> items = FMemo1->selectedItems();
    // The selection comes in no promised order; sorting by row makes the results open from top to
    // bottom.
    std::sort(items.begin(), items.end(),
        [this](QListWidgetItem *A, QListWidgetItem *B) { return FMemo1->row(A) < FMemo1->row(B); });
    QStringList arguments;
    for (const QListWidgetItem *item : items) {
        const int line = item->data(kLineRole).toInt();
        arguments << QStringLiteral("-l:") + (line > 0 ? QString::number(line) : QString()) + u'_'
                + item->data(kPathRole).toString();
    }
    return arguments;
}

void Tform9::OuvrirDansKorvex()
{
    const QStringList arguments = OpenArguments();
    if (arguments.isEmpty() || !StartProgram)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // One program a result, the whole "-l:" value as its one argument: no shell in between.
    for (const QString &argument : arguments)
        StartProgram(QCoreApplication::applicationFilePath(), {argument});
    QApplication::restoreOverrideCursor();
}

void Tform9::OuvrirLogicielAdapte()
{
    for (int row = 0; row < FMemo1->count(); ++row) {
        const QListWidgetItem *item = FMemo1->item(row);
        const QString path = item->data(kPathRole).toString();
        // Files that have vanished since the search are passed over. Each selected row counts, so
        // two lines of one file open it twice.
        if (item->isSelected() && QFileInfo::exists(path) && OpenUrl)
            OpenUrl(QUrl::fromLocalFile(path));
    }
}

void Tform9::ToutSelectionner()
{
    FMemo1->selectAll();
}

void Tform9::Enregistrer()
{
    const QString name = AskSaveName ? AskSaveName() : QString();
    if (name.isEmpty())
        return;
    QStringList lines;
    for (int row = 0; row < FMemo1->count(); ++row)
        lines << FMemo1->item(row)->text();
    QString error;
    // Every line ends with CR LF, the last included: rows "a" and "b" give "a\r\nb\r\n". With no
    // rows this expression would still be a lone CR LF, so the call below saves an empty file
    // instead.
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (!SaveBytesSafely(name, lines.isEmpty() ? QByteArray() : bytes, &error) && ShowError)
        ShowError(error);
}

QString Tform9::StatusLines() const
{
    // Gives "key=value" lines with screen positions as x,y,width,height, or nothing while the
    // panel is hidden, when positions would mean little.
    if (!isVisible())
        return {};
    const auto place = [](const QWidget *Widget, const QRect &Rect) {
        const QPoint at = Widget->mapToGlobal(Rect.topLeft());
        return QStringLiteral("%1,%2,%3,%4\n")
            .arg(at.x())
            .arg(at.y())
            .arg(Rect.width())
            .arg(Rect.height());
    };
    QString text;
    const QWidget *const controls[] = {FEdit1, FEdit2, FEdit3, FEdit4, FBitBtn2, FBitBtn4};
    for (const QWidget *control : controls)
        text += QStringLiteral("form9.%1=").arg(control->objectName())
            + place(control, control->rect());
    text += QStringLiteral("form9.status=%1\n").arg(FStatus->text());
    if (FLastStarted)
        text += QStringLiteral("form9.started=%1\n").arg(FLastStarted);
    // Looks at the first 100 rows at most and lists those at least partly in view. The position's
    // line break is trimmed so the row's text can follow on the same line.
    for (int row = 0; row < FMemo1->count() && row < 100; ++row) {
        const QRect rect = FMemo1->visualItemRect(FMemo1->item(row));
        if (rect.isValid() && FMemo1->viewport()->rect().intersects(rect))
            text += QStringLiteral("form9.row=%1,").arg(row)
                + place(FMemo1->viewport(), rect).trimmed() + u',' + FMemo1->item(row)->text()
                + u'\n';
    }
    return text;
}

Tform9 *InstallFileSearch(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(QStringLiteral("Tform9"));
    auto *panel = new Tform9(dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    panel->setProperty("statusDump", true);
    const TCommandContext &context = Registry.Context();
    // Set before the panel enters the dock, because a show event there would load the history,
    // which happens once. The context is held by reference and must outlive the panel.
    panel->ListeRep = [&context] {
        const TConfig *config = context.Settings ? context.Settings() : nullptr;
        return config ? config->ListeRep : QString();
    };
    new TCloseWatch(&Registry.Window(), panel);
    if (dock) {
        // The old content is fetched first, since after setWidget the dock would return the panel;
        // deleting a null placeholder does nothing.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        // Without a dock the panel is a plain child of the main window and would be drawn inside
        // it; the flag makes it a window of its own.
        panel->setWindowFlag(Qt::Tool);
    }

    TCommandSpec spec;
    spec.Name = QStringLiteral("actSearchInRep");
    spec.Caption = QStringLiteral("Rechercher dans les fichiers d'un répertoire...");
    spec.Menu = QStringLiteral("edition");
    spec.MenuOrder = 218;
    spec.Checkable = true;
    spec.Enabled = CommandAlwaysEnabled;
    // A guarded pointer, so the handlers below see null once the dock is destroyed.
    QPointer<QDockWidget> shown = dock;
    spec.Execute = [panel, shown, &context] {
        QWidget *frame = shown ? static_cast<QWidget *>(shown.data()) : panel;
        if (frame->isVisible()) {
            frame->hide();
            return;
        }
        // Must precede show, whose event consumes chemin. A document without an absolute file name
        // leaves the folder field as it was.
        if (TMDIChild *document = context.Document())
            if (!document->nomfic().isEmpty() && QFileInfo(document->nomfic()).isAbsolute())
                panel->chemin = QFileInfo(document->nomfic()).absolutePath();
        frame->show();
        frame->raise();
        panel->update();
    };
    QAction *action = Registry.Add(std::move(spec));
    if (dock) {
        // isHidden tells whether the dock itself was hidden; isVisible would also be false while
        // the main window is not yet on screen, and the command would wrongly start unchecked.
        action->setChecked(!dock->isHidden());
        QObject::connect(dock, &QDockWidget::visibilityChanged, action,
            [action, shown] { action->setChecked(shown && !shown->isHidden()); });
    }
    return panel;
}

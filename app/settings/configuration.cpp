// The settings dialog's frame and pages: the tree, the fourteen pages, the buttons and the
// page actions (folder and file choices, the font, the auto-replace rules, the drag-and-drop
// rows). Loading, saving and the control rules are in configuration_options.cpp.

#include "app/settings/configuration.h"

#include "app/language/interfacetexts.h"
#include "app/settings/colorselector.h"
#include "app/settings/shortcuttext.h"
#include "engine/text/support/waitcursor.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"
#include "platform/gui/folderdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The label is created without a parent; the layout it is added to hands it to the page. With a
// buddy, a letter marked by & in the text becomes a shortcut that moves the focus to that control.
// The object name is set only on request, as a plain caption needs none.
QLabel *Label(const QString &text, QWidget *buddy = nullptr, const char *name = nullptr)
{
    auto *label = new QLabel(text);
    if (buddy)
        label->setBuddy(buddy);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// Builds the whole dialog but loads no setting: the lists stay empty and the controls hold no
// stored value until FormShow runs. FHost is moved into place in the initialiser list because
// every caption lookup in the body, through L and U, reads it. The entries of Dialogs are set
// before the pages are built, and the page handlers look them up at click time, so replacing one
// later takes effect on the next click.
TfConfiguration::TfConfiguration(TConfigurationHost host, QWidget *parent)
    : QDialog(parent), FHost(std::move(host))
{
    setObjectName(QStringLiteral("fConfiguration"));
    // The caption comes from a menu text that may mark a shortcut letter, so "&Configuration"
    // becomes "Configuration" in the title bar. remove() changes the string it is called on, hence
    // the temporary copy, which leaves the host's caption as it was.
    setWindowTitle(FHost.BuiltInCaptions || FHost.ConfigurationCaption.isEmpty()
            ? QStringLiteral("Configuration")
            : QString(FHost.ConfigurationCaption).remove(u'&'));
    // Set on the dialog itself, from which the child widgets inherit it once they are placed in
    // it.
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(729, 488);

    // The folder picker; the network folder's is centred on the screen with its edit box.
    Dialogs.ChooseFolder = [this](const QString &caption, const QString &title,
                               const QString &start, bool network) -> std::optional<QString> {
        TFolderDialog picker;
        picker.SetOwnerWindow(this);
        picker.SetCaption(caption);
        picker.SetTitle(title);
        picker.SetDirectory(start);
        if (network) {
            picker.SetOptions(TFolderDialog::fdoBrowseForComputer | TFolderDialog::fdoNewDialogStyle
                | TFolderDialog::fdoEditBox);
            picker.SetDialogPosition(TFolderDialog::fdpScreenCenter);
        }
        // A cancelled picker returns no value rather than an empty path, so a caller can tell
        // "leave the box alone" from a folder that was really chosen.
        if (!picker.Execute())
            return std::nullopt;
        return picker.Directory();
    };
    // Unlike the folder and text prompts, this one reports a cancel as an empty string, so its
    // callers test isEmpty(). The name is joined to the folder to preselect a file: "/usr/bin" and
    // "php" give "/usr/bin/php". With an empty name the path is the folder alone and nothing is
    // preselected.
    Dialogs.ChooseFile = [this](const QString &caption, const QString &dir, const QString &filter,
                             const QString &name) {
        return QFileDialog::getOpenFileName(this, caption, QDir(dir).filePath(name), filter);
    };
    Dialogs.AskText = [this](const QString &title, const QString &prompt,
                          const QString &initial) -> std::optional<QString> {
        // getText returns an empty string both when the user cancels and when an empty text is
        // accepted; ok is what separates the two, so an empty answer still reaches the caller as a
        // value.
        bool ok = false;
        const QString text
            = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, initial, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    Dialogs.ChooseFont = [this](const QFont &initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, this);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };

    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("TreeView1"));
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(false);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setFixedWidth(170);
    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl1"));
    BuildPages();
    // Row n of the tree shows page n of the stack; the position is the sole link between them. The
    // signal also comes with a null item when the tree loses its current row, and the page shown
    // then stays. The connection is made after BuildPages, when the rows and pages both exist.
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            FPages->setCurrentIndex(FTree->indexOfTopLevelItem(item));
    });

    // This caption is found by key with Value(), not by field, so L cannot fetch it. A missing
    // Texts object or an empty entry falls back to the built-in French word, in the same way as L
    // does.
    auto *help = new QPushButton(FHost.BuiltInCaptions || !FHost.Texts
                || FHost.Texts->Value(QStringLiteral("appmenu:7")).isEmpty()
            ? QStringLiteral("&Aide")
            : FHost.Texts->Value(QStringLiteral("appmenu:7")),
        this);
    help->setObjectName(QStringLiteral("Button11"));
    auto *okButton = new QPushButton(L("boutonOk", u"OK"), this);
    okButton->setObjectName(QStringLiteral("btnOK"));
    // Pressing Enter in the dialog then acts as OK, unless the focused control uses the key
    // itself.
    okButton->setDefault(true);
    auto *cancel = new QPushButton(L("boutonAnnuler", u"&Annuler"), this);
    cancel->setObjectName(QStringLiteral("btnAnnuler"));
    connect(help, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(
        okButton, &QPushButton::clicked, this, [this] { Guarded([this] { btnOKClick(); }, this); });
    connect(cancel, &QPushButton::clicked, this, [this] { btnAnnulerClick(); });

    auto *top = new QHBoxLayout;
    top->addWidget(FTree);
    top->addWidget(FPages, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch(1);
    bottom->addWidget(okButton);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
}

TfConfiguration::~TfConfiguration() = default;

// Caption lookup by field name. The French text passed in is the fallback in three cases: the host
// asks for built-in captions, it gives no Texts object, or the entry is empty. An incomplete set
// of texts therefore shows some French captions among the translated ones instead of blank
// controls.
QString TfConfiguration::L(const char *field, const char16_t *builtIn) const
{
    if (!FHost.BuiltInCaptions && FHost.Texts) {
        const QString text = FHost.Texts->Field(QString::fromLatin1(field));
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf16(builtIn);
}

// Counterpart of L for captions found through UiText under "Configuration" instead of the host's
// Texts. The built-in text is passed along with the key, and UiText is not called at all when the
// host asks for built-in captions.
QString TfConfiguration::U(const char *key, const char16_t *builtIn) const
{
    const QString text = QString::fromUtf16(builtIn);
    return FHost.BuiltInCaptions
        ? text
        : UiText(QStringLiteral("Configuration"), QString::fromLatin1(key), text);
}

// The object name is more than a label: the settings table in configkeys.h refers to a control by
// that name, so renaming a box here means changing its row there. The rule is tied to clicked
// rather than toggled, because clicked comes from the user (mouse, key or shortcut) and not from
// setChecked(); code that ticks a box does not set off ApplyClickRule.
QCheckBox *TfConfiguration::Check(const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    connect(box, &QCheckBox::clicked, this, [this, box] { ApplyClickRule(box); });
    return box;
}

// Without an explicit range a QSpinBox stops at 99. A value set outside the range is brought back
// to the nearest bound, so with 0 to 120 a value of 500 shows as 120. Widen the range before
// allowing larger values in the settings.
QSpinBox *TfConfiguration::Spin(const char *name, int min, int max)
{
    auto *spin = new QSpinBox;
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    return spin;
}

QLineEdit *TfConfiguration::Edit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The colour chooser is looked up when the selector asks for a colour, not when it is built, so
// Dialogs.ChooseColor may be set after construction. The constructor gives this entry no default,
// unlike the other dialogs, which is why the toolkit's own colour dialog is the fallback here.
TColorSelector *TfConfiguration::Color(const char *name)
{
    auto *selector = new TColorSelector;
    selector->setObjectName(QString::fromLatin1(name));
    selector->SetColorDialog([this](const QColor &initial, QWidget *owner) {
        if (Dialogs.ChooseColor)
            return Dialogs.ChooseColor(initial, owner);
        const QColor c = QColorDialog::getColor(initial, owner);
        // The toolkit's dialog reports a cancel as an invalid colour; it is turned into "no value"
        // so that the selector gets the same kind of answer from both choosers.
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    });
    return selector;
}

QComboBox *TfConfiguration::Combo(const char *name, const QStringList &items)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    return combo;
}

// Puts an edit box and its "..." button on one line. The layout moves the edit into the new row
// widget, which then owns it; the caller may keep the pointer to read or fill it later. The action
// is copied into the connection, so a temporary lambda can be passed.
QWidget *TfConfiguration::FolderRow(QLineEdit *edit, const std::function<void()> &browse)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    auto *button = new QToolButton;
    // Derived from the edit's name, for example "edtRepTemp" gives "edtRepTempBrowse". The edit
    // must therefore have its name before it gets here, which Edit() ensures.
    button->setObjectName(edit->objectName() + QStringLiteral("Browse"));
    button->setText(QStringLiteral("..."));
    connect(button, &QToolButton::clicked, this, browse);
    layout->addWidget(button);
    return row;
}

// Creates the tree rows and the pages from two parallel lists. Both must follow the order of the
// pg constants, since SelectPage and the tree's handler use one index for the row and the page. To
// add or move a page, change the constant, the node and the page call together. A list that is too
// long does not compile, but one that is too short does, and leaves empty entries at its end.
void TfConfiguration::BuildPages()
{
    struct TNode
    {
        const char *Field;
        const char16_t *Text;
    };
    static const TNode kNodes[pgCount] = {{"libTabGeneral", u"Général"},
        {"libTabEditeur", u"Editeur"}, {"libTabRaccourcis", u"Raccourcis clavier"},
        {"libTabCorrectionAuto", u"Correction automatique"},
        {"libTabReseau", u"Copier/Coller réseau"},
        {"libTabOutilsUtilisateur", u"Outils utilisateur"}, {"libTabModele", u"Modèle de code"},
        {"libTabComparateur", u"Comparateur"}, {"libTabImpression", u"Impression"},
        {"libTabWindows", u"Windows"}, {"libMacrosPHP", u"Macros PHP"},
        {"libInsertions", u"Insertions"}, {"libGlisser", u"Glisser/Déposer"},
        {"libRechercheSurInternet", u"Recherches sur Internet"}};
    for (const TNode &node : kNodes)
        new QTreeWidgetItem(FTree, {L(node.Field, node.Text)});

    // The calls in the braces run from left to right. They also fill the member pointers, such as
    // FLangue and FDrops, that later methods use without a null check, so each page has to be
    // built even if the user does not open it.
    QWidget *pages[pgCount] = {PageGeneral(), PageEditeur(), PageRaccourcis(), PageCorrectionAuto(),
        PageReseau(), PageOutilsUtilisateur(), PageModele(), PageComparateur(), PageImpression(),
        PageWindows(), PageMacrosPHP(), PageInsertions(), PageGlisser(), PageRechercheInternet()};
    // Pages are named by position: the shortcuts page, third in the list, is "TabSheet2".
    // Inserting a page in the middle renames the ones after it. addWidget makes the stack the
    // owner of the page, which had no parent until then.
    for (int i = 0; i < pgCount; ++i) {
        pages[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i));
        FPages->addWidget(pages[i]);
    }
}

// Lays out the groups of the first page. The left column holds one option per row; the right side
// is split in two columns, because rows 2 and 3 pair a check box with the value it goes with, the
// extension and the interval in minutes.
QWidget *TfConfiguration::PageGeneral()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);

    auto *general = new QGroupBox(U("groupeGeneral", u" Général "));
    auto *g = new QGridLayout(general);
    g->addWidget(Check("chkAccueil", L("libSplashScreen", u"Ecran de bienvenue")), 0, 0);
    g->addWidget(Check("chkPleinEcran", L("libFullScreen", u"Démarrage en plein écran")), 1, 0);
    g->addWidget(Check("chkUneInstance", L("libOneInstance", u"Une seule instance")), 2, 0);
    g->addWidget(
        Check("chkSavePosFen", L("libPositionFenetre", u"Conserver la position des fenêtres")), 3,
        0);
    g->addWidget(
        Check("chkNouveauDoc", L("libFichierVide", u"Créer un fichier vide au démarrage")), 4, 0);
    g->addWidget(
        Check("chkCacherReduction", L("libCacherReduction", u"Cacher lors de la réduction")), 5, 0);
    g->addWidget(Check("chkSauvegardeDesactivation",
                     L("libSauvegardeDesactivation", u"Sauvegarde lors de la perte du focus")),
        6, 0);
    g->addWidget(
        Check("chkConserverHistorique", L("libConserverHistorique", u"Conserver historique")), 7,
        0);
    // Spans the two right-hand columns, so that its long caption does not widen the column of the
    // check boxes below that have a value beside them.
    g->addWidget(Check("chkNotifierModif", L("libnotifierModif", u"Notifier des modifications")), 0,
        1, 1, 2);
    g->addWidget(
        Check("chkVerifMAJ", L("libVerifMAJ", u"Vérifier mises à jour au démarrage")), 1, 1, 1, 2);
    g->addWidget(
        Check("chkSauvegardeOrigine", L("libSauvegarderOri", u"Sauvegarde origine")), 2, 1);
    QLineEdit *extension = Edit("edtExtension");
    auto *extRow = new QHBoxLayout;
    extRow->addWidget(Label(L("libExtension", u"Extension :"), extension, "lblExtension"));
    extRow->addWidget(extension);
    g->addLayout(extRow, 2, 2);
    g->addWidget(
        Check("chkSauvegardeAuto", L("libSauvegardeAuto", u"Sauvegarde automatique")), 3, 1);
    QSpinBox *toutesLes = Spin("spinToutesLes", 0, 120);
    auto *autoRow = new QHBoxLayout;
    autoRow->addWidget(
        Label(L("libToutesLes", u"Toutes les (en min) :"), toutesLes, "lblToutesLes"));
    autoRow->addWidget(toutesLes);
    g->addLayout(autoRow, 3, 2);
    auto *form = new QFormLayout;
    // Both lists are created empty. FormShow fills them from the folders, so files added between
    // two openings of the same dialog object appear without rebuilding it.
    FLangue = Combo("cbLangue", {});
    FTheme = Combo("cbTheme", {});
    form->addRow(L("libLangue", u"Langue :"), FLangue);
    form->addRow(L("libTheme", u"Thème :"), FTheme);
    form->addRow(L("libFinLigneDefaut", u"Fin de ligne par défaut :"),
        Combo("cbFormatDefaut",
            {QStringLiteral("Windows"), QStringLiteral("Unix"), QStringLiteral("Mac")}));
    form->addRow(L("libEncodageDefaut", u"Encodage par défaut :"),
        Combo("cbEncodageDefaut",
            {QStringLiteral("ANSI"), QStringLiteral("Unicode"),
                QStringLiteral("Unicode Big Endian"), QStringLiteral("UTF-8"),
                QStringLiteral("UTF-8 sans BOM"), QStringLiteral("OEM")}));
    // The form covers rows 4 to 7, next to the last four options of the left column. Placed in a
    // single row it would stretch that row to its own height and open a gap between the options.
    g->addLayout(form, 4, 1, 4, 2);
    grid->addWidget(general, 0, 0, 1, 2);

    auto *dirs = new QGroupBox(L("libRepertoire", u" Répertoires "));
    auto *d = new QFormLayout(dirs);
    // The edits are created before their rows because FolderRow uses the pointer at once, to place
    // the edit and name its button. The browse lambdas capture this and read the member again at
    // click time.
    FRepSurligneur = Edit("edtRepSurligneur");
    FRepTemp = Edit("edtRepTemp");
    FRepPlugin = Edit("edtRepPlugin");
    FAideEnLigne = Edit("edtAideEnLigne");
    d->addRow(L("libSurligneur", u"Surligneurs :"),
        FolderRow(FRepSurligneur, [this] { BrowseFolder(FRepSurligneur); }));
    d->addRow(L("libTemporaire", u"Temporaire :"),
        FolderRow(FRepTemp, [this] { BrowseFolder(FRepTemp); }));
    d->addRow(
        L("libPlugin", u"Plugins :"), FolderRow(FRepPlugin, [this] { BrowseFolder(FRepPlugin); }));
    // This setting names a page rather than a folder, so the button opens a file picker. It starts
    // in the folder part of the current text: "/doc/aide/index.html" opens "/doc/aide". An empty
    // answer means the picker was cancelled and the old text stays.
    d->addRow(L("libAideEnLigne", u"Aide en ligne :"), FolderRow(FAideEnLigne, [this] {
        const QString file = Dialogs.ChooseFile(QString(), QFileInfo(FAideEnLigne->text()).path(),
            U("filtreHTML", u"Fichiers HTML (*.html)"), QString());
        if (!file.isEmpty())
            FAideEnLigne->setText(file);
    }));
    grid->addWidget(dirs, 1, 0, 1, 2);

    auto *large = new QGroupBox(L("libFichiersVolumineux", u" Fichiers volumineux "));
    auto *l = new QFormLayout(large);
    l->addRow(L("libAPartirTaille", u"A partir de la taille (en Mo) :"),
        Spin("spinFicVolumineuxTaille", 1, 2048));
    // The minimum of 1 keeps a part size of zero lines out of the box, and the maximum of
    // 999,999,999 still fits the int that holds the setting.
    QSpinBox *lines = Spin("spinFicVolumineuxNbLigne", 1, 999999999);
    auto *linesRow = new QHBoxLayout;
    linesRow->addWidget(lines);
    linesRow->addWidget(new QLabel(L("LibADecouperFichier2", u"(en nb de ligne)")));
    l->addRow(L("libADecouperFichier", u"A découper en fichiers de :"), linesRow);
    l->addRow(Check(
        "chkSuppressionAuto", L("libSuppressionAuto", u"Suppression automatique des fichiers")));
    grid->addWidget(large, 2, 0);

    auto *alpha = new QGroupBox(L("libTransparence", u"Transparence"));
    auto *a = new QHBoxLayout(alpha);
    FActiverTransparence = Check("chkTransparence", L("libActiver", u"Activer"));
    FTrackBar = new QSlider(Qt::Horizontal);
    FTrackBar->setObjectName(QStringLiteral("TrackBar1"));
    FTrackBar->setRange(0, 255);
    // The host is told of each new level while the slider moves, so the effect can be seen before
    // OK. valueChanged also fires when code sets a different value, so filling the slider from the
    // settings reaches the host as well. A host without this callback is simply not told.
    connect(FTrackBar, &QSlider::valueChanged, this, [this](int value) {
        if (FHost.AlphaChanged)
            FHost.AlphaChanged(value);
    });
    a->addWidget(FActiverTransparence);
    a->addWidget(FTrackBar, 1);
    grid->addWidget(alpha, 2, 1);
    // Row 3 holds nothing; it takes the spare height so that the groups above stay packed at the
    // top.
    grid->setRowStretch(3, 1);
    return page;
}

QWidget *TfConfiguration::PageEditeur()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    // The options on this page need more height than the dialog gives, so they sit in a scroll
    // area. The inner widget follows the width of the view, which is what allows the horizontal
    // bar to be turned off.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    // The layout has to exist before setWidget() is called: a scroll area does not show a widget
    // whose layout is added afterwards.
    auto *grid = new QGridLayout(inner);
    scroll->setWidget(inner);
    outer->addWidget(scroll);

    auto *options = new QGroupBox(U("groupeOptions", u" Options "));
    auto *o = new QGridLayout(options);
    // Two columns, in reading order.
    int n = 0;
    // Places boxes by a running count: the third one has n = 2 and goes to row 1, column 0, the
    // fourth to row 1, column 1. The order of the calls is thus the reading order, and a box
    // inserted in the middle shifts the ones after it by one cell.
    auto add = [&](QCheckBox *box) {
        o->addWidget(box, n / 2, n % 2);
        ++n;
    };
    add(Check("chkSurligneur", L("libSurligneur2", u"Surligneur")));
    add(Check("chkSauterSelection", L("libsauterSelection", u"Curseur saute la sélection")));
    add(Check("chkGuidesIndentation", L("libGuideIndentation", u"Guides d'indentation")));
    add(Check("chkInterdireMAJSel",
        L("libInterdireModificationSel", u"Interdire la modification de la selection")));
    add(Check("chkAutoCompleteAuto", L("libAutoCompleteAuto", u"Auto completion automatique")));
    add(Check("chkForcerCapitale", L("libForcerCapitale", u"Forcer en capitale")));
    add(Check("chkRechercheDoubleClic", L("libRechercheDoubleClic", u"Recherche sur double clic")));
    add(Check("chkAutoIndent", L("libAutoIndent", u"Indentation automatique")));
    add(Check("chkCaracteresSpeciaux", L("libCaracteresSpeciaux", u"Caractères spéciaux")));
    add(Check("chkDetailsSpeciaux", L("libDetailsSpeciaux", u"détails")));
    add(Check("chkLigneActive", L("libLigneActive", u"Indiquer la ligne active")));
    add(Check("chkDeplacementAuDelaFinLigne",
        L("libPositionnementFinLigne", u"Autoriser le positionnement après la fin de ligne")));
    add(Check(
        "chkCompleterParenthese", L("libCompleterAuto", u"Compléter automatiquement les ( [ { ")));
    add(Check("chkCompleterTag", L("libFermetureAuto", u"Fermeture automatique")));
    add(Check("chkIndenterApresAcc", L("libIndenterApres", u"Indenter après {")));
    add(Check("chkAnnulerApresSave", L("libAnnulerApresSauvegarde", u"Annuler après sauvegarde")));
    add(Check("chkGlisserTexte", L("libGlisserDeposer", u"Glisser/Déplacer du texte")));
    add(Check(
        "chkConvertirHTMLSave", L("libConvertirHTML", u"Convertir en HTML lors de la sauvegarde")));
    add(Check("chkSupprEspaceFinLg", L("libSupprBlancs", u"Supprimer les blancs en fin de ligne")));
    add(Check("chkTabEspace", L("libTabEspace", u"Tabulations -> espaces")));
    add(Check("chkTabIntel", L("libTabIntelligente", u"Tabulation intelligente")));
    add(Check("chkGrouperUndo", U("grouperUndo", u"Grouper les \"annuler\"")));
    add(Check("chkGrouperRedo", U("grouperRedo", u"Grouper les \"Refaire\"")));
    add(Check("chkRetourLgAuto", L("libRetourLigneAuto", u"Retour à la ligne automatique")));
    add(Check("chkRuler", L("libEchelleHorizontale", u"Echelle horizontale ")));
    add(Check("chkSelPersistante", L("libSelPersistente", u"Sélection persistante")));
    add(Check("chkDeplacementApresFin",
        L("libDeplacementApresFin", u"Défilement après la dernière ligne")));
    add(Check("chkMiniCarte", L("libMiniCarte", u"Mini carte")));
    add(Check("chkAscenceurVertical", L("libAscenceurVertical", u"Ascenceur vertical")));
    add(Check("chkListerResultat",
        L("libListerResultatRecherche", u"Lister les résultats de recherche")));
    add(Check("chkReinitialiser", L("libReinitialiser", u"Réinitialiser")));
    add(Check("chkVerifOrthographe", L("libSpellCheck", u"Vérification orthographique")));
    add(Check("chkSynchroModif", L("libSyncedit", u"Synchronisation des modifications")));
    add(Check("chkCorrectionAuto", L("libCorrectionAuto", u"Correction automatique")));
    add(Check("chkActiverLiensHyper", L("libHypertext", u"Activer les liens hypertextes")));
    add(Check("chkConserverPosX", L("libConserverPosX", u"Conserver la position en X du curseur")));
    add(Check("chkMultiCurseur", L("libAutoriserMultiCurseur", u"Autoriser le multiple curseur")));
    QSpinBox *indent = Spin("spinNbIndent", 0, 50);
    auto *indentRow = new QHBoxLayout;
    indentRow->addWidget(Label(U("indentation", u"Indentation :"), indent));
    indentRow->addWidget(indent);
    indentRow->addStretch(1);
    // Below the last row of boxes whatever their number. With the 37 boxes above, the last one is
    // in row 18 and this line goes to row 19. With an even count one empty row is skipped, which
    // takes next to no height.
    o->addLayout(indentRow, n / 2 + 1, 0);
    grid->addWidget(options, 0, 0, 1, 2);

    auto *gutter = new QGroupBox(L("libGoutiere", u" Goutière "));
    auto *gl = new QGridLayout(gutter);
    gl->addWidget(Check("chkGutterVisible", L("libVisible", u"Visible")), 0, 0, 1, 2);
    gl->addWidget(Check("chkReplisCode", L("libReplisCode", u"Replis de code")), 1, 0, 1, 2);
    gl->addWidget(
        Check("chkLigneReplisCode", L("libLgReplisCode", u"Ligne du replis de code")), 2, 0, 1, 2);
    gl->addWidget(Combo("cbReplisCodeStyle",
                      {U("ligneSeparatrice", u"Ligne séparatrice"),
                          U("pointsSuspension", u"Points de suspension")}),
        3, 0, 1, 2);
    gl->addWidget(Check("chkNumLg", L("libAffNumLg", u"Afficher les n° de ligne")), 4, 0, 1, 2);
    QComboBox *style = Combo("cbStyleNumLg",
        {U("toutesLignes", u"Toutes les lignes"), U("toutes5Lignes", u"Toutes les 5 lignes"),
            U("toutes10Lignes", u"Toutes les 10 lignes"),
            U("ligneCourante", u"La ligne courante uniquement")});
    gl->addWidget(Label(U("style", u"Style :"), style, "lblStyleNumLg"), 5, 0);
    gl->addWidget(style, 5, 1);
    FSurchargeTheme = Check("chkSurchargeTheme", L("libSurchargeTheme", u"Surcharge thème"));
    gl->addWidget(FSurchargeTheme, 6, 0, 1, 2);
    grid->addWidget(gutter, 1, 0, 2, 1);

    auto *margin = new QGroupBox(L("libMargeDroite", u" Marge de droite "));
    auto *ml = new QGridLayout(margin);
    ml->addWidget(Check("chkMargeVisible", L("libVisible", u"Visible")), 0, 0, 1, 2);
    ml->addWidget(Check("chkMargeRetourLigne", L("libForcerRetourLg", u"Forcer retour à la ligne")),
        1, 0, 1, 2);
    QSpinBox *position = Spin("spinMargePosition", 0, 2048);
    ml->addWidget(Label(L("libPosition", u"Position :"), position), 2, 0);
    ml->addWidget(position, 2, 1);
    grid->addWidget(margin, 1, 1);

    auto *colours = new QGroupBox(U("groupeCouleurs", u" Couleurs "));
    auto *cl = new QFormLayout(colours);
    cl->addRow(U("goutiere", u"Goutière :"), Color("clrMarge"));
    cl->addRow(L("libTexteGoutiere", u"Texte gout. :"), Color("clrPoliceMarge"));
    cl->addRow(L("libRecherche", u"Recherche :"), Color("clrRecherche"));
    cl->addRow(L("libMarque", u"Marque :"), Color("clrMarque"));
    cl->addRow(L("libErreur", u"Erreur :"), Color("clrErreur"));
    grid->addWidget(colours, 2, 1);

    auto *font = new QGroupBox(U("groupePolice", u" Police "));
    auto *fl = new QHBoxLayout(font);
    auto *fontButton = new QPushButton(L("libPolice", u"Police"));
    fontButton->setObjectName(QStringLiteral("btnPolice"));
    connect(fontButton, &QPushButton::clicked, this, [this] { ChooseFont(); });
    fl->addWidget(fontButton);
    FPoliceNom = new QLabel;
    FPoliceNom->setObjectName(QStringLiteral("lblPoliceNom"));
    fl->addWidget(FPoliceNom);
    fl->addStretch(1);
    grid->addWidget(font, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

// Lists the actions with their shortcuts and, below, a box to type a new one. Choosing a row
// copies its shortcut into the box; typing in the box changes nothing in the list until the button
// runs Associer.
QWidget *TfConfiguration::PageRaccourcis()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    FRaccourcis = new QTreeWidget;
    FRaccourcis->setObjectName(QStringLiteral("lstRaccourcis"));
    FRaccourcis->setHeaderLabels(
        {L("libListeActions", u"Liste des actions"), U("raccourci", u"Raccourci")});
    FRaccourcis->setRootIsDecorated(false);
    FRaccourcis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FRaccourcis->setSelectionBehavior(QAbstractItemView::SelectRows);
    FRaccourcis->header()->resizeSection(0, 300);
    layout->addWidget(FRaccourcis, 1);
    FHotKey = new QKeySequenceEdit;
    FHotKey->setObjectName(QStringLiteral("HotKey1"));
    // The toolkit's English prompt has no place in a French box.
    for (QLineEdit *inner : FHotKey->findChildren<QLineEdit *>())
        inner->setPlaceholderText(QString());
    auto *associer = new QPushButton(U("associer", u"&Associer"));
    associer->setObjectName(QStringLiteral("btnAssocier"));
    connect(associer, &QPushButton::clicked, this, [this] { Associer(); });
    // Column 1 holds the shortcut as settings text, so it is converted before it goes into the
    // box. The row is null when the list loses its current row, for example on clear(); the box
    // then keeps what it showed.
    connect(FRaccourcis, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *row) {
        if (row)
            FHotKey->setKeySequence(SettingsTextToKeySequence(row->text(1)));
    });
    auto *row = new QHBoxLayout;
    row->addWidget(FHotKey, 1);
    row->addWidget(associer);
    layout->addLayout(row);
    FSharedLabel = new QLabel;
    FSharedLabel->setObjectName(QStringLiteral("lblRaccourcisPartages"));
    FSharedLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    FSharedLabel->setWordWrap(true);
    FSharedLabel->hide();
    layout->addWidget(FSharedLabel);
    return page;
}

// The rules have no separate store on this page: each one is the text of a list item, in the form
// "typed => replacement" that EditCorrection writes and splits again.
QWidget *TfConfiguration::PageCorrectionAuto()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    FCorrections = new QListWidget;
    FCorrections->setObjectName(QStringLiteral("ListBox4"));
    left->addWidget(FCorrections, 1);
    left->addWidget(Check("chkCorrectionAutoCasse", L("libCasse", u"Respect de la casse")));
    layout->addLayout(left, 1);
    auto *buttons = new QVBoxLayout;
    // The helper lambda and its references end with this method, but connect() keeps its own copy
    // of the action, so the buttons go on working afterwards.
    auto button = [&](const char *name, const QString &text, const std::function<void()> &action) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button("btnAjouterCorrection", U("ajouter", u"&Ajouter"), [this] { EditCorrection(false); });
    button("btnModifierCorrection", U("modifier", u"&Modifier"), [this] { EditCorrection(true); });
    // Deleting an item also takes it out of the list. With no current item the pointer is null and
    // the delete does nothing, so no test is needed.
    button("btnSupprimerCorrection", U("supprimer", u"&Supprimer"),
        [this] { delete FCorrections->currentItem(); });
    button("btnToutSupprimerCorrection", U("toutSupprimer", u"&Tout supprimer"),
        [this] { FCorrections->clear(); });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

QWidget *TfConfiguration::PageReseau()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    FRepReseau = Edit("edtRepReseau");
    form->addRow(U("repertoireReseau", u"&Répertoire :"), FolderRow(FRepReseau, [this] {
        // The last argument, true, selects the network form of the picker, with computers to
        // browse and a box for typing a path. The setting is only shown in the edit here; like the
        // other edits, it is not written by this handler.
        const std::optional<QString> dir
            = Dialogs.ChooseFolder(U("titreRepReseau", u"Répertoire réseau"),
                U("texteRepReseau",
                    u"Sélectionnez le répertoire réseau (ou partagé) qui servira de lien."),
                FRepReseau->text(), true);
        if (dir)
            FRepReseau->setText(*dir);
    }));
    form->addRow(U("nomFichierReseau", u"&Nom du fichier :"), Edit("edtNomReseau"));
    return page;
}

QWidget *TfConfiguration::PageComparateur()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *options = new QGroupBox(L("libOptionsComparaison", u" Options de comparaison "));
    auto *o = new QVBoxLayout(options);
    o->addWidget(Check("chkCmpCasse", L("libIgnorerCasse", u"Ignorer la casse")));
    o->addWidget(Check("chkCmpBlancs", L("libIgnorerBlancs", u"Ignorer les blancs")));
    o->addWidget(Check("chkCmpDetails", L("libCmpDetails", u"Détails")));
    layout->addWidget(options);
    auto *colours = new QGroupBox(U("groupeCouleurs", u" Couleurs "));
    auto *c = new QFormLayout(colours);
    c->addRow(U("cmpModification", u"Modification :"), Color("clrModifie"));
    c->addRow(U("cmpSuppression", u"Suppression :"), Color("clrSuppr"));
    c->addRow(U("cmpAjout", u"Ajout :"), Color("clrAjout"));
    layout->addWidget(colours);
    layout->addStretch(1);
    return page;
}

QWidget *TfConfiguration::PageImpression()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *setup = new QPushButton(L("libParamImpression", u"Paramétrage de l'impression"));
    setup->setObjectName(QStringLiteral("btnParamImpression"));
    // Read once, when the page is built: the button stays grey for a host that gave no page setup
    // callback. A host that sets one later would have to enable the button too.
    setup->setEnabled(bool(FHost.PageSetup));
    connect(setup, &QPushButton::clicked, this, [this] {
        if (FHost.PageSetup)
            FHost.PageSetup();
    });
    layout->addWidget(setup, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

QWidget *TfConfiguration::PageMacrosPHP()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    FCheminPHP = Edit("edtCheminPHP");
    FDossierMacros = Edit("edtDossierMacros");
    form->addRow(L("libPhp", u"Exécutable PHP :"), FolderRow(FCheminPHP, [this] {
        // The picker starts in the folder of the current program. If that folder no longer exists,
        // an empty one is passed, which stands for the current directory, so that the picker is
        // not sent to a dead path. "php" is proposed as the file name in both cases.
        const QString dir = QFileInfo(FCheminPHP->text()).path();
        const QString file = Dialogs.ChooseFile(QString(), QDir(dir).exists() ? dir : QString(),
            U("filtreProgrammes", u"Programmes (*)"), QStringLiteral("php"));
        if (!file.isEmpty())
            FCheminPHP->setText(file);
    }));
    form->addRow(L("libRepMacroPhp", u"Dossiers des macros :"), FolderRow(FDossierMacros, [this] {
        const std::optional<QString> dir
            = Dialogs.ChooseFolder(U("selectionRepertoire", u"Sélection du répertoire"), QString(),
                FDossierMacros->text(), false);
        // Stricter than BrowseFolder: a blank answer counts as a cancel here, so the macro folder
        // already shown is not wiped by it.
        if (dir && !dir->trimmed().isEmpty())
            FDossierMacros->setText(*dir);
    }));
    form->addRow(Check("chkSupprimerFichiers",
        L("libSupprFicTempPhp",
            u"Supprimer les fichiers temporaires générés après exécution de la macro")));
    return page;
}

QWidget *TfConfiguration::PageInsertions()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *formats = new QGroupBox(L("libFormatage", u" Formatage des insertions automatiques "));
    auto *f = new QFormLayout(formats);
    f->addRow(L("libFormatDate", u"Format des dates :"), Edit("edtFormatDate"));
    f->addRow(L("libFormatHeure", u"Format des heures :"), Edit("edtFormatHeure"));
    layout->addWidget(formats);
    // The group takes the caption of the command it configures, so the two read alike in the
    // interface language. That text is stored under an action key and is read with Value(), which
    // is why L is not used; the French literal remains when there is no such text.
    QString caption = QStringLiteral("Mettre la sélection sur une ligne");
    if (!FHost.BuiltInCaptions && FHost.Texts) {
        const QString text = FHost.Texts->Value(QStringLiteral("action:actRegrouperLignesSel"));
        if (!text.isEmpty())
            caption = text;
    }
    auto *separator = new QGroupBox(caption);
    auto *s = new QHBoxLayout(separator);
    s->addWidget(Edit("edtSepConcatenationLigne"), 1);
    s->addWidget(Check("chkActiveSepConcatenationLigne", L("libActiver", u"Activer")));
    layout->addWidget(separator);
    layout->addStretch(1);
    return page;
}

// Edits the drag-and-drop texts in two steps. The list holds the data: the extensions in column 0,
// a one-line preview in column 1 and the full text in that column's UserRole. The editors on the
// right are a working copy, filled by DropRowChosen when a row is chosen and written back by
// ValidateDropRow. Moving to another row without validating drops what was typed.
QWidget *TfConfiguration::PageGlisser()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    FDrops = new QTreeWidget;
    FDrops->setObjectName(QStringLiteral("ListView2"));
    FDrops->setHeaderLabels(
        {L("libExtensions", u"Extensions"), L("libTexteInsere", u"Texte inséré")});
    FDrops->setRootIsDecorated(false);
    FDrops->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *add = new QAction(L("boutonAjouter", u"Ajouter"), FDrops);
    connect(add, &QAction::triggered, this, [this] { AddDropRow(); });
    auto *remove = new QAction(L("boutonSupprimer", u"Supprimer"), FDrops);
    connect(remove, &QAction::triggered, this, [this] { delete FDrops->currentItem(); });
    FDrops->addActions({add, remove});
    // The handler ignores the item carried by the signal and asks the list for its current row, so
    // selecting, adding and deleting rows go through the same code.
    connect(FDrops, &QTreeWidget::currentItemChanged, this, [this] { DropRowChosen(); });
    layout->addWidget(FDrops, 1);

    auto *right = new QVBoxLayout;
    FDropExtensions = new QLineEdit;
    FDropExtensions->setObjectName(QStringLiteral("Edit8"));
    FDropText = new QPlainTextEdit;
    FDropText->setObjectName(QStringLiteral("SyntaxMemo1"));
    // A tab is shown as wide as four spaces of the font in force at this moment. The value is in
    // pixels and does not follow a later font change, so a new font needs a new computation.
    FDropText->setTabStopDistance(4 * FDropText->fontMetrics().horizontalAdvance(u' '));
    // With this policy the context menu consists of the widget's own actions and replaces the
    // editor's standard menu. That is why copy, cut and paste are added again by hand, ahead of
    // the placeholders.
    FDropText->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto textAction = [this](const QString &text, const std::function<void()> &run) {
        auto *a = new QAction(text, FDropText);
        connect(a, &QAction::triggered, this, run);
        FDropText->addAction(a);
    };
    textAction(U("copier", u"&Copier"), [this] { FDropText->copy(); });
    textAction(U("couper", u"C&ouper"), [this] { FDropText->cut(); });
    textAction(U("coller", u"Co&ller"), [this] { FDropText->paste(); });
    struct TPlaceholder
    {
        const char *Key;
        const char16_t *Text, *Value;
    };
    static const TPlaceholder kPlaceholders[] = {{"phFichier", u"Nom du fichier", u"$fichier"},
        {"phNomFic", u"Nom complet du fichier", u"$nomfic"},
        {"phRelatif", u"Nom complet du fichier en relatif", u"$relativenomfic"},
        {"phLargeur", u"Largeur de l'image", u"$imagewidth"},
        {"phHauteur", u"Hauteur de l'image", u"$imageheight"}};
    // Adds one menu entry per placeholder. The word itself, for example "$imagewidth", is inserted
    // at the cursor and replaces a selection; it is stored as ordinary text, so the spelling in
    // the table is what ends up in the saved rows. The value is captured by copy because the
    // action outlives the loop.
    for (const TPlaceholder &p : kPlaceholders) {
        const QString value = QString::fromUtf16(p.Value);
        textAction(U(p.Key, p.Text), [this, value] { FDropText->insertPlainText(value); });
    }
    auto *valider = new QPushButton(L("boutonValider", u"Valider"));
    valider->setObjectName(QStringLiteral("btnValiderGlisser"));
    connect(valider, &QPushButton::clicked, this, [this] { ValidateDropRow(); });
    right->addWidget(FDropExtensions);
    right->addWidget(FDropText, 1);
    right->addWidget(valider, 0, Qt::AlignRight);
    layout->addLayout(right, 1);
    return page;
}

QWidget *TfConfiguration::PageRechercheInternet()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(
        L("libRechercheSurInternetTitre", u" Configuration de la recherche sur Internet "));
    auto *g = new QVBoxLayout(group);
    g->addWidget(Check("chkNavigateurInterne",
        L("libRechercheSurInternetCombo", u"Utilisation du navigateur interne de Korvex")));
    g->addWidget(new QLabel(L("libRechercheSurInternetMoteur",
        u"Moteur de recherche à utiliser (mettre $1 à l'endroit du texte recherché):")));
    g->addWidget(Edit("edtMoteur"));
    g->addWidget(new QLabel(
        L("libRechercheSurInternetExemple", u"(Exemple : https://duckduckgo.com/?q=$1 )")));
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

// The index is both the tree row and the page, from 0 to pgCount - 1. A value outside that range,
// such as -1 or pgCount, leaves the current page as it is.
void TfConfiguration::SelectPage(int index)
{
    if (index < 0 || index >= pgCount)
        return;
    FTree->setCurrentItem(FTree->topLevelItem(index));
    // Changing the tree's row already switches the page through the signal, but no signal comes if
    // that row was current before. Setting the page directly covers that case too.
    FPages->setCurrentIndex(index);
}

// Uses the same numbering as SelectPage, so a caller can keep this value and pass it back to
// reopen the dialog on the same page.
int TfConfiguration::CurrentPage() const
{
    return FPages->currentIndex();
}

// Entries are the file names with their extension, sorted by name. The list is emptied first
// because FormShow can run more than once on the same dialog; this also loses the selection, which
// has to be set again afterwards. A folder that does not exist gives an empty list.
void TfConfiguration::FillLanguages()
{
    FLangue->clear();
    const QFileInfoList files
        = QDir(FHost.LanguesDir).entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files)
        FLangue->addItem(file.fileName());
}

// "Classique" stands first and does not come from a folder, so the list has at least one entry
// even when the lexer folder is missing or empty.
void TfConfiguration::FillThemes()
{
    FTheme->clear();
    FTheme->addItem(QStringLiteral("Classique"));
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (!FHost.ThemeFoldersOnly)
        filters |= QDir::Files;
    for (const QFileInfo &entry :
        QDir(FHost.repSurligneurOrigine).entryInfoList(filters, QDir::Name)) {
        // The name test applies when plain files are listed beside the folders, and keeps lexer
        // files out of the themes. It looks for the text anywhere in the lower-cased name:
        // "PHP.SUR" and "php.sur.bak" are both left out. In folders-only mode names are not
        // tested, so a folder called "old.sur" is listed.
        const QString lower = entry.fileName().toLower();
        if (FHost.ThemeFoldersOnly
            || (!lower.contains(QStringLiteral(".sur")) && !lower.contains(QStringLiteral(".ac"))))
            FTheme->addItem(entry.fileName());
    }
}

// Prepares the dialog for one opening; showEvent does not call it. The order matters: the Fill
// methods clear their lists, so ChargerOptions runs last, when the entries it may have to select
// are present. Called earlier, its choice of language or theme would be lost. With pageActive set,
// the page already selected is kept; otherwise the dialog opens on the general page.
void TfConfiguration::FormShow()
{
    TWaitCursor wait;
    FillThemes();
    FillTemplateLexers();
    if (!pageActive)
        SelectPage(pgGeneral);
    FillLanguages();
    ChargerOptions();
}

// Runs on each showing, after the base class has done its part, so that the arrow keys move
// through the pages at once.
void TfConfiguration::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FTree->setFocus();
}

// Saves, then closes. The user tools have a file of their own, rewritten only if they were edited
// here. ok and accept() come last on purpose: if one of the saves throws, neither is reached, so
// the dialog does not close as if all had been stored. The tools file may already be written by
// then.
void TfConfiguration::btnOKClick()
{
    if (FToolsEdited)
        SaveUserTools(FHost.UserToolsFile, FToolRecords);
    EnregistrerOptions();
    ok = true;
    accept();
}

// Closes without saving. Nothing is taken back here: a font or transparency level already passed
// on through FontChanged or AlphaChanged stays passed on, and ok being false is what tells the
// caller.
void TfConfiguration::btnAnnulerClick()
{
    ok = false;
    reject();
}

// Derives the help page of this dialog from the online help setting: the part after the last slash
// is replaced, so an address ending in "/aide/index.php" gives "/aide/configuration.php" on the
// same host. It reads the setting in FHost.Current, not the edit box, so a newly typed address is
// not used while Current keeps the old one. Text without a slash is kept whole, gets no scheme and
// ends up as an empty address.
QUrl TfConfiguration::HelpAddress() const
{
    const QString address = FHost.Current.aideEnLigne;
    const qsizetype slash = address.lastIndexOf(u'/');
    const QUrl url(
        (slash < 0 ? address : address.left(slash)) + QStringLiteral("/configuration.php"));
    // Only a web page: a settings value must not open a local program or file.
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return QUrl();
    return url;
}

// An address refused by HelpAddress arrives as an empty QUrl, and the click then does nothing,
// without a message. A host callback takes precedence over the desktop's browser.
void TfConfiguration::Button11Click()
{
    const QUrl url = HelpAddress();
    if (!url.isValid() || url.isEmpty())
        return;
    if (FHost.OpenUrl)
        FHost.OpenUrl(url);
    else
        QDesktopServices::openUrl(url);
}

// Shared by the folder boxes of the general page. The picker starts from the text in the box, and
// a cancel leaves that text alone. Only the edit changes; no setting is written here.
void TfConfiguration::BrowseFolder(QLineEdit *edit)
{
    const std::optional<QString> dir = Dialogs.ChooseFolder(
        U("selectionRepertoire", u"Sélection du répertoire"), QString(), edit->text(), false);
    if (dir)
        edit->setText(*dir);
}

// Turns the two stored texts into a font that exists on this machine. The fixed pitch and the
// monospace hint guide the system when the named family is not installed, and QFontInfo tells
// which family it settled on. The result carries that real family, so its name can differ from the
// stored one.
QFont EditorFontOf(const QString &nomPolice, const QString &taillePolice)
{
    bool numeric = false;
    const int size = taillePolice.trimmed().toInt(&numeric);
    QFont asked(nomPolice);
    asked.setFixedPitch(true);
    asked.setStyleHint(QFont::Monospace);
    QFont font(QFontInfo(asked).family());
    // Text that is not a whole number, or is zero or less, gives 10 points: " 12 " gives 12, while
    // "12.5", "0", "-1" and an empty text give 10. A point size of zero or less is not valid for a
    // QFont.
    font.setPointSize(numeric && size > 0 ? size : 10);
    return font;
}

// The choice takes effect at once, without waiting for OK: it goes into FHost.Current, is passed
// to the host, and the label is redrawn last because ShowFontName reads Current. A cancelled
// picker returns before any of this.
void TfConfiguration::ChooseFont()
{
    const std::optional<QFont> font
        = Dialogs.ChooseFont(EditorFontOf(FHost.Current.nomPolice, FHost.Current.taillePolice));
    if (!font)
        return;
    FHost.Current.nomPolice = font->family();
    // pointSize() is -1 for a font whose size was given in pixels. The text "-1" is then stored,
    // and EditorFontOf reads it as 10 points.
    FHost.Current.taillePolice = QString::number(font->pointSize());
    if (FHost.FontChanged)
        FHost.FontChanged(FHost.Current.nomPolice, FHost.Current.taillePolice);
    ShowFontName();
}

// Shows the font as the editor resolves it rather than as stored, for example "Courier New, 10",
// and draws the label in that same font as a sample. If the stored family is not installed, the
// label names its substitute.
void TfConfiguration::ShowFontName()
{
    const QFont font = EditorFontOf(FHost.Current.nomPolice, FHost.Current.taillePolice);
    FPoliceNom->setText(QStringLiteral("%1, %2").arg(font.family()).arg(font.pointSize()));
    FPoliceNom->setFont(font);
}

// One method adds a rule or changes the current one, depending on modify. Both questions must be
// accepted before the list is touched, so a cancel at either leaves it as it was. Accepted but
// empty answers are kept.
void TfConfiguration::EditCorrection(bool modify)
{
    QListWidgetItem *item = FCorrections->currentItem();
    if (modify && !item)
        return;
    QString typed, replacement;
    if (modify) {
        // The item text is the rule itself, so it has to be split to fill the prompts: "teh =>
        // the" gives "teh" and "the". The separator includes its spaces and must stay the same as
        // in the entry built below. value() gives an empty string for an absent part, where an
        // index would be out of range.
        const QStringList parts = item->text().split(QStringLiteral(" => "));
        typed = parts.value(0);
        replacement = parts.value(1);
    }
    const QString title = U("nouveauControle", u"Nouveau contrôle");
    const std::optional<QString> first
        = Dialogs.AskText(title, U("siSaisit", u"Si l'utilisateur saisit :"), typed);
    if (!first)
        return;
    const std::optional<QString> second
        = Dialogs.AskText(title, U("remplacerPar", u"Je dois le remplacer par :"), replacement);
    if (!second)
        return;
    const QString entry = *first + QStringLiteral(" => ") + *second;
    if (modify)
        item->setText(entry);
    else
        FCorrections->addItem(entry);
}

// The new row starts blank and becomes the current one, which makes DropRowChosen run through the
// signal: the editors are enabled and emptied, ready for input. The stored text is set before
// that, since DropRowChosen reads it.
void TfConfiguration::AddDropRow()
{
    auto *item = new QTreeWidgetItem(FDrops, {QString(), QString()});
    item->setData(1, Qt::UserRole, QString());
    FDrops->setCurrentItem(item);
    FDrops->setFocus();
}

// Loads the current row into the editors and overwrites what they held. Without a row they are
// disabled but keep their last text, as there is nothing to validate it into. The text is taken
// from UserRole and not from column 1, where the line breaks are gone.
void TfConfiguration::DropRowChosen()
{
    QTreeWidgetItem *item = FDrops->currentItem();
    FDropExtensions->setEnabled(item);
    FDropText->setEnabled(item);
    if (!item)
        return;
    FDropExtensions->setText(item->text(0));
    FDropText->setPlainText(item->data(1, Qt::UserRole).toString());
}

// Writes the editors back into the current row, the one place where typed changes reach the list.
void TfConfiguration::ValidateDropRow()
{
    QTreeWidgetItem *item = FDrops->currentItem();
    if (!item)
        return;
    const QString text = FDropText->toPlainText();
    item->setText(0, FDropExtensions->text());
    // The column shows a single line, so line breaks become spaces there: "a", a break and "b"
    // show as "a b", while UserRole keeps the break. replace() works in place, hence the copy;
    // without it the stored text would lose its lines too.
    item->setText(1, QString(text).replace(u'\n', u' '));
    item->setData(1, Qt::UserRole, text);
}

// Loading the settings dialog's pages from the settings file and the side files, writing them
// back on OK, and the rules by which one control enables or ticks another.

#include "app/settings/configuration.h"

#include "app/settings/colorselector.h"
#include "app/settings/settingsfile.h"
#include "app/settings/shortcutkeys.h"
#include "app/settings/shortcuttext.h"

#include "platform/core/uitext.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// Signals are blocked during the change, so nothing connected to the box runs; a caller that needs
// the follow-up rules has to start them itself, as ApplyClickRule does.
void SetChecked(QCheckBox *box, bool value)
{
    const QSignalBlocker block(box);
    box->setChecked(value);
}

} // namespace

// Shows one field of c in the widget named by k.Control. k.Field is a variant of member pointers,
// and the type of the member it holds decides which kind of widget is expected. TakeValue does the
// reverse and must branch the same way, or a value would not survive the round trip from load to
// OK.
void TfConfiguration::ShowValue(const TConfigKey &k, const TConfig &c)
{
    // Callers test k.Control first, because a null name would make findChild return whatever
    // widget it meets first. A name that matches no widget is skipped quietly.
    QWidget *control = findChild<QWidget *>(QString::fromLatin1(k.Control));
    if (!control)
        return;
    // Filling the dialog must not look like user input, so the widget stays silent while it is
    // set. ChargerOptions makes up for this with one UpdateEnabled at the end.
    const QSignalBlocker block(control);
    std::visit(
        [&](auto member) {
            const auto &value = c.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>) {
                // The cast is unchecked: a bool key has to name a QCheckBox. With Inverted, a
                // stored true shows as an unticked box, and TakeValue flips it back.
                SetChecked(static_cast<QCheckBox *>(control),
                    k.Mode == TConfigMode::Inverted ? !value : value);
            } else if constexpr (std::is_same_v<T, int>) {
                // Three widget kinds can hold an int. For a combo the value is an index, and one
                // outside the list selects nothing: 5 in a combo of three entries gives -1. A
                // widget that is neither combo nor spin box is taken to be a slider.
                if (auto *combo = qobject_cast<QComboBox *>(control))
                    combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
                else if (auto *spin = qobject_cast<QSpinBox *>(control))
                    spin->setValue(value);
                else
                    static_cast<QSlider *>(control)->setValue(value);
            } else if constexpr (std::is_same_v<T, TColor>) {
                static_cast<TColorSelector *>(control)->SetColor(value);
            } else if constexpr (std::is_same_v<T, QString>) {
                // A text goes to a line edit as it is; the language has its own rules; any other
                // text is looked up among the entries of a combo, ignoring case.
                if (auto *edit = qobject_cast<QLineEdit *>(control)) {
                    edit->setText(value);
                } else if (k.Mode == TConfigMode::Language) {
                    // No language set: the one in use shows, and is written back as unset
                    // unless changed.
                    FLangueLue = value;
                    // The stored language may carry a path, but only its last part is compared
                    // with the list, ignoring case: "lng/Francais" selects "Francais".
                    int shown = FLangue->findText(
                        QFileInfo(value.trimmed()).fileName(), Qt::MatchFixedString);
                    if (shown < 0 && value.trimmed().isEmpty())
                        shown = FLangue->findText(FHost.LangueActive, Qt::MatchFixedString);
                    FLangue->setCurrentIndex(shown);
                    // Remembered so that TakeValue can tell an untouched combo from a new choice.
                    // An unknown language leaves both the combo and this text empty, which also
                    // counts as untouched.
                    FLangueMontree = FLangue->currentText();
                } else {
                    auto *combo = static_cast<QComboBox *>(control);
                    combo->setCurrentIndex(combo->findText(value, Qt::MatchFixedString));
                }
            }
        },
        k.Field);
}

// Reads one widget back into the field of c that k names. When the widget is missing the field
// keeps what c already held, which is why EnregistrerOptions starts from FRead and not from an
// empty TConfig.
void TfConfiguration::TakeValue(const TConfigKey &k, TConfig &c) const
{
    QWidget *control = findChild<QWidget *>(QString::fromLatin1(k.Control));
    if (!control)
        return;
    std::visit(
        [&](auto member) {
            auto &value = c.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>) {
                const bool checked = static_cast<QCheckBox *>(control)->isChecked();
                value = k.Mode == TConfigMode::Inverted ? !checked : checked;
            } else if constexpr (std::is_same_v<T, int>) {
                if (auto *combo = qobject_cast<QComboBox *>(control))
                    value = combo->currentIndex();
                else if (auto *spin = qobject_cast<QSpinBox *>(control))
                    value = spin->value();
                else
                    value = static_cast<QSlider *>(control)->value();
            } else if constexpr (std::is_same_v<T, TColor>) {
                value = static_cast<TColorSelector *>(control)->Color();
            } else if constexpr (std::is_same_v<T, QString>) {
                // For the language, an unchanged combo gives back FLangueLue and not the text on
                // show. If the setting was empty and the active language was displayed, an empty
                // value is written again; after another choice, the new text is.
                if (auto *edit = qobject_cast<QLineEdit *>(control))
                    value = edit->text();
                else if (k.Mode == TConfigMode::Language)
                    value = FLangue->currentText() == FLangueMontree ? FLangueLue
                                                                     : FLangue->currentText();
                else
                    value = static_cast<QComboBox *>(control)->currentText();
            }
        },
        k.Field);
}

// Overwrites the fields in Live mode with the values held in FHost.Current, whatever the file
// said. It runs at load and again at OK, so saving uses what FHost.Current holds at that moment
// and not the copy in FRead.
void TfConfiguration::TakeLiveValues(TConfig &c) const
{
    for (const TConfigKey &k : ConfigKeys())
        if (k.Mode == TConfigMode::Live)
            std::visit([&](auto member) { c.*member = FHost.Current.*member; }, k.Field);
}

// Each list is cleared before it is filled, so the method can run again without doubling rows. The
// commands are the exception: FillCommands guards itself with a flag.
void TfConfiguration::ChargerOptions()
{
    FillCommands();
    TSettingsFile settings = TSettingsFile::Snapshot(FHost.SettingsFile);
    TConfig c = ReadDialogConfig(settings);
    TakeLiveValues(c);
    // The base for saving: fields without a widget go from here into the file at OK.
    FRead = c;
    for (const TConfigKey &k : ConfigKeys())
        if (k.Control)
            ShowValue(k, c);
    ShowFontName();

    FCorrections->clear();
    FCorrections->addItems(LoadCorrections(FHost.CorrectionsFile));

    FDrops->clear();
    // Without a DropTemplates object the list stays empty, and EnregistrerOptions skips saving it
    // under the same test.
    if (FHost.DropTemplates)
        for (const TDropTemplateRow &row : FHost.DropTemplates->Load()) {
            // The column shows the template on one line: "a\nb" appears as "a b".
            auto *item = new QTreeWidgetItem(
                FDrops, {row.Extensions, QString(row.Text).replace(u'\n', u' ')});
            // The text with its line breaks is kept beside the flattened one, since DropRows could
            // not restore them from the column.
            item->setData(1, Qt::UserRole, row.Text);
        }
    // Clearing the list leaves no template chosen, so its two fields start empty and disabled.
    FDropExtensions->clear();
    FDropText->clear();
    FDropExtensions->setEnabled(false);
    FDropText->setEnabled(false);

    const TUserToolRecords tools = LoadUserTools(FHost.UserToolsFile);
    FTools->clear();
    // FTools and FToolRecords run in parallel: row i of the list is described by record i. The
    // tools page indexes one with the row of the other, so they must be filled and changed
    // together.
    FTools->addItems(tools.Captions);
    FToolRecords = tools.Records;

    // Has to come last, because it reads the boxes that were ticked silently above.
    UpdateEnabled();
}

// Builds the new configuration in layers: what was read, then the live values, then the widgets. A
// later layer wins, so a field that has a widget ends up with what the widget shows.
void TfConfiguration::EnregistrerOptions()
{
    TConfig c = FRead;
    TakeLiveValues(c);
    for (const TConfigKey &k : ConfigKeys())
        if (k.Control)
            TakeValue(k, c);

    // One write of the whole file: a failure leaves it as it was.
    TSettingsFile settings = TSettingsFile::Deferred(FHost.SettingsFile);
    const QString raccourcis = QStringLiteral("RACCOURCIS");
    // The key is the action's object name held in the row, not its caption, so neither sorting nor
    // translation affects it. Rows with an empty shortcut are written too, which is how a removed
    // shortcut gets stored.
    for (int i = 0; i < FRaccourcis->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = FRaccourcis->topLevelItem(i);
        settings.WriteString(raccourcis, row->data(0, Qt::UserRole).toString(), row->text(1));
    }
    WriteConfig(settings, c, cwDialog);
    settings.Commit();

    // The templates and corrections are saved after the commit and are not part of that single
    // write.
    if (FHost.DropTemplates)
        FHost.DropTemplates->Save(DropRows());
    SaveCorrections(FHost.CorrectionsFile, Corrections());
}

QStringList TfConfiguration::Corrections() const
{
    QStringList entries;
    for (int i = 0; i < FCorrections->count(); ++i)
        entries << FCorrections->item(i)->text();
    return entries;
}

// Takes the text from the user role and not from column 1, where line breaks were replaced by
// spaces.
QList<TDropTemplateRow> TfConfiguration::DropRows() const
{
    QList<TDropTemplateRow> rows;
    for (int i = 0; i < FDrops->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = FDrops->topLevelItem(i);
        rows << TDropTemplateRow {item->text(0), item->data(1, Qt::UserRole).toString()};
    }
    return rows;
}

// Runs its body once per dialog; the flag stops a second ChargerOptions from adding every command
// again.
void TfConfiguration::FillCommands()
{
    if (FCommandsFilled)
        return;
    FCommandsFilled = true;
    // Sorting is off while rows are added, so the tree is not sorted again for each one; it is
    // turned back on below, by caption.
    FRaccourcis->setSortingEnabled(false);
    for (QAction *action : FHost.Actions) {
        // The object name is the key under which a shortcut is saved, so an action without one
        // cannot be listed.
        if (!action || action->objectName().isEmpty())
            continue;
        // The mnemonic mark is dropped for display: "&Ouvrir" becomes "Ouvrir". text() returns a
        // copy, so the action keeps its own.
        auto *row = new QTreeWidgetItem(FRaccourcis,
            {action->text().remove(u'&'), KeySequenceToSettingsText(action->shortcut())});
        row->setIcon(0, action->icon());
        row->setData(0, Qt::UserRole, action->objectName());
    }
    FRaccourcis->setSortingEnabled(true);
    FRaccourcis->sortByColumn(0, Qt::AscendingOrder);
    UpdateShared();
}

// Changes only the table; the file follows in EnregistrerOptions. The warning is recomputed at
// once because the new shortcut may create or end a conflict.
void TfConfiguration::Associer()
{
    QTreeWidgetItem *row = FRaccourcis->currentItem();
    if (!row)
        return;
    row->setText(1, KeySequenceToSettingsText(FHotKey->keySequence()));
    UpdateShared();
}

// Recomputes the conflicts from the whole table, so it has to be called after any change to column
// 1. The label is hidden when there are none.
void TfConfiguration::UpdateShared()
{
    QList<QPair<QString, QString>> named;
    for (int i = 0; i < FRaccourcis->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = FRaccourcis->topLevelItem(i);
        named.append({row->data(0, Qt::UserRole).toString(), row->text(1)});
    }
    FShared = SharedShortcuts(named);
    FSharedLabel->setVisible(!FShared.isEmpty());
    const QString builtIn = QStringLiteral(
        "Ces raccourcis sont attribués à plusieurs commandes, aucune ne les recevra :\n$1");
    const QString text = FHost.BuiltInCaptions
        ? builtIn
        : UiText(QStringLiteral("Messages"), QStringLiteral("raccourcisAmbigus"), builtIn);
    // The conflicts replace $1, one per line, so a translated message must keep that mark. The
    // replacement works on a copy because replace() edits in place.
    FSharedLabel->setText(QString(text).replace(QStringLiteral("$1"), FShared.join(u'\n')));
}

// Enabling follows the loaded or clicked states; it never ticks a box, so loading shows every
// value as read.
void TfConfiguration::UpdateEnabled()
{
    // The result is used without a null test, so each box named below must exist before this
    // method runs. A missing target, by contrast, is ignored by enable.
    auto box
        = [this](const char *name) { return findChild<QCheckBox *>(QString::fromLatin1(name)); };
    auto enable = [this](const char *name, bool on) {
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setEnabled(on);
    };
    enable("chkDetailsSpeciaux", box("chkCaracteresSpeciaux")->isChecked());
    enable("lblExtension", box("chkSauvegardeOrigine")->isChecked());
    enable("edtExtension", box("chkSauvegardeOrigine")->isChecked());
    enable("lblToutesLes", box("chkSauvegardeAuto")->isChecked());
    enable("spinToutesLes", box("chkSauvegardeAuto")->isChecked());
    enable("lblStyleNumLg", box("chkNumLg")->isChecked());
    enable("cbStyleNumLg", box("chkNumLg")->isChecked());
    enable("chkLigneReplisCode", box("chkReplisCode")->isChecked());
    enable("cbReplisCodeStyle", box("chkReplisCode")->isChecked());
    enable("chkReplisCode", box("chkSurligneur")->isChecked());
    enable("chkMargeRetourLigne", box("chkMargeVisible")->isChecked());
    enable("chkAscenceurVertical", box("chkMiniCarte")->isChecked());
    enable("chkReinitialiser", box("chkListerResultat")->isChecked());
    // AfficherOutil relies on these two lines: it enables the whole tool panel and then calls this
    // method to grey the output format again when the result is not captured.
    FFormatSortieLabel->setEnabled(FRecupererResultat->isChecked());
    FFormatSortie->setEnabled(FRecupererResultat->isChecked());
    FTrackBar->setEnabled(FActiverTransparence->isChecked());
}

// The rules that tick or untick another box run on a click; an untick they cause runs the
// unticked box's own rule too.
void TfConfiguration::ApplyClickRule(QCheckBox *clicked)
{
    auto box
        = [this](const char *name) { return findChild<QCheckBox *>(QString::fromLatin1(name)); };
    // SetChecked mutes the target's signals, so its rule is called by hand. Stopping when the
    // value is already right keeps the recursion finite.
    auto setAndFollow = [this](QCheckBox *target, bool value) {
        if (target->isChecked() == value)
            return;
        SetChecked(target, value);
        ApplyClickRule(target);
    };
    const QString name = clicked->objectName();
    // The two tab boxes exclude each other, though both may be unticked. The margin rules chain:
    // unticking chkMargeVisible unticks chkMargeRetourLigne, whose own rule then unticks
    // chkRetourLgAuto. Ticking chkMargeRetourLigne ticks chkRetourLgAuto as well.
    if (name == u"chkTabIntel" && clicked->isChecked())
        setAndFollow(box("chkTabEspace"), false);
    else if (name == u"chkTabEspace" && clicked->isChecked())
        setAndFollow(box("chkTabIntel"), false);
    else if (name == u"chkMargeRetourLigne")
        setAndFollow(box("chkRetourLgAuto"), clicked->isChecked());
    else if (name == u"chkMargeVisible" && !clicked->isChecked())
        setAndFollow(box("chkMargeRetourLigne"), false);
    // Nested calls pass here too, but the outermost one comes last and sees the final state of all
    // the boxes.
    UpdateEnabled();
}

#include "documents/window/pages.h"

#include "documents/hex/hexeditorcore.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/waitcursor.h"
#include "platform/core/runtime.h"
#include "platform/core/uitext.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>

namespace {

const QString kMessages = QStringLiteral("Messages");
const QString kQuery = QStringLiteral("Query");
const QString kButtons = QStringLiteral("Boutons");

// Index of the dot that starts the extension of the path's file name, or -1.
qsizetype ExtensionDot(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return dot > slash ? dot : -1;
}

QString ButtonText(const char *key, const char *builtIn)
{
    return UiText(kButtons, QString::fromLatin1(key), QString::fromUtf8(builtIn));
}

void ShowMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(
        icon, QApplication::applicationDisplayName(), text, QMessageBox::NoButton, parent);
    box.addButton(QMessageBox::Ok)->setText(ButtonText("ok", "Ok"));
    box.exec();
}

} // namespace

// --- the dialogs ---------------------------------------------------------------------------

TSaveAnswer TPieceMessageBoxes::AskSave(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text,
        QMessageBox::NoButton, FParent);
    QPushButton *yes = box.addButton(QMessageBox::Yes);
    yes->setText(ButtonText("oui", "Oui"));
    box.addButton(QMessageBox::No)->setText(ButtonText("non", "Non"));
    box.addButton(QMessageBox::Cancel)->setText(ButtonText("annuler", "Annuler"));
    box.setDefaultButton(yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TSaveAnswer::Yes;
    case QMessageBox::No:
        return TSaveAnswer::No;
    default:
        return TSaveAnswer::Cancel;
    }
}

std::optional<QString> TPieceMessageBoxes::AskPieceNumber(
    const QString &title, const QString &prompt)
{
    QInputDialog dialog(FParent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(QString());
    dialog.setOkButtonText(ButtonText("ok", "Ok"));
    dialog.setCancelButtonText(ButtonText("annuler", "Annuler"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void TPieceMessageBoxes::ShowError(const QString &text)
{
    ShowMessage(FParent, QMessageBox::Critical, text);
}

void TPieceMessageBoxes::ShowInfo(const QString &text)
{
    ShowMessage(FParent, QMessageBox::Information, text);
}

// --- the piece buttons ---------------------------------------------------------------------

int TPieceNavigator::PieceNumber(const QString &path)
{
    const qsizetype dot = ExtensionDot(path);
    if (dot < 0)
        return -1;
    return StrToIntDef(path.mid(dot + 1), -1);
}

QString TPieceNavigator::PiecePath(const QString &path, int number)
{
    const qsizetype dot = ExtensionDot(path);
    const QString stem = dot < 0 ? path : path.left(dot);
    return TrimLeft(stem + QLatin1Char('.') + QString::number(number));
}

bool TPieceNavigator::MaySwitch(const QString &key, const QString &builtIn)
{
    if (!FHost.DocumentModified())
        return true;
    switch (FDialogs.AskSave(UiText(kMessages, key, builtIn))) {
    case TSaveAnswer::Yes:
        // A save that failed or was cancelled keeps the piece and its changes on screen.
        return FHost.SaveDocument() == TSaveOutcome::Saved;
    case TSaveAnswer::No:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

void TPieceNavigator::Load(const QString &path)
{
    FHost.LoadPiece(path); // raises before anything is shown when the piece cannot be read
    FHost.SetPathText(path);
    FHost.PieceShown();
}

void TPieceNavigator::Step(int delta)
{
    TWaitCursor busy;
    const int n = PieceNumber(FHost.PathText());
    if (n != -1 && n + delta >= 0) {
        const QString path = PiecePath(FHost.PathText(), n + delta);
        const QFileInfo info(path); // the exact name: a name may hold "*" or "?"
        if (info.exists() && info.isFile())
            Load(path);
    }
    FHost.FocusEditor();
}

void TPieceNavigator::Previous()
{
    if (MaySwitch(QStringLiteral("volumineuxPrecedent"),
            QStringLiteral("Le morceau affiché a été modifié. Voulez-vous l'enregistrer avant "
                           "d'afficher le morceau précédent ?")))
        Step(-1);
}

void TPieceNavigator::Next()
{
    if (MaySwitch(QStringLiteral("volumineuxSuivant"),
            QStringLiteral("Le morceau affiché a été modifié. Voulez-vous l'enregistrer avant "
                           "d'afficher le morceau suivant ?")))
        Step(+1);
}

void TPieceNavigator::GoTo()
{
    if (!MaySwitch(QStringLiteral("volumineuxSouhaite"),
            QStringLiteral("Le morceau affiché a été modifié. Voulez-vous l'enregistrer avant "
                           "d'afficher le morceau souhaité ?")))
        return;
    // Another large file opened since must not change this document's range.
    const int lastPiece = FHost.LastPiece() >= 0 ? FHost.LastPiece() : FSettings.nbDecoupe;
    const QString last = QString::number(lastPiece);
    const std::optional<QString> typed = FDialogs.AskPieceNumber(
        UiText(kQuery, QStringLiteral("volumineuxAllerATitre"), QStringLiteral("Aller au morceau")),
        UiText(kQuery, QStringLiteral("volumineuxAllerALibelle"),
            QStringLiteral("Numéro du morceau (de 0 à $1) :"), last));
    if (!typed) {
        FHost.FocusEditor();
        return;
    }
    int64_t number = 0;
    if (!TryStrToInt64(*typed, number) || number == -1) {
        FDialogs.ShowError(UiText(kMessages, QStringLiteral("numeroCorrect"),
            QStringLiteral("Veuillez saisir un numéro de morceau correct.")));
        return;
    }
    if (number < 0 || number > lastPiece) {
        FDialogs.ShowInfo(UiText(kMessages, QStringLiteral("saisirEntre0"),
            QStringLiteral("Veuillez saisir un nombre compris entre 0 et $1."), last));
        return;
    }
    {
        TWaitCursor busy;
        // The number as a number: "03" names piece 3, as the user means.
        Load(PiecePath(FHost.PathText(), int(number)));
    }
    FHost.FocusEditor();
}

// --- the page switch -----------------------------------------------------------------------

QByteArray TPageSwitch::TextBytes(TSyntMemoStrings &text, bool *replaced)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool lossy = text.SaveToStream(buffer, text.Encoding());
    if (replaced)
        *replaced = lossy;
    return buffer.data();
}

bool TPageSwitch::ToHex()
{
    if (FHexShown)
        return false; // already there: the bytes in hex may hold changes of their own
    bool replaced = false;
    const QByteArray bytes = TextBytes(FText, &replaced); // raises before anything changes
    const bool modified = FText.Modified();
    FHandedOver = bytes;
    FHexShown = true;
    FHex.SetData(bytes);
    if (FText.Modified() != modified)
        FText.SetModified(modified);
    return replaced;
}

QString TPageSwitch::BytesText(const TSyntMemoStrings &text, const QByteArray &bytes, bool *lossy)
{
    QString result;
    bool replaced = false;
    if (const std::optional<QStringConverter::Encoding> encoding = text.Encoding()) {
        QStringDecoder decoder(*encoding); // skips the encoding's own mark, as its save writes one
        result = decoder.decode(bytes);
        replaced = decoder.hasError();
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // Only the text's own mark is a mark; any other bytes at the start are text.
        if (!text.SkipSignature && ReadTextSignature(buffer) != text.TextCoding)
            buffer.seek(0);
        replaced = ReadStreamText(result, buffer, text.TextCoding, text.CharSet, text.CodePage);
    }
    if (lossy)
        *lossy = replaced;
    return result;
}

bool TPageSwitch::ToText()
{
    if (!FHexShown)
        return true;
    const QByteArray bytes = FHex.Data();
    if (bytes == FHandedOver) {
        FHexShown = false;
        FHandedOver.clear();
        return true;
    }
    bool lossy = false;
    const QString text = BytesText(FText, bytes, &lossy);
    if (lossy)
        return false; // U+FFFD in their place would be saved over them: the bytes stay in hex
    FHexShown = false;
    FHandedOver.clear();
    // A save from the hexadecimal page cleared both flags: the new text is then the file's.
    const bool modified = FText.Modified() || FHex.Modified();
    // The coding, mark and line-end format are the document's: only the text changes.
    FText.SetTextStr(text);
    // The history spoke of the old text.
    FText.SetModified(false);
    if (modified)
        FText.SetModified(true);
    return true;
}

QString TPageSwitch::UnreadableBytesMessage()
{
    return UiText(kMessages, QStringLiteral("octetsIllisibles"),
        QStringLiteral("Certains octets ne sont pas lisibles dans le codage du document. "
                       "Corrigez-les ou annulez la modification avant de revenir au texte."));
}

void TPageSwitch::HexChanged()
{
    if (FHexShown && FHex.Modified())
        FText.SetModified(true);
}

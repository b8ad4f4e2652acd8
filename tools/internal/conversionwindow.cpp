/*
 * Keeps five text fields in step as the user edits one of them, and passes a field's text to the
 * FInsert callback when its button is pressed. A key first goes through eventFilter, which refuses
 * characters foreign to the field; an accepted edit reaches Edited, which takes a snapshot with
 * Fields, applies the rule for that field and writes the result back with Show. Warn comes last,
 * once the fields are up to date. Executer owns the window for the length of one modal run.
 */
#include "tools/internal/conversionwindow.h"

#include "platform/core/uitext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("fConversion");

QString Texte(const char *Key, const QString &BuiltIn)
{
    return UiText(kForm, QString::fromLatin1(Key), BuiltIn);
}

// The field is recognised by comparing pointers with the window's members. The decimal field takes
// digits only, so a minus sign cannot be typed there.
bool Accepts(const QLineEdit *Field, QChar C, const Tfconversion &W)
{
    if (Field == W.Edit1)
        return C >= u'0' && C <= u'9';
    if (Field == W.Edit2)
        return C == u'0' || C == u'1';
    if (Field == W.Edit3)
        return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
    if (Field == W.Edit5)
        return C >= u'0' && C <= u'7';
    return false; // the Roman field takes no key
}

} // namespace

Tfconversion::Tfconversion(QWidget *Parent, std::function<void(const QString &)> Insert)
    : QDialog(Parent,
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FInsert(std::move(Insert))
{
    setObjectName(QStringLiteral("fconversion"));
    setProperty("statusDump", true);
    setWindowTitle(Texte("Caption", QStringLiteral("Conversions de bases")));
    auto *grid = new QGridLayout;
    // Each row holds the addresses of the members to fill, so one loop creates the widgets and
    // stores them in the window.
    const struct
    {
        const char *Key;
        const char *Label;
        QLineEdit **Field;
        QPushButton **Button;
        const char *Name;
        const char *ButtonName;
    } rows[] = {
        {"Label1", "Dec", &Edit1, &Button1, "Edit1", "Button1"},
        {"Label2", "Bin", &Edit2, &Button3, "Edit2", "Button3"},
        {"Label3", "Hex", &Edit3, &Button4, "Edit3", "Button4"},
        {"Label4", "Rom", &Edit4, &Button5, "Edit4", "Button5"},
        {"Label6", "Oct", &Edit5, &Button6, "Edit5", "Button6"},
    };
    int row = 0;
    for (const auto &r : rows) {
        auto *label = new QLabel(Texte(r.Key, QString::fromLatin1(r.Label)), this);
        QLineEdit *field = *r.Field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(r.Name));
        field->setMinimumWidth(260);
        field->installEventFilter(this);
        label->setBuddy(field);
        QPushButton *button = *r.Button = new QPushButton(QStringLiteral("->"), this);
        button->setObjectName(QString::fromLatin1(r.ButtonName));
        // Enter in a field must not press an insert button; eventFilter gives that key its own
        // meaning.
        button->setAutoDefault(false);
        button->installEventFilter(this);
        button->setMaximumWidth(40);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(button, row, 2);
        connect(button, &QPushButton::clicked, this, [this, field] {
            // Insert is optional in the constructor, and calling an empty std::function would
            // throw.
            if (FInsert)
                FInsert(field->text());
        });
        if (field != Edit4)
            connect(field, &QLineEdit::textEdited, this, [this, field] { Edited(field); });
        ++row;
    }
    Edit4->setReadOnly(true);
    // Out of the tab order: reached with the mouse only.
    Edit4->setFocusPolicy(Qt::ClickFocus);
    Edit5->setFocusPolicy(Qt::ClickFocus);

    Label5 = new QLabel(
        Texte("Label5", QStringLiteral("La conversion en chiffre romain est limitée à 9999.")),
        this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->hide();
    Button2 = new QPushButton(Texte("Button2", QStringLiteral("&Fermer")), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    Button2->installEventFilter(this);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Label5);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Starts from default conversion fields, through the same path as each later update.
    Show(TConversionFields());
    Edit1->setFocus();
}

void Tfconversion::Executer(QWidget *Parent, std::function<void(const QString &)> Insert)
{
    Tfconversion window(Parent, std::move(Insert));
    // The size must be settled before the move, as the centring uses it: for a parent centred on
    // (800, 450) and a 400 by 200 window, rect().center() is (199, 99) and the window goes to
    // (601, 351).
    window.adjustSize();
    if (Parent)
        window.move(Parent->frameGeometry().center() - window.rect().center());
    window.exec();
}

// Watches the fields and the buttons. Answering true consumes the key, so the watched widget never
// sees it; answering false lets the widget handle it as usual.
bool Tfconversion::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(Watched, Event);
    auto *key = static_cast<QKeyEvent *>(Event);
    auto *field = qobject_cast<QLineEdit *>(Watched);
    // Enter closes the window when the key is released in a field. Escape normally closes it on
    // the press, handled below, and that works from the buttons as well.
    if (Event->type() == QEvent::KeyRelease) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (field && (enter || key->key() == Qt::Key_Escape)) {
            reject();
            return true;
        }
        return false;
    }
    if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Only the characters a field takes; control keys (Backspace, a paste's Ctrl+V, the
    // arrows) go through.
    const QString text = key->text();
    // Codes below 32 and 127 are control characters, such as those of Backspace and Delete, and a
    // key held with Ctrl or Alt is a command rather than text.
    if (field && !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // One refused character drops the whole key text.
        for (const QChar c : text)
            if (!Accepts(field, c, *this))
                return true;
    }
    return false;
}

TConversionFields Tfconversion::Fields() const
{
    TConversionFields f;
    f.Dec = Edit1->text();
    f.Bin = Edit2->text();
    f.Hex = Edit3->text();
    f.Rom = Edit4->text();
    f.Oct = Edit5->text();
    // isHidden tells whether the note itself was hidden. isVisible would also be false while the
    // window is not yet shown, and the note would be lost from the snapshot.
    f.NoteRomain = !Label5->isHidden();
    return f;
}

void Tfconversion::Show(const TConversionFields &F)
{
    // setText keeps the cursor only when the text is the same: write only what changed.
    const std::pair<QLineEdit *, const QString *> fields[]
        = {{Edit1, &F.Dec}, {Edit2, &F.Bin}, {Edit3, &F.Hex}, {Edit4, &F.Rom}, {Edit5, &F.Oct}};
    for (const auto &[edit, text] : fields)
        if (edit->text() != *text)
            edit->setText(*text);
    Label5->setVisible(F.NoteRomain);
}

void Tfconversion::Edited(QLineEdit *Field)
{
    // Done before Fields() is called, so that the rule receives the upper-case text. setText moves
    // the cursor to the end, hence the saved position: with the cursor after the a of "1af", the
    // field becomes "1AF" and the cursor stays at 2. setText does not emit textEdited, so Edited
    // is not entered again.
    if (Field == Edit3) {
        // The hexadecimal field shows upper case.
        const QString upper = Edit3->text().toUpper();
        if (upper != Edit3->text()) {
            const int cursor = Edit3->cursorPosition();
            Edit3->setText(upper);
            Edit3->setCursorPosition(cursor);
        }
    }
    // The rule works on this copy of all the texts; nothing reaches the widgets until Show.
    TConversionFields f = Fields();
    TConversionWarning warning = TConversionWarning::None;
    if (Field == Edit1)
        warning = DecimalEdited(f);
    else if (Field == Edit2)
        warning = BinaryEdited(f);
    else if (Field == Edit3)
        warning = HexadecimalEdited(f);
    else if (Field == Edit5)
        warning = OctalEdited(f);
    // The fields are written before the warning, because the message box blocks until the user
    // closes it.
    Show(f);
    Warn(warning);
}

void Tfconversion::Warn(TConversionWarning Warning)
{
    if (Warning == TConversionWarning::None)
        return;
    const QString messages = QStringLiteral("Messages");
    const QString text = Warning == TConversionWarning::NotAnInteger
        ? UiText(messages, QStringLiteral("conversion1"),
            QStringLiteral("La valeur n'est pas un nombre entier entre -2147483648 et 2147483647."))
        : UiText(messages, QStringLiteral("conversion2"),
            QStringLiteral("Une valeur binaire ne peut pas dépasser 2147483647 (trente et un "
                           "chiffres 1)."));
    // Recorded before the box is opened, and also when QuietWarnings suppresses the box.
    Warnings << text;
    if (!QuietWarnings)
        QMessageBox::warning(this,
            UiText(
                messages, QStringLiteral("conversionErreur"), QStringLiteral("Conversion de base")),
            text);
}

QString Tfconversion::StatusLines() const
{
    if (!isVisible())
        return QString();
    QString text;
    for (const QLineEdit *field : {Edit1, Edit2, Edit3, Edit4, Edit5})
        text += QStringLiteral("conversion.%1=%2\n").arg(field->objectName(), field->text());
    text += QStringLiteral("conversion.note=%1\n").arg(Label5->isVisible() ? 1 : 0);
    for (const QPushButton *button : {Button1, Button3, Button4, Button5, Button6, Button2}) {
        // The position is in screen coordinates, followed by width and height.
        const QPoint at = button->mapToGlobal(QPoint(0, 0));
        text += QStringLiteral("conversion.%1=%2,%3,%4,%5\n")
                    .arg(button->objectName())
                    .arg(at.x())
                    .arg(at.y())
                    .arg(button->width())
                    .arg(button->height());
    }
    return text;
}

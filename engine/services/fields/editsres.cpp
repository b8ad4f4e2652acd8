/*
 * Builds one shared object on the first call of SyntaxEditsRes() and hands out the same pointer
 * afterwards; a static slot owns it and an application exit routine empties that slot. The
 * constructor does all the work: it draws the base pictures, loads both lexers from Qt resources,
 * registering these first if they are not found, and fills the key mapping. The mapping joins two
 * sources: CtrlCommands() gives the command numbers, their order and their keys, while the default
 * command table supplies category, caption and hint for the same number. A command therefore has
 * to exist in both to appear in the mapping.
 */
#include "engine/services/fields/editsres.h"

#include "engine/memo/keys/commandtable.h"
#include "engine/memo/keys/keymapping.h"
#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/text/syntax/lexer.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <memory>

// The resources of a static library are registered by their object file; a link that dropped
// it is caught up here. Outside any namespace, as the registration function is.
static void InitFieldResources()
{
    Q_INIT_RESOURCE(korvex_fields_lexers);
}

namespace {

// The base pictures: a rounded tag in the base's colour with its digits.
QImage BasePicture(const QString &Digits, const QColor &Colour)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without this fill the area around the tag would
    // show garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Colour.darker(140));
    p.setBrush(Colour);
    // The half-pixel offsets put the one-pixel outline on whole pixels: the left edge at 0.5
    // covers column 0, the right edge at 15.5 covers column 15, and the outline spans rows 2 to
    // 13. The text rectangle below covers the same rows, which centres the digits in the tag.
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2.5, 2.5);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sized in pixels, not points, so that the digits fit the 16-pixel picture at any screen
    // resolution.
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 2, 16, 12), Qt::AlignCenter, Digits);
    return image;
}

// The existence test comes first because registering is needed only when the link dropped the
// object file. Once the first lexer has triggered it, the second one finds its resource at once.
void LoadLexer(TSyntAnalyzer *Lexer, const QString &Resource)
{
    if (!QFile::exists(Resource))
        InitFieldResources();
    Lexer->LoadFromResourceName(Resource);
}

// Returned by reference, so that the accessor can fill the slot and the exit routine can empty it.
// Being local to the function, the pointer is ready whenever the first caller arrives.
std::unique_ptr<TSyntaxEditsRes> &Slot()
{
    static std::unique_ptr<TSyntaxEditsRes> res;
    return res;
}

// A plain function, as qAddPostRoutine takes a bare function pointer. It leaves the slot empty
// rather than dangling.
void FreeSyntaxEditsRes()
{
    Slot().reset();
}

} // namespace

// The image list, the lexers and the mapping are created with this component as their owner, which
// is why the destructor has no deletes of its own.
TSyntaxEditsRes::TSyntaxEditsRes(TComponent *AOwner)
    : TComponent(AOwner),
      FIntTypesImages(new TCustomImageList(this)),
      FLexRegExpressions(new TSyntAnalyzer(this)),
      FLexSubstituteTempl(new TSyntAnalyzer(this)),
      FCtrlKeyMapping(new TSyntKeyMapping(this))
{
    SetName(QStringLiteral("SyntaxEditsRes"));
    FIntTypesImages->SetName(QStringLiteral("IntTypesImages"));
    // The order is a contract: the number field uses the numeric value of its kind as the image
    // index, so decimal must be 0, hexadecimal 1 and binary 2, as in TEditValueType. The popup
    // list addresses the pictures by the same indexes.
    const QImage pictures[] = {BasePicture(QStringLiteral("10"), QColor(0x2E, 0x6C, 0xC0)),
        BasePicture(QStringLiteral("FF"), QColor(0x3A, 0x8E, 0x3A)),
        BasePicture(QStringLiteral("01"), QColor(0xC0, 0x6A, 0x1E))};
    for (const QImage &picture : pictures) {
        FIntTypesImages->Images().Add(picture);
        FIntTypesPixmaps << QPixmap::fromImage(picture);
    }

    LoadLexer(FLexRegExpressions, QStringLiteral(":/fields/lexers/RegExpressions.sur"));
    FLexRegExpressions->SetName(QStringLiteral("Lex_RegExpressions"));
    LoadLexer(FLexSubstituteTempl, QStringLiteral(":/fields/lexers/SubstituteTempl.sur"));
    FLexSubstituteTempl->SetName(QStringLiteral("Lex_SubstituteTempl"));

    FCtrlKeyMapping->SetName(QStringLiteral("CtrlKeyMapping"));
    TCollectionUpdate update(FCtrlKeyMapping->Items());
    for (const TCtrlCommand &c : CtrlCommands()) {
        // A number without an entry in the default table stops a debug build; a release build
        // leaves the command out.
        const TDefaultCommand *d = FindDefaultCommand(c.Command);
        Q_ASSERT(d);
        if (!d)
            continue;
        // A command the table marks as not bindable gets the marker value in place of its first
        // key and 0 for the second, whatever CtrlCommands() lists for it.
        const bool bindable = d->FirstKey != kNotBindable;
        FCtrlKeyMapping->Add(c.Command, QString::fromUtf16(d->Category),
            QString::fromUtf16(d->Caption), QString::fromUtf16(d->Hint),
            bindable ? c.Key1 : 0xFFFFFFFFu, bindable ? c.Key2 : 0);
    }
}

TSyntaxEditsRes::~TSyntaxEditsRes() = default;

// A key of 0 means that the command starts without one; it is still listed, so that it reaches the
// mapping with its caption. The list is not sorted by number (311 to 322 come before 301, 343
// before 341), so look entries up by Command, not by position.
QList<TSyntaxEditsRes::TCtrlCommand> TSyntaxEditsRes::CtrlCommands()
{
    const auto key = [](uint8_t Vk, TShortCut Mods = 0) { return uint32_t(K(Vk, Mods)); };
    // Only the first key carries Ctrl: chord('O', 'K') is Ctrl+O followed by a plain K.
    const auto chord = [](uint8_t First, uint8_t Second) {
        return uint32_t(Chord(K(First, scCtrl), K(Second)));
    };
    // The caret keys of commands 1 to 20; the selecting and column commands add modifiers.
    const auto caretKey = [&](int Command, TShortCut Mods) -> uint32_t {
        switch (Command) {
        case 1:
            return key(VK_LEFT, Mods);
        case 2:
            return key(VK_RIGHT, Mods);
        case 3:
            return key(VK_UP, Mods);
        case 4:
            return key(VK_DOWN, Mods);
        case 5:
            return key(VK_LEFT, Mods | scCtrl);
        case 6:
            return key(VK_RIGHT, Mods | scCtrl);
        case 9:
            return key(VK_PRIOR, Mods);
        case 10:
            return key(VK_NEXT, Mods);
        case 13:
            return key(VK_PRIOR, Mods | scCtrl);
        case 14:
            return key(VK_NEXT, Mods | scCtrl);
        case 15:
            return key(VK_HOME, Mods | scCtrl);
        case 16:
            return key(VK_END, Mods | scCtrl);
        case 18:
            return key(VK_HOME, Mods);
        case 19:
            return key(VK_END, Mods);
        default:
            return 0;
        }
    };
    QList<TCtrlCommand> out;
    // Caret, selecting and column selecting: 1..16, 18, 19, 20, 17 from each hundred.
    for (const int base : {0, 100, 200}) {
        QList<int> numbers;
        for (int n = 1; n <= 16; ++n)
            numbers << n;
        numbers << 18 << 19 << 20 << 17;
        for (const int n : numbers) {
            uint32_t k = 0;
            // Command 5 shows the pattern: 5 is Ctrl+Left, 105 Shift+Ctrl+Left and 205
            // Shift+Alt+Ctrl+Left. The test for the hundreds names the same numbers caretKey
            // knows, so a key added there needs its number added here too. 218 is left without a
            // key.
            if (base == 0)
                k = caretKey(n, 0);
            else if (base == 100)
                k = (n <= 6 || n == 9 || n == 10 || (n >= 13 && n <= 16) || n == 18 || n == 19)
                    ? caretKey(n, scShift)
                    : 0;
            else if (n != 18)
                k = caretKey(n, scShift | scAlt); // 5, 6, 13 to 16 bring their Ctrl along
            out << TCtrlCommand {base + n, k, 0};
        }
    }
    for (int n = 311; n <= 322; ++n)
        out << TCtrlCommand {n,
            n == 311       ? key(VK_UP, scCtrl)
                : n == 312 ? key(VK_DOWN, scCtrl)
                           : 0,
            0};
    // Only 301 to 304 have a second key.
    out << TCtrlCommand {301, key('C', scCtrl), key(VK_INSERT, scCtrl)}
        << TCtrlCommand {302, key('X', scCtrl), key(VK_DELETE, scShift)}
        << TCtrlCommand {303, key('V', scCtrl), key(VK_INSERT, scShift)}
        << TCtrlCommand {304, key('Z', scCtrl), key(VK_BACK, scAlt)}
        << TCtrlCommand {305, key('Z', scShift | scCtrl), 0}
        << TCtrlCommand {306, key('A', scCtrl), 0} << TCtrlCommand {307, key(VK_DELETE, scCtrl), 0}
        << TCtrlCommand {308, 0, 0};
    out << TCtrlCommand {331, key(VK_BACK), 0} << TCtrlCommand {332, key(VK_DELETE), 0}
        << TCtrlCommand {333, key('T', scCtrl), 0} << TCtrlCommand {334, key(VK_BACK, scCtrl), 0}
        << TCtrlCommand {335, key('B', scCtrl), 0} << TCtrlCommand {336, 0, 0}
        << TCtrlCommand {337, key('Y', scCtrl), 0} << TCtrlCommand {338, 0, 0}
        << TCtrlCommand {339, key(VK_RETURN), 0} << TCtrlCommand {340, key('N', scCtrl), 0}
        << TCtrlCommand {343, 0, 0} << TCtrlCommand {341, 0, 0} << TCtrlCommand {342, 0, 0};
    out << TCtrlCommand {350, key(VK_TAB, scCtrl), 0} << TCtrlCommand {351, key(VK_TAB, scShift), 0}
        << TCtrlCommand {352, key(VK_TAB), 0} << TCtrlCommand {353, key('I', scCtrl), 0};
    out << TCtrlCommand {371, 0, 0} << TCtrlCommand {372, 0, 0}
        << TCtrlCommand {373, key(VK_INSERT), 0} << TCtrlCommand {374, chord('O', 'K'), 0}
        << TCtrlCommand {375, chord('O', 'C'), 0} << TCtrlCommand {376, chord('O', 'L'), 0}
        << TCtrlCommand {377, chord('K', 'B'), 0} << TCtrlCommand {378, chord('K', 'K'), 0}
        << TCtrlCommand {379, key(VK_ESCAPE), 0};
    for (int n = 360; n <= 363; ++n)
        out << TCtrlCommand {n, 0, 0};
    out << TCtrlCommand {365, chord('K', 'N'), 0} << TCtrlCommand {366, chord('K', 'O'), 0}
        << TCtrlCommand {367, 0, 0} << TCtrlCommand {368, 0, 0};
    for (const int n : {530, 531, 533, 560, 561, 562, 563, 565, 566, 567, 568})
        out << TCtrlCommand {n, 0, 0};
    for (int n = 620; n <= 625; ++n)
        out << TCtrlCommand {n, 0, 0};
    return out;
}

// The slot keeps ownership, so callers must not delete the result. The exit routine is registered
// together with the creation, hence once per object made.
TSyntaxEditsRes *SyntaxEditsRes()
{
    auto &slot = Slot();
    if (!slot) {
        slot = std::make_unique<TSyntaxEditsRes>();
        // Freed with the application object; the static slot covers a run without one.
        if (QCoreApplication::instance())
            qAddPostRoutine(FreeSyntaxEditsRes);
    }
    return slot.get();
}

/*
 * Finds web and mail addresses in a text with an ordered list of regular-expression rules and
 * opens the one at the caret on Alt+click. CheckRange tries the rules at each position and stores,
 * with each range, the command filled in from that match. HandleMouseDown fetches the range and
 * ExecuteRange offers it to OnExecute first, then passes the command through SafeLinkUrl to the
 * opener, which all highlighters share. A rule remembers its last match, so Substitute must follow
 * the MatchAt it belongs to.
 */
#include "engine/services/spelling/hyperlinkhighlighter.h"

#include "engine/text/regex/regexpr.h"

#include <QDesktopServices>

namespace {

TLinkOpener &Opener()
{
    // A static inside the function is built on first use, so SetLinkOpener works even when called
    // while other static objects are still being set up.
    static TLinkOpener opener;
    return opener;
}

bool OpenLink(const QUrl &Url)
{
    if (Opener())
        return Opener()(Url);
    return QDesktopServices::openUrl(Url);
}

} // namespace

void SetLinkOpener(TLinkOpener Opener_)
{
    Opener() = std::move(Opener_);
}

QUrl SafeLinkUrl(const QString &Text)
{
    QString text = Text.trimmed();
    static const QString mailto = QStringLiteral("mailto:");
    if (text.startsWith(mailto, Qt::CaseInsensitive)) // the rule lets blanks follow the colon
        text = mailto + text.mid(mailto.size()).trimmed();
    // Strict mode refuses malformed text instead of repairing it. The blank in "mailto: a@b" would
    // fail here, which is why it was removed above.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return QUrl();
    // Only the schemes named below get through; a file: address, for example, falls to the end and
    // comes back invalid.
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"ftp")
        return url.host().isEmpty() ? QUrl() : url;
    // The recipient of a mailto address is its path, so one that carries only a query, such as
    // mailto:?subject=x, is refused.
    if (scheme == u"mailto")
        return url.path().contains(u'@') ? url : QUrl();
    return QUrl();
}

// --- THyperlinkRule ---------------------------------------------------------------------------

THyperlinkRule::THyperlinkRule(TCollection *Collection)
    : TSyntCollectionItem(Collection, QStringLiteral("Rule")),
      FRegExpr(std::make_unique<TecRegExpr>())
{
    // Ignoring case lets the standard expressions list only a-z. With X on, an unescaped # would
    // start a comment, hence the \# in them.
    FRegExpr->SetModifierI(true);
    FRegExpr->SetModifierG(true);
    FRegExpr->SetModifierM(true);
    FRegExpr->SetModifierX(true);
    FRegExpr->SetModifierS(false);
    FRegExpr->SetModifierR(false);
}

THyperlinkRule::~THyperlinkRule() = default;

void THyperlinkRule::Assign(const TSyntCollectionItem *Source)
{
    if (const auto *rule = qobject_cast<const THyperlinkRule *>(Source)) {
        SetExpression(rule->Expression());
        SetShellCommand(rule->ShellCommand());
        return;
    }
    TSyntCollectionItem::Assign(Source);
}

QString THyperlinkRule::Expression() const
{
    return FRegExpr->Expression();
}

void THyperlinkRule::SetExpression(const QString &Value)
{
    FRegExpr->SetExpression(Value);
    Changed(false);
}

void THyperlinkRule::SetShellCommand(const QString &Value)
{
    FShellCommand = Value;
    Changed(false);
}

void THyperlinkRule::SetStyleIndex(int Value)
{
    FStyleIndex = Value;
    Changed(false);
}

int THyperlinkRule::MatchAt(const QString &Text, int Pos)
{
    try {
        // The expression engine counts from 1 and moves p behind the match: Pos 4 starts at p = 5,
        // and a match of 11 characters leaves p = 16, giving 11. An empty match gives 0 and so
        // counts as none.
        int p = Pos + 1;
        if (!FRegExpr->Match(Text, p))
            return 0;
        return std::max(0, p - (Pos + 1));
    } catch (...) {
        return 0;
    }
}

QString THyperlinkRule::Substitute(const QString &Text, const QString &Template) const
{
    return FRegExpr->Substitute(Text, Template);
}

THyperlinkRuleCollection::THyperlinkRuleCollection(TComponent *Owner)
    : TTypedCollection<THyperlinkRule, TSyntCollection>(Owner)
{}

// --- THyperlinkHighlighter --------------------------------------------------------------------

THyperlinkHighlighter::THyperlinkHighlighter(TComponent *AOwner)
    : TCustomHighlighter(AOwner), FRules(std::make_unique<THyperlinkRuleCollection>(this))
{
    FStyle->SetFormatType(ftFontAttr);
    FStyle->SetBgColor(clNone);
    FStyle->SetFontColor(clBlue);
    FStyle->SetFontStyle(TFontStyles(fsUnderline));
    // Ranges refer to their rule and hold a command made from it, so a change to the rules makes
    // the marks out of date.
    FRules->OnChange = [this](TCollection *, TSyntCollectionItem *) { Clear(); };
}

THyperlinkHighlighter::~THyperlinkHighlighter()
{
    // FRules is destroyed after this body; without the handler, its teardown cannot call Clear on
    // a highlighter already being destroyed.
    FRules->OnChange = nullptr;
}

void THyperlinkHighlighter::AddStandardRules()
{
    // \0 stands for the whole match. The www and plain e-mail rules put a scheme in front, since
    // SafeLinkUrl accepts nothing without one.
    struct TRuleText
    {
        const char16_t *Name, *Expression, *Command;
    };
    // clang-format off
    static const TRuleText rules[] = {
        {u"http & ftp",
            uR"re((https?|ftp)://[\w\d\-]+(\.[\w\d\-]+)+(:\d\d?\d?\d?\d?)?(((/~?[%+\w\d\-\\\.]*)+)*)(\?[^\s=&"']+=[^\s=&"']+(&[^\s=&"']+=[^\s=&"']+)*)?(\#[\w\d\-=,%+]+)?)re",
            u"\\0"},
        {u"http (www)",
            uR"re(www(\.[\w\d\-]+)+(:\d\d?\d?\d?\d?)?(((/~?[%+\w\d\-\\\.]*)+)*)(\?[^\s=&"]+=[^\s=&"']+(&[^\s=&"']+=[^\s=&"']+)*)?(\#[\w\d\-=,%+]+)?)re",
            u"http://\\0"},
        {u"e-mail (mailto)", uR"re(mailto:\s*[_a-z\d\-\.]+@[_a-z\d\-]+(\.[_a-z\d\-]+)+)re",
            u"\\0"},
        {u"e-mail", uR"re(\b[_a-z\d\-\.]+@[_a-z\d\-]+(\.[_a-z\d\-]+)+)re", u"mailto:\\0"},
    };
    // clang-format on
    FRules->BeginUpdate();
    // The rules are added to those already present, so a second call would add them again.
    for (const TRuleText &r : rules) {
        THyperlinkRule *rule = FRules->Add();
        rule->SetDisplayName(QString::fromUtf16(r.Name));
        rule->SetExpression(QString::fromUtf16(r.Expression));
        rule->SetShellCommand(QString::fromUtf16(r.Command));
    }
    FRules->EndUpdate();
}

int THyperlinkHighlighter::CheckRange(const QString &Text, int AStart, int AEnd)
{
    // AStart and AEnd count from 1 with AEnd exclusive, positions here from 0. A match may run
    // past end, and the returned position then lies beyond it.
    int pos = AStart - 1;
    const int end = AEnd - 1;
    const int count = FRules->Count();
    while (pos < end) {
        int len = 0;
        // The first enabled rule that matches wins, so the order of the rules matters where two
        // fit at the same position.
        for (int i = 0; i < count && len == 0; ++i) {
            THyperlinkRule *rule = FRules->Items(i);
            if (!rule->Enabled())
                continue;
            len = rule->MatchAt(Text, pos);
            if (len > 0) {
                THyperlinkRange range(pos, pos + len, rule->StyleIndex());
                range.FRule = rule;
                if (!rule->ShellCommand().isEmpty())
                    range.FShellCommand = rule->Substitute(Text, rule->ShellCommand());
                FRanges.Add(std::move(range));
            }
        }
        // Jumping behind a match keeps ranges from overlapping: the address inside a mailto link
        // is not marked a second time.
        pos += len > 0 ? len : 1;
    }
    return pos;
}

bool THyperlinkHighlighter::ExecuteRange(const THyperlinkRange &Range)
{
    if (OnExecute) {
        bool handled = false;
        OnExecute(this, Range, handled);
        if (handled)
            return true;
    }
    // A rule without a command still marks its text, but only OnExecute can act on it.
    if (!Range.FRule || Range.FRule->ShellCommand().isEmpty())
        return false;
    const QUrl url = SafeLinkUrl(Range.FShellCommand);
    if (!url.isValid())
        return false; // not an address the desktop may open for a document
    OpenLink(url);    // a failure to open is not reported
    return true;
}

bool THyperlinkHighlighter::HandleMouseDown(Qt::MouseButton, Qt::KeyboardModifiers Shift, int, int)
{
    // The mouse coordinates are ignored; the link is looked up at the caret.
    if (!Active() || !(Shift & Qt::AltModifier))
        return false;
    const THltRange *mark = MarkAtCaret();
    if (!mark)
        return false;
    const THyperlinkRange copy = *mark; // the handler may edit the text
    return ExecuteRange(copy);
}

#pragma once
// The font that tests which look at pixels or measure text ask for by name. It comes with
// fonts-dejavu-core (scripts/install-deps.sh), so such a test gives the same answer whatever the
// machine's "monospace" resolves to. Widget tests only: it needs QtGui.

#include <QFont>
#include <QFontInfo>
#include <QString>
#include <gtest/gtest.h>

inline QString TestMonoFamily()
{
    return QStringLiteral("DejaVu Sans Mono");
}

// Fails (never skips) when the family is missing: another font would measure differently.
inline ::testing::AssertionResult TestFontInstalled()
{
    const QFontInfo info(QFont(TestMonoFamily(), 10));
    if (info.family() == TestMonoFamily() && info.fixedPitch())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << TestMonoFamily().toStdString() << " is not installed (the font resolves to "
        << info.family().toStdString() << "): run scripts/install-deps.sh";
}

// Gives an owner of a TFont (the editor, its line numbers, ...) the test family, keeping the size.
template <class TOwner> void UseTestFont(TOwner &Owner)
{
    auto font = Owner.Font();
    font.SetName(TestMonoFamily());
    Owner.SetFont(font);
}

#pragma once
// Fields of a delimited text as the word-list header and the settings entries carry them:
// Delim separates, double quotes group (a doubled quote inside stands for one), and outside
// quotes a blank (any character up to the space) separates too.

#include <QString>
#include <QStringList>

QStringList SplitQuotedFields(const QString &Text, QChar Delim = u';');
// Value in double quotes, its inner quotes doubled.
QString QuoteField(const QString &Value);

#include "QtJapaneseTexts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Qt's own buttons and dialogs speak Japanese too.
TEST(QtJapaneseTexts, StandardTextsAreJapaneseOnceInstalled)
{
    ASSERT_TRUE(InstallQtJapaneseTexts()) << "qt6-translations-l10n is part of scripts/setup";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
}

#include "PellionMain.h"
#include "QtJapaneseTexts.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty()) {
        // Nothing to download: said on the console for someone who started it by hand.
        fputs("Pellion: ダウンロードするファイルが指定されていません。Pellion は Quarn の更新時に Quarn "
              "から起動されます。\n",
            stderr);
        return 0;
    }
    InstallQtJapaneseTexts();
    TfrmMain w(args);
    w.show();
    return QApplication::exec();
}

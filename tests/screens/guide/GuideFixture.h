#pragma once
// The navigation guide on a copy of the sample catalogue, with the sample document folder
// beside the tables and no favourites file yet.

#include "CatalogScreenFixture.h"
#include "MiniHtmlGrid.h"
#include "UnitQuarnGuide.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>

// Serves events until done() holds or timeoutMs pass.
template <typename Pred> inline bool serveUntil(Pred done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

inline void serveFor(int ms)
{
    serveUntil([] { return false; }, ms);
}

class GuideTest : public CatalogScreenTest
{
protected:
    void SetUp() override
    {
        CatalogScreenTest::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(QUARN_SAMPLE_DIR "/Doc"), tempPath(QStringLiteral("Doc"))));
        QFile::remove(favoritesFile());
        RegisterQuarnGuideTaskForm();
    }
    static QString favoritesFile()
    {
        return QDir(TfrmQuarnGuide::favoritesFolder()).filePath(QStringLiteral("QUARNW_Tree.dat"));
    }
    TfrmQuarnGuide *openGuide()
    {
        TfrmQuarnWork *w = work();
        w->resize(1280, 860);
        auto *guide = qobject_cast<TfrmQuarnGuide *>(w->OpenShohinKensaku(nullptr));
        serveFor(50);
        return guide;
    }
    // Clicks an anchor of a cell where the grid draws it.
    static bool clickAnchor(TQuarnHtmlGrid *grid, int col, int row, const QString &href)
    {
        const QPoint at = grid->anchorPos(col, row, href);
        if (at.x() < 0)
            return false;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        return true;
    }
    static QString artefact(const QString &name)
    {
        const QString dir = QStringLiteral(QUARN_BINARY_DIR "/test-artefacts");
        QDir().mkpath(dir);
        return dir + u'/' + name;
    }
};

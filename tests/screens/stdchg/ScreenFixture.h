#pragma once
// A copy of the sample catalogue as the program folder, a context over a temporary QuarnW.ini,
// message boxes that answer OK and record their texts, and stand-ins for the part-design and
// navigation-guide tabs of the work window.

#include "CatalogScreenFixture.h"
#include "CatalogScreens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class TfrmQuarnGuide : public TQuarnCustomForm
{
    Q_OBJECT
public:
    explicit TfrmQuarnGuide(QWidget *parent = nullptr)
        : TQuarnCustomForm(parent)
    {
        for (const char *name : { "edtMirvCode", "edtPage" })
            (new QLineEdit(this))->setObjectName(QLatin1String(name));
        (new QPushButton(this))->setObjectName(QStringLiteral("sbtnRuiji"));
        (new QTimer(this))->setObjectName(QStringLiteral("Timer1"));
    }
    QString edit(const char *name) const { return findChild<QLineEdit *>(QLatin1String(name))->text(); }
    QStringList calls;
    QStringList categories { QStringLiteral("1") };
public slots:
    void sbtnFindMirvClick() { calls << QStringLiteral("mirv:") + edit("edtMirvCode"); }
    void sbtnFindPageClick() { calls << QStringLiteral("page:") + edit("edtPage"); }
    bool SelectBunruiByCode(const QString &code)
    {
        calls << QStringLiteral("bunrui:") + code;
        return categories.contains(code);
    }
    void OnlineNavigate(const QString &path) { calls << QStringLiteral("online:") + path; }
};

class ScreenTest : public CatalogScreenTest
{
protected:
    void SetUp() override
    {
        CatalogScreenTest::SetUp();
        RegisterStdChgTaskForm();
        TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmQuarnGuide"),
            [](TfrmQuarnWork *owner, const QStringList &) { return new TfrmQuarnGuide(owner); });
    }
};

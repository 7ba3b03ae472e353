#pragma once
// A page stand-in for the bridge: it records the scripts the program runs and answers the
// program's requests with a response message given by the test, the way a page does (a
// navigation handled after the script call has returned).

#include "FlashChannel.h"
#include "Quarn_FlashMan.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <ostream>

struct FakePage
{
    TQStack guard;
    TFlashChannel channel;
    QString response; // the window's response text
    QStringList scripts;
    std::function<QString(const QString &)> answer; // script -> response XML ("" = silent)
    QObject context;

    FakePage()
    {
        channel.FQStack = &guard;
        channel.FResPonseXML = &response;
    }

    void attach(TFlashXML &bridge)
    {
        bridge.FQStack = &guard;
        bridge.FWebBrowser = [this](const QString &script) {
            scripts << script;
            const QString xml = answer ? answer(script) : QString();
            if (!xml.isEmpty())
                QTimer::singleShot(
                    0, &context, [this, xml] { channel.handleMessage(QStringLiteral("$FLASH:") + xml); });
        };
    }
};

inline QString responseXml(const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><response>") + body
        + QStringLiteral("</response>");
}

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

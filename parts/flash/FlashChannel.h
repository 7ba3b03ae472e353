#pragma once
// The page-to-program channel of a design window: every navigation that carries "$FLASH" is
// cancelled; one from the design page itself is joined from its packets into a message, one
// from any other document is dropped. A complete message is parsed and handed on: a response
// to the open program request goes into the window's response text and releases the guard, a
// page request to the request handler.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class TFlashData;
class TQStack;

class TFlashPacketJoiner
{
public:
    enum class Result
    {
        NotFlash,
        Dropped,
        Partial,
        Complete
    };

    // target: the navigation's address (as sent, percent-encoded); message: the decoded
    // message text ("$FLASH:" + XML) when Complete.
    Result take(const QUrl &target, QString *message);
    void clear()
    {
        m_buffer.clear();
        m_next = 1;
    }

private:
    QString m_buffer;
    int m_next = 1;
};

class TFlashChannel
{
public:
    // The page whose messages are handled (its scheme, host and path; query and fragment
    // do not count).
    void setDesignPage(const QUrl &page) { m_page = page; }
    QUrl designPage() const { return m_page; }

    // Folders of the tables for parsed messages; empty: the program's own.
    void setFolders(const QString &exePath, const QString &partsDir);

    TQStack *FQStack = nullptr;
    QString *FResPonseXML = nullptr; // where responses are stored
    std::function<void(TFlashData &request)> onRequest;
    std::function<void(const QString &reason)> onDropped;

    // For a navigation about to start in the page that shows document; true: cancel it.
    bool navigationStarting(const QUrl &target, const QUrl &document);

    // A message text as the page sent it. A page request that arrives while a program
    // request is open waits until the guard is free; held requests keep their order.
    void handleMessage(const QString &text);
    int heldRequests() const { return int(m_held.size()); }

private:
    bool fromDesignPage(const QUrl &document) const;
    void dispatchHeld();

    QUrl m_page;
    QString m_exePath, m_partsDir;
    TFlashPacketJoiner m_joiner;
    QList<TFlashData *> m_held;
    TQStack *m_watched = nullptr;
    QObject m_context; // queued messages die with the channel

public:
    ~TFlashChannel();
};

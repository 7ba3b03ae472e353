#include "FlashChannel.h"

#include "Quarn_FlashMan.h"

#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// Where the marker starts in an encoded address, and its length; -1 when absent.
qsizetype findMarker(const QString &raw, qsizetype *length)
{
    qsizetype at = raw.indexOf(QLatin1String("$FLASH"));
    *length = 6;
    const qsizetype encoded = raw.indexOf(QLatin1String("%24FLASH"), 0, Qt::CaseInsensitive);
    if (encoded >= 0 && (at < 0 || encoded < at)) {
        at = encoded;
        *length = 8;
    }
    return at;
}

QString decoded(const QString &encoded) { return QUrl::fromPercentEncoding(encoded.toUtf8()); }

} // namespace

TFlashPacketJoiner::Result TFlashPacketJoiner::take(const QUrl &target, QString *message)
{
    const QString raw = QString::fromUtf8(target.toEncoded());
    qsizetype length = 0;
    const qsizetype at = findMarker(raw, &length);
    if (at < 0)
        return Result::NotFlash;
    const QString rest = raw.mid(at + length);
    if (rest.startsWith(u':')) {
        clear();
        *message = QStringLiteral("$FLASH:") + decoded(rest.mid(1));
        return Result::Complete;
    }
    // "$FLASH," + number + "," + count + ":" + piece. A damaged header or a packet out of
    // its order throws the pieces so far away, so the next message starts clean.
    const qsizetype colon = rest.indexOf(u':');
    const QStringList head = rest.mid(1, colon - 1).split(u',');
    bool okNo = false, okCount = false;
    const int no = head.size() == 2 ? head[0].toInt(&okNo) : 0;
    const int count = head.size() == 2 ? head[1].toInt(&okCount) : 0;
    if (!rest.startsWith(u',') || colon < 0 || !okNo || !okCount || no < 1 || count < no) {
        clear();
        return Result::Dropped;
    }
    if (no == 1)
        clear();
    if (no != m_next) {
        clear();
        return Result::Dropped;
    }
    m_buffer += rest.mid(colon + 1);
    ++m_next;
    if (no < count)
        return Result::Partial;
    *message = QStringLiteral("$FLASH:") + decoded(m_buffer);
    clear();
    return Result::Complete;
}

void TFlashChannel::setFolders(const QString &exePath, const QString &partsDir)
{
    m_exePath = exePath;
    m_partsDir = partsDir;
}

bool TFlashChannel::fromDesignPage(const QUrl &document) const
{
    const auto form = QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash;
    return m_page.isValid() && document.adjusted(form) == m_page.adjusted(form);
}

bool TFlashChannel::navigationStarting(const QUrl &target, const QUrl &document)
{
    const QString raw = QString::fromUtf8(target.toEncoded());
    qsizetype length = 0;
    if (findMarker(raw, &length) < 0)
        return false;
    if (!fromDesignPage(document)) {
        // Only the design page may talk to the program; anything else is refused unread.
        if (onDropped)
            onDropped(QStringLiteral("設計ページ以外からの要求を破棄しました：") + document.toString());
        return true;
    }
    QString message;
    const auto result = m_joiner.take(target, &message);
    if (result == TFlashPacketJoiner::Result::Dropped && onDropped)
        onDropped(QStringLiteral("要求の分割データが正しくないため破棄しました"));
    // Handled after the navigation has been refused: an answer may wait for the guard.
    if (result == TFlashPacketJoiner::Result::Complete)
        QTimer::singleShot(0, &m_context, [this, message] { handleMessage(message); });
    return true;
}

void TFlashChannel::handleMessage(const QString &text)
{
    auto data = std::make_unique<TFlashData>();
    if (!m_exePath.isEmpty())
        data->setFolders(m_exePath, m_partsDir);
    if (!data->isCommand(text))
        return;
    if (data->FXMLNodeKind == TXMLNodeKind::tResp) {
        if (FResPonseXML)
            *FResPonseXML = data->FResPonseXML;
        if (FQStack)
            FQStack->ResetStack();
        return;
    }
    if (data->FXMLNodeKind != TXMLNodeKind::tRequ || data->FRequestType != TRequestType::tVask)
        return;
    m_held.append(data.release());
    dispatchHeld();
}

// The held requests are answered from the event loop, never from inside the wait of a
// program request: a wait nested in a wait would keep the page's later messages out.
void TFlashChannel::dispatchHeld()
{
    if (FQStack && FQStack != m_watched) {
        m_watched = FQStack;
        QObject::connect(FQStack, &TQStack::released, &m_context,
            [this] { QTimer::singleShot(0, &m_context, [this] { dispatchHeld(); }); });
    }
    while (!m_held.isEmpty() && !(FQStack && FQStack->isBusy())) {
        std::unique_ptr<TFlashData> data(m_held.takeFirst());
        if (onRequest)
            onRequest(*data);
    }
}

TFlashChannel::~TFlashChannel() { qDeleteAll(m_held); }

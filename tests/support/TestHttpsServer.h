#pragma once
// An HTTPS server on loopback (python3) serving a folder, with a certificate of a test
// authority made by openssl for "localhost". The client trusts it only when given ca().

#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

class TestHttpsServer
{
public:
    TestHttpsServer();
    ~TestHttpsServer();
    bool start(QString *error = nullptr);
    // The folder the server serves.
    QString root() const;
    // "https://localhost:<port>" + path.
    QString url(const QString &path) const;
    QList<QSslCertificate> ca() const { return m_ca; }
    // The server's own certificate (issued by the test authority).
    QSslCertificate serverCertificate() const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    QList<QSslCertificate> m_ca;
};

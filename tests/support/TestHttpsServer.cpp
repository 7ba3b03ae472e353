/*
 * Runs a python3 HTTPS server for tests that need a real TLS connection. start() makes an
 * authority and a server certificate signed by it with the openssl program, starts the script and
 * reads the port from its first output line. url() is useful only after start() has returned true;
 * files to serve go below root(), which start() creates.
 */
#include "TestHttpsServer.h"

#include <QDir>

namespace {

bool run(const QString &program, const QStringList &args, const QString &cwd, QString *error)
{
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    // waitForFinished is also false when the program could not be started or ran longer than 30
    // seconds.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace

TestHttpsServer::TestHttpsServer() = default;

TestHttpsServer::~TestHttpsServer()
{
    // The server is stopped here, before the members go and the temporary folder it serves is
    // removed.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

QString TestHttpsServer::root() const { return m_dir.filePath(QStringLiteral("root")); }

QString TestHttpsServer::url(const QString &path) const
{
    return QStringLiteral("https://localhost:%1%2").arg(m_port).arg(path);
}

QSslCertificate TestHttpsServer::serverCertificate() const
{
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("server.pem")));
    return certs.isEmpty() ? QSslCertificate() : certs.first();
}

bool TestHttpsServer::start(QString *error)
{
    const QString d = m_dir.path();
    QDir().mkpath(root());
    // The block closes ext.cnf, and so writes it out, before openssl reads it.
    const QString openssl = QStringLiteral("openssl");
    {
        QFile f(d + QStringLiteral("/ext.cnf"));
        f.open(QIODevice::WriteOnly);
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    }
    // Authority, signing request, signed certificate: each step reads files of the one before, and
    // the || chain stops at the first that fails.
    if (!run(openssl,
            { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                "-subj", "/CN=Quarn test authority" },
            d, error)
        || !run(openssl,
            { "req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                "/CN=localhost" },
            d, error)
        || !run(openssl,
            { "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                "server.pem", "-days", "2", "-extfile", "ext.cnf" },
            d, error))
        return false;
    m_ca = QSslCertificate::fromPath(d + QStringLiteral("/ca.pem"));

    m_server.setProgram(QStringLiteral("python3"));
    m_server.setArguments({ QStringLiteral(QUARN_SOURCE_DIR "/tests/support/https_test_server.py"), root(),
        d + QStringLiteral("/server.pem"), d + QStringLiteral("/server.key") });
    m_server.start();
    // The script's first output doubles as the sign that it is up.
    if (!m_server.waitForReadyRead(15000)) {
        if (error)
            *error = QStringLiteral("the test server did not start: ")
                + QString::fromLocal8Bit(m_server.readAllStandardError());
        return false;
    }
    // Text that is not a number gives 0, which makes start() return false.
    m_port = m_server.readLine().trimmed().toInt();
    return m_port > 0;
}

#include "server/scriptedhttpserver.h"
#include "sources/httptransfer.h"

#include <QSignalSpy>
#include <QSocketNotifier>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <QThread>

using Outcome = HttpTransfer::Outcome;

namespace {
// A self-signed certificate for 127.0.0.1 that no system store trusts.
const QByteArray UntrustedKey = "-----BEGIN PRIVATE KEY-----\n"
                                "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg5tifr2jzSzUtJCWM\n"
                                "OjVGQ0Pc2Wyzxh2ObwzeJ0zqT+qhRANCAATzyBTejm1gowWKMmb+JoNOgNHqioQj\n"
                                "Gk/9NbwR9FRop4qVg1BUj5+As8abjCL79JG3fHFbQ48/LMH/+sN/MZel\n"
                                "-----END PRIVATE KEY-----\n";
const QByteArray UntrustedCertificate =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBkTCCATagAwIBAgIUYOjqPRhVFmjFgH+1VPr2kHCKarwwCgYIKoZIzj0EAwIw\n"
    "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIwODExMjIyNVoYDzIxMjYxMTE0\n"
    "MTEyMjI1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
    "PQMBBwNCAATzyBTejm1gowWKMmb+JoNOgNHqioQjGk/9NbwR9FRop4qVg1BUj5+A\n"
    "s8abjCL79JG3fHFbQ48/LMH/+sN/MZelo2QwYjAdBgNVHQ4EFgQUX1O8FmT/7U3H\n"
    "3RA8SACX44vLIEMwHwYDVR0jBBgwFoAUX1O8FmT/7U3H3RA8SACX44vLIEMwDwYD\n"
    "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC\n"
    "IQCFiacfdGw8NKml1PWO+0KWOR1PihGOkniib2aN/KwV6wIhAKCgvWAp1LH/L0WF\n"
    "Ip4vCWw84qYhOj7i3wB12SqoUunX\n"
    "-----END CERTIFICATE-----\n";
} // namespace

Q_DECLARE_METATYPE(ScriptedAnswer)
Q_DECLARE_METATYPE(QList<ScriptedAnswer>)

class TestHttpTransfer : public QObject {
    Q_OBJECT

private:
    ScriptedHttpServer* server = nullptr;
    QList<qsizetype> pieceSizes;
    QByteArray body;

    HttpTransfer::PieceHandler Collect() {
        return [this](QByteArrayView piece) {
            pieceSizes.append(piece.size());
            body += piece.toByteArray();
            return true;
        };
    }

    // Every connection is closed within a second.
    bool AllClosed() {
        return QTest::qWaitFor(
            [this] { return server->ConnectionsClosed() == server->ConnectionsOpened(); }, 1000);
    }

private slots:
    void init() {
        server = new ScriptedHttpServer(this);
        QVERIFY(server->Listen());
        pieceSizes.clear();
        body.clear();
    }
    void cleanup() { delete server; }

    void outcomes_data() {
        QTest::addColumn<QList<ScriptedAnswer>>("answers"); // the last one answers the rest
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("error"); // part of the error text

        const ScriptedAnswer moved{.status = 302, .headers = {{"Location", "/next"}}};
        QTest::newRow("page") << QList{ScriptedAnswer{.body = "page"}} << int(Outcome::Complete)
                              << 200 << 1 << QString("");
        QTest::newRow("server keeps the connection")
            << QList{ScriptedAnswer{.body = "page", .keepAlive = true}} << int(Outcome::Complete)
            << 200 << 1 << QString("");
        QTest::newRow("error page is complete")
            << QList{ScriptedAnswer{.status = 404, .body = "gone"}} << int(Outcome::Complete) << 404
            << 1 << QString("");
        QTest::newRow("closed before its length")
            << QList{ScriptedAnswer{.body = QByteArray(5000, 'c'), .cutAfter = 3000}}
            << int(Outcome::Failed) << 200 << 1 << QString("bytes remaining");
        QTest::newRow("reset") << QList{ScriptedAnswer{.body = QByteArray(5000, 'c'),
                                                       .cutAfter = 3000,
                                                       .resetAfterCut = true}}
                               << int(Outcome::Failed) << 200 << 1 << QString("reset");
        QTest::newRow("never answers") << QList{ScriptedAnswer{.silent = true}}
                                       << int(Outcome::TimedOut) << 0 << 1 << QString("timed out");
        QTest::newRow("endless header")
            << QList{ScriptedAnswer{.endlessHeader = true}} << int(Outcome::Failed) << 200 << 1
            << QString("response header too large");
        // The whole header, status line to blank line, at its limit and one byte over.
        const qsizetype padding =
            HttpTransfer::MaxHeaderSize -
            HttpServer::ResponseHead(200, 4, HttpServer::DefaultContentType, {{"X-Pad", ""}})
                .size();
        QTest::newRow("header at its limit")
            << QList{ScriptedAnswer{.body = "page",
                                    .headers = {{"X-Pad", QByteArray(padding, 'p')}}}}
            << int(Outcome::Complete) << 200 << 1 << QString();
        QTest::newRow("header a byte over")
            << QList{ScriptedAnswer{.body = "page",
                                    .headers = {{"X-Pad", QByteArray(padding + 1, 'p')}}}}
            << int(Outcome::Failed) << 200 << 1 << QString("too large");
        QTest::newRow("five redirects are followed")
            << QList{moved, moved, moved, moved, moved, ScriptedAnswer{.body = "there"}}
            << int(Outcome::Complete) << 200 << 6 << QString("");
        QTest::newRow("a sixth is not")
            << QList{moved} << int(Outcome::Failed) << 302 << 6 << QString("redirects");
        QTest::newRow("redirect away from http")
            << QList{ScriptedAnswer{.status = 301, .headers = {{"Location", "ftp://127.0.0.1/"}}}}
            << int(Outcome::Failed) << 301 << 1 << QString("refused");
    }
    void outcomes() {
        QFETCH(QList<ScriptedAnswer>, answers);
        for (const ScriptedAnswer& answer : answers)
            server->Enqueue(answer);
        server->SetDefaultAnswer(answers.last());

        HttpTransfer transfer;
        QSignalSpy finished(&transfer, &HttpTransfer::finished);
        QVERIFY(transfer.Start(server->Url(), {.timeoutMs = 500}, Collect()));
        QVERIFY(transfer.IsRunning());
        QVERIFY(finished.wait(10000));
        QTEST(int(finished.first().first().value<Outcome>()), "outcome");
        QTEST(int(transfer.Result()), "outcome");
        QTEST(transfer.HttpStatus(), "status");
        QTEST(server->RequestCount(), "requests");
        QFETCH(QString, error);
        QCOMPARE(transfer.ErrorString().isEmpty(), error.isEmpty());
        QVERIFY2(transfer.ErrorString().contains(error), qPrintable(transfer.ErrorString()));
        QVERIFY(AllClosed());
        QVERIFY(!finished.wait(100)); // once only
        // Nothing piles up in a transfer that is used again and again.
        QTRY_VERIFY(transfer.findChildren<QSocketNotifier*>().isEmpty());
    }

    // Pieces of 2048 bytes at fixed offsets of the body, however it travels.
    void pieces_data() {
        QTest::addColumn<int>("framing");
        QTest::addColumn<qint64>("length");
        QTest::newRow("with length") << int(ScriptedAnswer::Framing::Length) << qint64(5000);
        QTest::newRow("chunked") << int(ScriptedAnswer::Framing::Chunked) << qint64(-1);
        QTest::newRow("to the close") << int(ScriptedAnswer::Framing::Close) << qint64(-1);
    }
    void pieces() {
        QFETCH(int, framing);
        QByteArray page;
        for (int i = 0; i < 5000; ++i)
            page += char('a' + i % 26);
        server->Enqueue({.body = page, .framing = ScriptedAnswer::Framing(framing)});
        HttpTransfer transfer;
        QSignalSpy finished(&transfer, &HttpTransfer::finished);
        qint64 lengthSeen = 0;
        QVERIFY(transfer.Start(server->Url(), {}, [&](QByteArrayView piece) {
            lengthSeen = transfer.ContentLength();
            return Collect()(piece);
        }));
        QVERIFY(finished.wait(10000));
        QCOMPARE(transfer.Result(), Outcome::Complete);
        QCOMPARE(body, page);
        QCOMPARE(pieceSizes, (QList<qsizetype>{2048, 2048, 904}));
        QTEST(lengthSeen, "length");
        QCOMPARE(transfer.BytesReceived(), 5000);
    }

    // The request's headers, and the response's after a redirect: those of the last one.
    void headers() {
        server->Enqueue({.status = 302, .headers = {{"Location", "/next"}, {"X-Only-First", "a"}}});
        server->Enqueue({.body = "page", .headers = {{"Last-Modified", " Tue, 08 Dec 2026 "}}});
        // Proxies from the environment are never used.
        qputenv("http_proxy", "http://127.0.0.1:9");
        HttpTransfer transfer;
        QSignalSpy finished(&transfer, &HttpTransfer::finished);
        QVERIFY(transfer.Start(server->Url(), {.headers = {{"Pragma", "no-cache"}}}, Collect()));
        QVERIFY(finished.wait(10000));
        qunsetenv("http_proxy");
        QCOMPARE(transfer.Result(), Outcome::Complete);
        const HttpRequest request = server->Requests().first();
        QCOMPARE(request.Header("User-Agent"), QByteArray("qzRate"));
        QCOMPARE(request.Header("Pragma"), QByteArray("no-cache"));
        QCOMPARE(request.Header("Accept-Encoding"), QByteArray());
        QCOMPARE(transfer.ResponseHeader("last-modified"), QByteArray("Tue, 08 Dec 2026"));
        QCOMPARE(transfer.ResponseHeader("X-Only-First"), QByteArray());
    }

    // Stopped by the piece handler or aborted, from inside the handler or outside: the
    // connection closes at once.
    void endedEarly_data() {
        QTest::addColumn<bool>("abort");
        QTest::addColumn<bool>("fromHandler");
        QTest::newRow("handler stops") << false << true;
        QTest::newRow("abort in handler") << true << true;
        QTest::newRow("abort from outside") << true << false;
    }
    void endedEarly() {
        QFETCH(bool, abort);
        QFETCH(bool, fromHandler);
        server->Enqueue({.body = QByteArray(1000, 'e'),
                         .framing = ScriptedAnswer::Framing::Close,
                         .endlessBody = true});
        HttpTransfer transfer;
        QSignalSpy finished(&transfer, &HttpTransfer::finished);
        int pieces = 0;
        QVERIFY(transfer.Start(server->Url(), {}, [&](QByteArrayView) {
            ++pieces;
            if (abort && fromHandler && pieces == 3)
                transfer.Abort();
            return !(!abort && pieces == 3);
        }));
        if (fromHandler) {
            QTRY_VERIFY_WITH_TIMEOUT(!transfer.IsRunning(), 10000);
            QCOMPARE(pieces, 3);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(pieces > 0, 10000);
            transfer.Abort();
        }
        QCOMPARE(transfer.Result(), abort ? Outcome::Aborted : Outcome::Stopped);
        QVERIFY(AllClosed());
        QCOMPARE(finished.size(), abort ? 0 : 1);
        QVERIFY(!finished.wait(100));
    }

    // The finished slot may start the next transfer at once, or delete the transfer.
    void finishedSlotRestartsOrDeletes() {
        server->SetDefaultAnswer({.body = "page"});
        auto* transfer = new HttpTransfer;
        int rounds = 0;
        connect(transfer, &HttpTransfer::finished, this, [&](Outcome outcome) {
            QCOMPARE(outcome, Outcome::Complete);
            if (++rounds < 3)
                QVERIFY(transfer->Start(server->Url(), {}, Collect()));
            else
                delete transfer;
        });
        QVERIFY(transfer->Start(server->Url(), {}, Collect()));
        QVERIFY(!transfer->Start(server->Url(), {}, Collect())); // one at a time
        QTRY_COMPARE_WITH_TIMEOUT(rounds, 3, 10000);
        QCOMPARE(body, QByteArray("pagepagepage"));
    }

    void destroyedWhileRunning() {
        server->Enqueue({.silent = true});
        auto* transfer = new HttpTransfer;
        QSignalSpy received(server, &ScriptedHttpServer::requestReceived);
        QVERIFY(transfer->Start(server->Url(), {}, Collect()));
        QVERIFY(received.wait(5000));
        delete transfer;
        QVERIFY(AllClosed());
    }

    void onlyHttpUrls_data() {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("empty") << QUrl();
        QTest::newRow("no host") << QUrl(QStringLiteral("http:///"));
        QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/hostname"));
        QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/"));
    }
    void onlyHttpUrls() {
        QFETCH(QUrl, url);
        HttpTransfer transfer;
        QSignalSpy finished(&transfer, &HttpTransfer::finished);
        QVERIFY(!transfer.Start(url, {}, Collect()));
        QCOMPARE(transfer.Result(), Outcome::Idle);
        QVERIFY(!finished.wait(100));
    }

    void redirectPolicy_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("http to http") << "http://a/"
                                      << "http://b/x" << true;
        QTest::newRow("http to https") << "http://a/"
                                       << "https://a/" << true;
        QTest::newRow("https to https") << "https://a/"
                                        << "https://b/" << true;
        QTest::newRow("https to http") << "https://a/"
                                       << "http://a/" << false;
        QTest::newRow("http to ftp") << "http://a/"
                                     << "ftp://a/" << false;
        QTest::newRow("https to file") << "https://a/"
                                       << "file:///etc/passwd" << false;
    }
    void redirectPolicy() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QTEST(HttpTransfer::RedirectAllowed(QUrl(from), QUrl(to)), "allowed");
    }

    // Over TLS: the certificate is checked, and a redirect may not leave https for http.
    void overTls_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QByteArray>("location"); // TLS and PLAIN: the two servers' ports
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("untrusted certificate")
            << false << QByteArray() << int(Outcome::Failed) << "certificate" << QByteArray();
        QTest::newRow("trusted certificate")
            << true << QByteArray() << int(Outcome::Complete) << "" << QByteArray("secure");
        QTest::newRow("redirect within https")
            << true << QByteArray("https://127.0.0.1:TLS/next") << int(Outcome::Complete) << ""
            << QByteArray("secure");
        QTest::newRow("redirect down to http") << true << QByteArray("http://127.0.0.1:PLAIN/")
                                               << int(Outcome::Failed) << "refused" << QByteArray();
    }
    void overTls() {
        QFETCH(bool, trusted);
        QFETCH(QByteArray, location);
        server->SetDefaultAnswer({.body = "plain"});
        QSslServer tls;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(UntrustedCertificate));
        config.setPrivateKey(QSslKey(UntrustedKey, QSsl::Ec));
        tls.setSslConfiguration(config);
        QVERIFY(tls.listen(QHostAddress::LocalHost));
        const QByteArray target = location.replace("TLS", QByteArray::number(tls.serverPort()))
                                      .replace("PLAIN", QByteArray::number(server->Port()));
        connect(&tls, &QSslServer::pendingConnectionAvailable, this, [&] {
            QTcpSocket* socket = tls.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, target] {
                const bool first = socket->readAll().startsWith("GET / ");
                socket->write(
                    first && !target.isEmpty()
                        ? "HTTP/1.1 302 Found\r\nLocation: " + target +
                              "\r\nContent-Length: 0\r\n\r\n"
                        : QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure"));
                socket->disconnectFromHost();
            });
        });
        HttpTransfer transfer;
        QSignalSpy finished(&transfer, &HttpTransfer::finished);
        const QUrl url(QStringLiteral("https://127.0.0.1:%1/").arg(tls.serverPort()));
        QVERIFY(transfer.Start(url, {.caCertificates = trusted ? UntrustedCertificate : ""},
                               Collect()));
        QVERIFY(finished.wait(10000));
        QTEST(int(transfer.Result()), "outcome");
        QFETCH(QString, error);
        QVERIFY2(transfer.ErrorString().contains(error), qPrintable(transfer.ErrorString()));
        QTEST(body, "body");
        QCOMPARE(server->RequestCount(), 0); // never down to plain http
    }

    // A worker thread without an event loop of its own waits for its transfer.
    void onAWorkerThread() {
        server->Enqueue({.body = QByteArray(3000, 'w')});
        Outcome outcome = Outcome::Idle;
        QByteArray received;
        const QUrl url = server->Url();
        QThread* worker = QThread::create([&] {
            HttpTransfer transfer;
            transfer.Start(url, {}, [&](QByteArrayView piece) {
                received += piece.toByteArray();
                return true;
            });
            outcome = transfer.WaitForFinished();
        });
        QSignalSpy done(worker, &QThread::finished);
        worker->start();
        QVERIFY(done.wait(10000));
        delete worker;
        QCOMPARE(outcome, Outcome::Complete);
        QCOMPARE(received, QByteArray(3000, 'w'));
    }
};

QTEST_GUILESS_MAIN(TestHttpTransfer)
#include "tst_httptransfer.moc"

// The backend's pictures as Qt Quick's Image loads them in an engine readied
// as the program readies its own (TobrinModule::prepareEngine), from servers
// on 127.0.0.1: a redirect is followed to http and https addresses only, a
// picture given directly as a data: address loads, and a server that stalls
// holds neither the other pictures nor the engine's end.
#include "fake_backend.h"
#include "picture_server.h"
#include "ui/picture_network.h"
#include "ui/tobrin_module.h"

#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using pellaro::test::FakeBackend;
using Target = PictureServer::Target;

namespace {

// Image.status
enum Status { Null, Ready, Loading, Error };

// Long enough for a picture from 127.0.0.1 on a loaded machine.
constexpr std::chrono::milliseconds kLoadTimeout { 10000 };
// More pictures than the loader takes at once (8) and than the connections
// it opens to one server (6).
constexpr int kLaterPictures = 10;
// A bound short enough to wait for in a test.
constexpr std::chrono::milliseconds kShortBound { 300 };

FakeBackend::Reply noAnswer()
{
    FakeBackend::Reply reply;
    reply.hang = true;
    return reply;
}

std::unique_ptr<QQmlEngine> preparedEngine()
{
    auto engine = std::make_unique<QQmlEngine>();
    TobrinModule::prepareEngine(*engine);
    return engine;
}

// An Image of `engine` that loads `source`, the pixmap cache aside.
std::unique_ptr<QObject> picture(QQmlEngine &engine, const QString &source)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nImage { cache: false }", QUrl());
    std::unique_ptr<QObject> image(component.create());
    if (image)
        image->setProperty("source", QUrl(source));
    else
        qWarning() << component.errorString();
    return image;
}

int statusOf(const std::unique_ptr<QObject> &image)
{
    return image->property("status").toInt();
}

QSize sizeOf(const std::unique_ptr<QObject> &image)
{
    return image->property("sourceSize").toSize();
}

bool settles(const std::unique_ptr<QObject> &image)
{
    return QTest::qWaitFor([&image] { return statusOf(image) != Loading; }, int(kLoadTimeout.count()));
}

} // namespace

Q_DECLARE_METATYPE(PictureServer::Target)

class PictureNetworkTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void redirect_data();
    void redirect();
    void givenDataAddressLoads();
    void stalledServer_data();
    void stalledServer();
    void stalledTransferEndsAtTheBound();
    void everyEngineHasTheBound();

private:
    PictureServer pictures_;
};

void PictureNetworkTest::initTestCase()
{
    QVERIFY(pictures_.isValid());
    // There to be loaded, were the redirect to it followed.
    QVERIFY(QFile::exists(":/qt/qml/Tobrin/res/imgs/prize.png"));
}

void PictureNetworkTest::redirect_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("loads");
    QTest::newRow("to a local file") << Target::LocalFile << false;
    QTest::newRow("to a FIFO nobody writes") << Target::Fifo << false;
    QTest::newRow("to a resource") << Target::Resource << false;
    QTest::newRow("to a data address") << Target::DataAddress << false;
    QTest::newRow("to the server, then to a local file") << Target::ServerThenLocalFile << false;
    QTest::newRow("to a web address") << Target::Web << true;
}

// The picture ends with an error unless the redirect leads to a web
// address; the next picture loads, the FIFO is never opened, and the engine
// ends.
void PictureNetworkTest::redirect()
{
    QFETCH(Target, target);
    QFETCH(bool, loads);
    auto engine = preparedEngine();
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    auto redirected = picture(*engine, pictures_.redirecting(target, tag));
    QVERIFY(redirected);
    QVERIFY(settles(redirected));
    QVERIFY(pictures_.asked(target));
    if (loads) {
        QCOMPARE(statusOf(redirected), int(Ready));
        QCOMPARE(sizeOf(redirected), PictureServer::kServedSize);
    } else {
        QCOMPARE(statusOf(redirected), int(Error));
        QVERIFY(sizeOf(redirected) != PictureServer::kLocalSize);
    }
    QVERIFY(!pictures_.fifoHasReader());

    auto later = picture(*engine, pictures_.served(tag));
    QVERIFY(settles(later));
    QCOMPARE(statusOf(later), int(Ready));
    QCOMPARE(sizeOf(later), PictureServer::kServedSize);
    redirected.reset();
    later.reset();
    engine.reset();
}

// The login's captcha comes as a data: address; it loads, also right after a
// redirect to the same address was refused.
void PictureNetworkTest::givenDataAddressLoads()
{
    auto engine = preparedEngine();
    const QString captcha = PictureServer::dataAddress(PictureServer::png(QSize(4, 2), Qt::blue));
    FakeBackend::Download toCaptcha;
    toCaptcha.redirectTo = captcha.toStdString();
    pictures_.server().serveDownload("/to/captcha", toCaptcha);
    auto redirected = picture(*engine, QString::fromStdString(pictures_.server().baseUrl() + "/to/captcha"));
    QVERIFY(settles(redirected));
    QCOMPARE(statusOf(redirected), int(Error));

    auto given = picture(*engine, captcha);
    QVERIFY(settles(given));
    QCOMPARE(statusOf(given), int(Ready));
    QCOMPARE(sizeOf(given), QSize(4, 2));
}

void PictureNetworkTest::stalledServer_data()
{
    QTest::addColumn<bool>("headersFirst");
    QTest::newRow("no answer at all") << false;
    QTest::newRow("stops within the picture") << true;
}

// While one picture's server stalls, the others load; the engine ends with
// the picture still stalled.
void PictureNetworkTest::stalledServer()
{
    QFETCH(bool, headersFirst);
    FakeBackend stalled;
    if (headersFirst) {
        FakeBackend::Download part;
        part.body
            = PictureServer::png(PictureServer::kServedSize, PictureServer::kServedColour).toStdString();
        part.stallAfter = part.body.size() / 2;
        stalled.serveDownload("/stalled.png", part);
    } else {
        stalled.answer("/stalled.png", noAnswer());
    }

    auto engine = preparedEngine();
    auto stuck = picture(*engine, QString::fromStdString(stalled.baseUrl() + "/stalled.png"));
    QVERIFY(stalled.waitForRequests(1, kLoadTimeout));
    std::vector<std::unique_ptr<QObject>> later;
    for (int i = 0; i < kLaterPictures; ++i)
        later.push_back(
            picture(*engine, pictures_.served(QStringLiteral("%1 %2").arg(QTest::currentDataTag()).arg(i))));
    for (const auto &image : later) {
        QVERIFY(settles(image));
        QCOMPARE(statusOf(image), int(Ready));
    }
    QCOMPARE(statusOf(stuck), int(Loading));

    later.clear();
    stuck.reset();
    engine.reset();
}

// A transfer that stays silent ends at the factory's bound.
void PictureNetworkTest::stalledTransferEndsAtTheBound()
{
    FakeBackend stalled;
    stalled.answer("/stalled.png", noAnswer());
    PictureNetworkFactory shortBound(kShortBound);
    QQmlEngine engine;
    engine.setNetworkAccessManagerFactory(&shortBound);
    auto stuck = picture(engine, QString::fromStdString(stalled.baseUrl() + "/stalled.png"));
    QVERIFY(settles(stuck));
    QCOMPARE(statusOf(stuck), int(Error));
}

// The program's engines and those of its QML tests get the bound through
// the module's set-up.
void PictureNetworkTest::everyEngineHasTheBound()
{
    auto engine = preparedEngine();
    QCOMPARE(engine->networkAccessManagerFactory(), PictureNetworkFactory::shared());
    QNetworkAccessManager *access = engine->networkAccessManager();
    QVERIFY(access);
    QCOMPARE(access->transferTimeout(), int(PictureNetworkFactory::kTransferTimeout.count()));
    QCOMPARE(access->redirectPolicy(), QNetworkRequest::ManualRedirectPolicy);
}

QTEST_MAIN(PictureNetworkTest)
#include "picture_network_test.moc"
